// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/mos/series_resistance.h"

#include <numbers>

namespace scv {
namespace {

double Omega(double frequency) {
    return 2 * std::numbers::pi * frequency;
}

}  // namespace

double SeriesResistance(double capacitance, double conductance, double frequency) {
    const double susceptance = Omega(frequency) * capacitance;
    // The real part of 1/(G + jB): 3 S of conductance beside 4 S of susceptance give 3/25 = 0.12
    // Ω. The two must not both be zero.
    return conductance / (conductance * conductance + susceptance * susceptance);
}

TParallelAdmittance WithoutSeriesResistance(const TParallelAdmittance& measured, double frequency,
                                            double resistance) {
    const double susceptance = Omega(frequency) * measured.capacitance;
    const double magnitude =
        measured.conductance * measured.conductance + susceptance * susceptance;
    // With a resistance of zero a is the measured conductance, the denominator equals the
    // magnitude, and the point comes back unchanged.
    const double a = measured.conductance - magnitude * resistance;
    const double denominator = a * a + susceptance * susceptance;
    return {magnitude * measured.capacitance / denominator, magnitude * a / denominator};
}

}  // namespace scv
