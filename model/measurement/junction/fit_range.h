// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "model/measurement/junction/mott_schottky_fit.h"

namespace scv {

// The fit range an experienced analyst picks on the 1/C²–V plot, chosen automatically.
//
// Only the depletion side is taken:
//  - the side of the capacitance minimum that the depletion narrows toward (toward forward
//    bias), so that the inversion side of a MOS capacitor stays out;
//  - not the plateau after full depletion: the run of points at the far end within 3 % of the
//    smallest capacitance, when it spans a fifth of the sweep or more, nor a breakdown tail
//    beyond it where the capacitance rises again;
//  - not the accumulation of a MOS capacitor: where the capacitance saturates toward its
//    maximum (the curve bends below its chord), the points above 40 % of the way from its
//    minimum to its maximum;
//  - for a junction (device convention) with no accumulation, no point in forward bias beyond
//    V_d/2: the window is fitted, the points beyond dropped and the rest refitted.
// A window holds at least kAutomaticMinimumPoints points of as many distinct voltages and
// spans at least kAutomaticMinimumSpan of the sweep; its slope has the depletion side's sign.
// Windows start and end between voltages, never inside a run of equal ones, so that the range
// selects exactly the window's points. With more than kAutomaticBoundaries points they start
// and end on that many evenly spaced points.
//
// Among the windows, the choice is made in this order:
//  1. Expert: R² ≥ kAutomaticMinimumRSquared, the apparent doping N(W) flat (the slope of 1/C²
//     changes by at most kAutomaticMaximumSlopeChange from one end of the window to the other,
//     by a quadratic fit) and an intercept a diffusion potential can be (device: 0 < V_d ≤
//     kPlausibleInterceptVoltage; electrochemical: |V₀| ≤ that): the widest such window.
//  2. FlatDoping: the same without the intercept's test: the widest such window.
//  3. Fallback: the best R² among windows of at least a third of the points left.
//  4. WholeSweep: nothing qualifies, not even by its slope's sign: every point.
// Tiers 3 and 4 are no expert's answer; the analysis says so.
inline constexpr std::size_t kAutomaticMinimumPoints = 5;
inline constexpr double kAutomaticMinimumSpan = 0.05;
inline constexpr double kAutomaticMinimumRSquared = 0.99;
inline constexpr double kAutomaticMaximumSlopeChange = 0.2;
inline constexpr double kPlausibleInterceptVoltage = 3;  // V
inline constexpr std::size_t kAutomaticBoundaries = 200;

enum class TRangeTier { Expert, FlatDoping, Fallback, WholeSweep };

// Where a sweep stops being a depletion region, as the rules above find it.
struct TSweepShape {
    std::optional<double> plateauFrom;       // V: the plateau after full depletion starts here
    std::optional<double> accumulationFrom;  // V: the accumulation of a capacitor starts here
    std::optional<double> plateauTo;         // V: and ends here, at the reverse end or before
    std::optional<double> breakdownFrom;     // V: a breakdown tail after it starts here
};
TSweepShape ShapeOf(std::span<const double> voltage, std::span<const double> capacitance,
                    TConvention convention, TCarrier carrier);

struct TAutomaticRange {
    TFitRange range;
    TRangeTier tier = TRangeTier::WholeSweep;
    TSweepShape shape;
};

TAutomaticRange AutomaticFitRange(std::span<const double> voltage,
                                  std::span<const double> capacitance, TConvention convention,
                                  TCarrier carrier);

}  // namespace scv
