// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>

namespace scv {

// The least-squares line through points added one at a time, for a range grown point by point
// or a window slid along a sweep: its sums, and the R² and slope they give.
//   R² = s_xy² / (s_xx·s_yy),  slope = s_xy / s_xx,
// with s_xx = Σx² − (Σx)²/n and so on. Example: (0, 1), (1, 3), (2, 5) give R² = 1, slope 2.
// Callers whose x are large against their spread add x less a nearby origin.
struct TRunningLine {
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    std::size_t count = 0;

    void Add(double x, double y) {
        sx += x;
        sy += y;
        sxx += x * x;
        syy += y * y;
        sxy += x * y;
        ++count;
    }
    // None where x or y does not vary.
    std::optional<double> RSquared() const {
        const double n = static_cast<double>(count);
        const double vx = sxx - sx * sx / n;
        const double vy = syy - sy * sy / n;
        const double cxy = sxy - sx * sy / n;
        if (!(vx > 0 && vy > 0)) {
            return std::nullopt;
        }
        return cxy * cxy / (vx * vy);
    }
    double Slope() const {
        const double n = static_cast<double>(count);
        return (sxy - sx * sy / n) / (sxx - sx * sx / n);
    }
};

}  // namespace scv
