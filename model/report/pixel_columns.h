// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace scv {

// The points of (x, y) that a chart `columns` pixels wide over [low, high] can show: in each
// pixel column its lowest and its highest point, in the order they come; a column of one or two
// points keeps them. What a line or markers drawn at that width look like, at a cost that grows
// with the columns, not the points. Points with a Y or an X that is no finite number, or an X
// outside the range, are not drawn. `logarithmic`: the columns are even in log10 X (X > 0).
//   1,000,000 points over [-5, 0], 2,000 columns → at most 4,000 points, every extreme kept
//   (0, 1), (0.1, 5), (0.2, 3) in one column → (0, 1), (0.1, 5)
struct TKeptPoints {
    std::vector<double> x;
    std::vector<double> y;
    std::vector<std::size_t> index;  // of each kept point in the input
};
TKeptPoints PixelColumns(std::span<const double> x, std::span<const double> y, double low,
                         double high, std::size_t columns, bool logarithmic = false);

}  // namespace scv
