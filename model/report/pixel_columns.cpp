// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/report/pixel_columns.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace scv {

// Sorts the points into columns in one pass, remembering only the indices of each column's lowest
// and highest Y, then walks the columns from low to high X and copies those points out. The input
// need not be sorted by X: the output goes column by column, and by input index within a column.
TKeptPoints PixelColumns(std::span<const double> x, std::span<const double> y, double low,
                         double high, std::size_t columns, bool logarithmic) {
    TKeptPoints kept;
    const auto position = [&](double v) { return logarithmic ? std::log10(v) : v; };
    // A bound at or below zero has no logarithm; NaN makes the finiteness check below return an
    // empty result.
    const double from = logarithmic ? (low > 0 ? std::log10(low) : NAN) : low;
    const double to = logarithmic ? (high > 0 ? std::log10(high) : NAN) : high;
    columns = std::max<std::size_t>(columns, 1);
    if (!std::isfinite(from) || !std::isfinite(to)) {
        return kept;
    }
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    // For each column, its lowest and its highest point; its first point where it has one only.
    std::vector<std::size_t> lowest(columns, kNone);
    std::vector<std::size_t> highest(columns, kNone);
    // When low equals high the width is 0, and every accepted point goes to column 0 without a
    // division.
    const double width = to > from ? (to - from) / static_cast<double>(columns) : 0;
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t k = 0; k < n; ++k) {
        if (!std::isfinite(y[k]) || !std::isfinite(x[k]) || x[k] < low || x[k] > high ||
            (logarithmic && !(x[k] > 0))) {
            continue;
        }
        const double at = width > 0 ? (position(x[k]) - from) / width : 0;
        // A point at the upper bound would land one past the end: over [0, 10] with 5 columns, x =
        // 10 gives 5 and is stored in column 4.
        const std::size_t c = std::min(columns - 1, static_cast<std::size_t>(std::max(0.0, at)));
        // Strict comparisons, here and for the highest, keep the earliest of points with equal Y.
        if (lowest[c] == kNone || y[k] < y[lowest[c]]) {
            lowest[c] = k;
        }
        if (highest[c] == kNone || y[k] > y[highest[c]]) {
            highest[c] = k;
        }
    }
    const auto keep = [&](std::size_t k) {
        kept.x.push_back(x[k]);
        kept.y.push_back(y[k]);
        kept.index.push_back(k);
    };
    for (std::size_t c = 0; c < columns; ++c) {
        // Both indices are set by a column's first point, so testing one is enough.
        if (lowest[c] == kNone) {
            continue;
        }
        const std::size_t first = std::min(lowest[c], highest[c]);
        const std::size_t second = std::max(lowest[c], highest[c]);
        keep(first);
        if (second != first) {
            keep(second);
        }
    }
    return kept;
}

}  // namespace scv
