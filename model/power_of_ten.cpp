// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/power_of_ten.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace scv {
namespace {

#include "model/power_of_ten_tables.inc"

constexpr int kScaleLimit = 5120;

// Whether a >= 10^power, exactly.
bool AtLeastPowerOfTen(double a, int power) {
    if (power < kLowestBoundaryPower) {
        return true;  // every positive double is at least 1e-324
    }
    if (power > kHighestBoundaryPower) {
        return false;  // no finite double reaches 1e309
    }
    return a >= kPowerBoundaries[power - kLowestBoundaryPower];
}

}  // namespace

long double ScaleByPowerOfTen(long double x, int n) {
    if (n == 0) {
        return x;
    }
    if (n >= kScaleLimit) {
        return std::copysign(std::numeric_limits<long double>::infinity(), x);
    }
    if (n <= -kScaleLimit) {
        return std::copysign(0.0L, x);
    }
    const int m = std::abs(n);
    const int unit = m % 32;
    const int step = (m / 32) % 16;
    const int block = m / 512;
    if (n > 0) {
        x *= kUnitPowers[unit];
        if (step != 0) {
            x *= kStepPowers[step - 1];
        }
        if (block != 0) {
            x *= kBlockPowers[block - 1];
        }
    } else {
        x /= kUnitPowers[unit];
        if (step != 0) {
            x /= kStepPowers[step - 1];
        }
        if (block != 0) {
            x /= kBlockPowers[block - 1];
        }
    }
    return x;
}

int DecimalExponentOf(double a) {
    // log10(2) rounds the binary exponent to a guess at most one off; the table settles it.
    constexpr double kLog10Of2 = 0.30102999566398120;
    int e = static_cast<int>(std::floor(std::ilogb(a) * kLog10Of2)) + 1;
    while (!AtLeastPowerOfTen(a, e - 1)) {
        --e;
    }
    while (AtLeastPowerOfTen(a, e)) {
        ++e;
    }
    return e;
}

}  // namespace scv
