// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace scv {

// The four parameters of a Schottky junction on an N-type semiconductor, taken as typed.
struct TJunctionInput {
    double DonorDensity = 0;          // N_D
    double RelativePermittivity = 0;  // ε_s
    double DiffusionPotential = 0;    // V_d
    double ElectrodeArea = 0;         // S
};

// One bias step: the depletion capacitance and its inverse square.
struct TSweepPoint {
    double Voltage = 0;        // V
    double Capacitance = 0;    // C
    double InverseSquare = 0;  // 1/C²
};

inline constexpr double ElementaryCharge = 1.6e-19;
inline constexpr double VacuumPermittivity = 8.8e-12;
inline constexpr double SweepStart = -5.0;
inline constexpr double SweepStep = 0.1;

using TSweepDelivery = std::function<void(const TSweepPoint&)>;

// Sweeps the bias from SweepStart by repeated addition of SweepStep while it stays below zero
// (51 steps, the last at about -1.03e-15) and hands each point to `deliver` as soon as it is
// computed:  C = S·√(N_D·ε_s·q·ε₀ / ((V_d − V)·2)),  1/C² = 1/(C·C),  in extended precision
// with roundings to double at the argument of the square root, at C and at 1/C².
// A zero divide, invalid operation or overflow throws at the failing step, after the earlier
// points were delivered. A negative radicand is reported by sqrt and gives a NaN point.
// An exception thrown by `deliver` ends the sweep and passes on.
void ComputeSweep(const TJunctionInput& input, const TSweepDelivery& deliver);

}  // namespace scv
