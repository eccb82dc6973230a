// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/measurement/junction/mott_schottky_fit.h"
#include "model/measurement/reading/remedied_text.h"

namespace scv {

// The apparent doping profile N(W) of a C–V sweep: at each point, the depletion width
//   W = ε_s·ε₀·S / C
// and the doping N(W) = 2 / (q·ε_s·ε₀·S²·|d(1/C²)/dV|), the derivative taken as the slope of a
// straight line fitted by least squares to `window` neighbouring points in ascending voltage
// (a Savitzky–Golay derivative of the first order). On a sweep whose 1/C² is straight the
// slope is exact whatever the window; on a noisy one a wider window is smoother. A window of 3
// on evenly spaced points is the central difference. Each point's standard error follows from
// its line's residuals (zero on a straight 1/C²).
//
// A point is left out where its window holds fewer than two voltages, where the slope is zero,
// or where the slope has the sign opposite to the depletion side's (DepletionSlopeSign): such
// a point is no doping, and `wrongSign` holds its voltage. With a `range`, every point within
// it gets a row, its window taking the points beyond the range where the sweep has them.
inline constexpr std::size_t kDefaultProfileWindow = 5;
inline constexpr std::size_t kLargestProfileWindow = 101;

struct TProfilePoint {
    double voltage = 0;  // V
    double depth = 0;    // W, m
    double doping = 0;   // N(W), m⁻³
    double dopingError = 0;
};

// How many points of a sweep are no doping, for one line that counts them: beyond the knee of
// full depletion, in forward bias beyond V_d/2, in a breakdown tail, outside a MOS capacitor's
// depletion (in accumulation or inversion), and with C ≤ 0 (rows the measurement left out).
struct TProfileLeftOut {
    std::size_t beyondKnee = 0;
    std::size_t outsideDepletion = 0;
    std::size_t forwardBias = 0;
    std::size_t breakdown = 0;
    std::size_t nonPositive = 0;
};

struct TDopingProfile {
    std::vector<TProfilePoint> points;  // in ascending voltage
    std::vector<double> wrongSign;      // V of the points left out for a slope of the wrong sign
    TProfileLeftOut leftOut;            // what the analysis took out as no doping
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

// "N(W) から除いた点: 完全空乏より先 12、…": every count above zero, and the wrong signs; empty
// where nothing was left out.
std::string LeftOutLine(const TDopingProfile& profile);

// Where the fit found the depletion region, a profile whose slopes change sign there from point
// to point shows the measurement's noise, not the doping: a window of more points is needed.
// Gives the warning when a tenth or more of the profile's points within `fitRange` (in the
// profile's voltages) have the wrong sign.
inline constexpr double kNoisyProfileShare = 0.1;
std::optional<TRemediedText> NoisyProfileWarning(const TDopingProfile& profile,
                                                 const TFitRange& fitRange, std::size_t window);

}  // namespace scv
