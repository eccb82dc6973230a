// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/mos/interface_traps.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "model/exceptions.h"
#include "model/junction_sweep.h"

namespace scv {

// The loss term G/(ω·C_ox) and the share 1 − C/C_ox are both dimensionless. With C = C_ox/2 and a
// loss of 0.5 the denominator is 0.25 + 0.25 = 0.5, so D_it = 4/(q·S)·G/ω. The frequency is in Hz,
// not rad/s, and must not be zero, as ω divides.
double HillColemanDensity(double capacitance, double conductance, double frequency,
                          double oxideCapacitance, double area) {
    const double omega = 2 * std::numbers::pi * frequency;
    const double loss = conductance / (omega * oxideCapacitance);
    const double share = 1 - capacitance / oxideCapacitance;
    return 2 / (ElementaryCharge * area) * (conductance / omega) / (loss * loss + share * share);
}

double HighLowDensity(double lowFrequency, double highFrequency, double oxideCapacitance,
                      double area) {
    // Takes the oxide in series off a measured capacitance: c = C_ox/2 leaves 1/(2/C_ox − 1/C_ox)
    // = C_ox. Both inputs must lie below C_ox, since the difference of reciprocals is zero at C_ox
    // and negative above it.
    const auto interface = [&](double c) { return 1 / (1 / c - 1 / oxideCapacitance); };
    return (interface(lowFrequency) - interface(highFrequency)) / (ElementaryCharge * area);
}

TTrapPeak ConductancePeak(std::span<const double> voltage, std::span<const double> capacitance,
                          std::span<const double> conductance, double frequency,
                          double oxideCapacitance, double area, std::size_t from, std::size_t to) {
    // Both ends are inclusive. Only the voltage's length is checked, so the capacitances and
    // conductances must be at least as long.
    if (to < from || to >= voltage.size()) {
        throw Exception("界面準位を求める空乏領域に点がありません");
    }
    std::vector<double> density;
    for (std::size_t k = from; k <= to; ++k) {
        density.push_back(
            HillColemanDensity(capacitance[k], conductance[k], frequency, oxideCapacitance, area));
    }
    std::size_t top = 0;
    for (std::size_t k = 1; k < density.size(); ++k) {
        // The strict comparison keeps the point of lowest voltage among equal densities.
        if (density[k] > density[top]) {
            top = k;
        }
    }
    // One or two points count as an edge too, so a peak that is not at the edge has a neighbour on
    // both sides to read below.
    TTrapPeak peak{density[top], voltage[from + top], top == 0 || top + 1 == density.size()};
    if (!peak.atEdge && density[top - 1] > 0 && density[top + 1] > 0) {
        // The vertex of the parabola through (V, ln D) at the three points.
        const double x0 = voltage[from + top - 1];
        const double x1 = voltage[from + top];
        const double x2 = voltage[from + top + 1];
        const double y0 = std::log(density[top - 1]);
        const double y1 = std::log(density[top]);
        const double y2 = std::log(density[top + 1]);
        // Newton's divided differences, which allow uneven voltage steps. For V = 0, 1, 2 and ln D
        // = 0, 1, 0 they are 1 and −1, the curvature is −1, and the vertex falls at 0.5 + 0.5 = 1
        // with ln D = 1.
        const double d01 = (y1 - y0) / (x1 - x0);
        const double d12 = (y2 - y1) / (x2 - x1);
        const double curvature = (d12 - d01) / (x2 - x0);  // half the second derivative
        // Three equal densities give no curvature and so no vertex; the measured point then stands
        // as the peak.
        if (curvature < 0) {
            const double vertex = (x0 + x1) / 2 - d01 / (2 * curvature);
            const double at = y0 + d01 * (vertex - x0) + curvature * (vertex - x0) * (vertex - x1);
            if (vertex > x0 && vertex < x2 && std::isfinite(at)) {
                peak.voltage = vertex;
                peak.density = std::exp(at);
            }
        }
    }
    return peak;
}

}  // namespace scv
