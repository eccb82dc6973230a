// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "model/measurement/reading/carrier.h"

namespace scv {

// A MOS capacitor's C–V curve has three parts: accumulation, where the majority carriers pile
// up under the oxide and C is the oxide's C_ox, a plateau; depletion, where C falls as the
// depleted layer widens; and inversion, where a high-frequency C stays at its minimum C_min
// (the depletion width at its largest) and a low-frequency one climbs back toward C_ox (the
// minority carriers follow the signal). A p-type substrate accumulates at negative gate
// voltages, an n-type one at positive.

// A sweep's points in ascending voltage, with their conductances where measured (else empty).
struct TMosCurve {
    std::vector<double> voltage;      // V
    std::vector<double> capacitance;  // F, parallel model
    std::vector<double> conductance;  // S, parallel model; empty where not measured
};

// A sweep as measured, in file order: one curve; or, where the voltage goes up and comes back
// (or down and back), each way its own curve (`back` the second), for the hysteresis between
// them. Each way needs at least kFewestBranchPoints points over half of the sweep's span.
inline constexpr std::size_t kFewestBranchPoints = 5;
struct TMosBranches {
    TMosCurve first;
    std::optional<TMosCurve> back;
};
TMosBranches BranchesOf(std::span<const double> voltage, std::span<const double> capacitance,
                        std::span<const double> conductance);

// The substrate type the curve says: the end whose capacitance is the higher by more than
// kEndContrast accumulates (each end the mean of its tenth of the points, at least three).
// Nothing where the ends lie closer: a low-frequency curve climbs back to C_ox in inversion.
inline constexpr double kEndContrast = 0.1;
std::optional<TCarrier> AccumulatingSubstrate(const TMosCurve& curve);

// The parts of a curve turned so that it accumulates at its first point and depletes toward its
// last (the voltages of an n-type substrate's curve negated, then put in ascending order):
//  - the accumulation plateau: the run of points around the largest C before the minimum
//    that lie within kOxidePlateau of it; flat where it holds three points or more and reaches
//    over a twentieth of the sweep; the capacitance may still rise at the sweep's end (the
//    largest is the first point and the run is no plateau), or fall again toward it (the run
//    does not reach the first point: series resistance or leakage);
//  - the minimum, and where inversion begins: the first point within kInversionBand of C_min;
//  - a low-frequency curve: the inversion end (its tenth of the points) lies higher than
//    C_min by over kLowFrequencyRise of C_max − C_min;
//  - a flat inversion minimum: not low-frequency, the inversion end within kFlatInversion of
//    C_min, over three points or more.
inline constexpr double kOxidePlateau = 0.01;
inline constexpr double kInversionBand = 0.02;
inline constexpr double kLowFrequencyRise = 0.2;
inline constexpr double kFlatInversion = 0.03;
struct TMosShape {
    std::size_t plateauFrom = 0;  // the accumulation plateau is points [plateauFrom, plateauTo]
    std::size_t plateauTo = 0;
    bool plateauFlat = false;
    bool risingToEnd = false;  // the largest C is the sweep's end, and no plateau
    std::size_t minimum = 0;
    std::size_t inversionFrom = 0;
    bool lowFrequency = false;
    double inversionEnd = 0;  // the mean C of the inversion end
    bool flatInversion = false;
};
TMosShape MosShapeOf(std::span<const double> voltage, std::span<const double> capacitance);

// The curve of a substrate turned into accumulation-first order: negated voltages for n-type.
TMosCurve AccumulationFirst(const TMosCurve& curve, TCarrier substrate);

// Whether a curve looks plainly like a MOS capacitor's: one end a plateau (its tenth, and five
// points at least, within 2 % of the largest C), a minimum below 80 % of it away from that
// end. A junction's C rises without a plateau toward forward bias, and its plateau after full
// depletion is its minimum.
bool LooksLikeMos(std::span<const double> voltage, std::span<const double> capacitance);

}  // namespace scv
