// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/measurement/junction/mott_schottky_fit.h"

namespace scv {

// The apparent doping profile N(W) of a C–V sweep: at each point, the depletion width
//   W = ε_s·ε₀·S / C
// and the doping N(W) = 2 / (q·ε_s·ε₀·S²·|d(1/C²)/dV|), the derivative taken as the slope of a
// straight line fitted by least squares to `window` neighbouring points in ascending voltage
// (a Savitzky–Golay derivative of the first order). On a sweep whose 1/C² is straight the
// slope is exact whatever the window; on a noisy one a wider window is smoother. A window of 3
// on evenly spaced points is the central difference.
//
// A point is left out where its window holds fewer than two voltages, where the slope is zero,
// or where the slope has the sign opposite to the depletion side's (DepletionSlopeSign): such
// a point is no doping, and `wrongSign` holds its voltage. Only points whose whole window lies
// within `range` are used, when a range is given.
inline constexpr std::size_t kDefaultProfileWindow = 5;
inline constexpr std::size_t kLargestProfileWindow = 101;

struct TProfilePoint {
    double voltage = 0;  // V
    double depth = 0;    // W, m
    double doping = 0;   // N(W), m⁻³
};

struct TDopingProfile {
    std::vector<TProfilePoint> points;  // in ascending voltage
    std::vector<double> wrongSign;      // V of the points left out for a slope of the wrong sign
};

// Throws Exception for a window that is even, below 3 or above kLargestProfileWindow.
void CheckProfileWindow(std::size_t window);

// Throws Exception for a non-positive ε_s or S, for an even window or one below 3 or above
// kLargestProfileWindow, for fewer points than the window, and for results that are not
// finite numbers or a zero doping (an overflow of the formula).
TDopingProfile DopingProfile(std::span<const double> voltage, std::span<const double> capacitance,
                             double permittivity, double area, int depletionSlopeSign,
                             std::size_t window = kDefaultProfileWindow,
                             std::optional<TFitRange> range = std::nullopt);

// Where the fit found the depletion region, a profile whose slopes change sign there from point
// to point shows the measurement's noise, not the doping: a window of more points is needed.
// Gives the warning when a tenth or more of the profile's points within `fitRange` (in the
// profile's voltages) have the wrong sign.
inline constexpr double kNoisyProfileShare = 0.1;
std::optional<std::string> NoisyProfileWarning(const TDopingProfile& profile,
                                               const TFitRange& fitRange, std::size_t window);

}  // namespace scv
