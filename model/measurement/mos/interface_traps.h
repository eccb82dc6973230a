// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <span>

namespace scv {

// Interface traps, D_it in m⁻²·eV⁻¹, from a MOS capacitor's C and G measured in the parallel
// model (series resistance taken out) beside its oxide capacitance C_ox:
//  - the conductance method with the Hill–Coleman expression: at each point
//      D_it = (2/(q·S))·(G/ω) / ((G/(ω·C_ox))² + (1 − C/C_ox)²),
//    which is 2/(q·S) times the interface's own G_p/ω (the oxide taken off); its peak over the
//    depletion region, where ω·τ = 1, is q·S·D_it/2 for traps of one time constant at each
//    energy (W. A. Hill and C. C. Coleman, Solid-State Electron. 23, 987 (1980));
//  - the high–low frequency method: the traps that follow a low-frequency signal and not a
//    high-frequency one add C_it = (1/C_LF − 1/C_ox)⁻¹ − (1/C_HF − 1/C_ox)⁻¹, D_it = C_it/(q·S)
//    (R. Castagné and A. Vapaille, Surf. Sci. 28, 157 (1971)).
double HillColemanDensity(double capacitance, double conductance, double frequency,
                          double oxideCapacitance, double area);
double HighLowDensity(double lowFrequency, double highFrequency, double oxideCapacitance,
                      double area);

// The conductance peak over points [from, to] of a sweep in ascending voltage: the largest
// Hill–Coleman density, refined by the parabola through the logarithms of it and its two
// neighbours (G_p/ω is a hyperbolic secant of ln ωτ, nearly a parabola in its logarithm);
// `atEdge` where the largest is the first or the last point, so that the peak may lie beyond.
struct TTrapPeak {
    double density = 0;  // m⁻²·eV⁻¹
    double voltage = 0;  // V
    bool atEdge = false;
};
TTrapPeak ConductancePeak(std::span<const double> voltage, std::span<const double> capacitance,
                          std::span<const double> conductance, double frequency,
                          double oxideCapacitance, double area, std::size_t from, std::size_t to);

// D_it by the high–low method at one voltage, and the frequency it was compared against.
struct THighLowTraps {
    double density = 0;        // m⁻²·eV⁻¹
    double voltage = 0;        // V
    double highFrequency = 0;  // Hz
};

}  // namespace scv
