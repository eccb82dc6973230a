// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "model/junction_sweep.h"
#include "model/measurement/junction/device_quantities.h"
#include "model/measurement/reading/carrier.h"

// A MOS capacitor whose every quantity is known, measured as an impedance analyser would in the
// parallel model, from the solution of Poisson's equation with the surface potential ψ
// (E. H. Nicollian and J. R. Brews, MOS Physics and Technology, ch. 2), written for a p-type
// substrate (an n-type one is its mirror: every voltage negated):
//   V = V_FB + ψ − (Q_s + Q_it)/C_ox,
//   Q_s = −sign(ψ)·√2·ε_s·(kT/q)/L_D·F(qψ/kT),
//   F(x) = √(e^−x + x − 1 + (n_i/N)²·(e^x − x − 1)),  L_D = √(ε_s·kT/(q²·N)),
// ψ found by bisection to the last bit. At high frequency the minority carriers do not follow
// the signal: the semiconductor's capacitance is the majority carriers' alone,
//   C_s = ε_s/(√2·L_D)·(1 − e^−x)/√(e^−x + x − 1)   (x > 0; the full dQ_s/dψ in accumulation),
// which in inversion is ε_s over the depletion width at the surface potential reached; at low
// frequency it is the whole dQ_s/dψ. Interface traps of density D_it, each energy of one time
// constant τ = τ₀·e^x (the holes at the surface capture them), hold Q_it = −q·D_it·ψ and add
// the admittance q·D_it·jω/(1 + jωτ) beside C_s; a series resistance R_s lies before it all.
struct TIdealMos {
    double density = 1e22;  // N, m⁻³
    double oxideThickness = 10e-9;
    double oxidePermittivity = 3.9;
    double permittivity = 11.7;
    double flatBand = -0.8;  // V
    double temperature = 300;
    double intrinsic = 1e16;  // n_i, m⁻³
    double area = 1e-8;       // m²
    scv::TCarrier substrate = scv::TCarrier::P;
    double trapDensity = 0;  // D_it, m⁻²·eV⁻¹
    double trapTime = 0;     // τ₀, s
    double seriesResistance = 0;
    bool lowFrequency = false;
};

struct TMosPoints {
    std::vector<double> voltage;
    std::vector<double> capacitance;
    std::vector<double> conductance;
};

namespace ideal_mos {

// e^−x + x − 1 without the cancellation near zero.
inline double Majority(double x) {
    return std::fabs(x) < 1e-3 ? x * x / 2 - x * x * x / 6 + x * x * x * x / 24
                               : std::expm1(-x) + x;
}

inline double F(const TIdealMos& mos, double x) {
    const double r = mos.intrinsic / mos.density;
    return std::sqrt(Majority(x) + r * r * (std::expm1(x) - x));
}

inline double Thermal(const TIdealMos& mos) {
    return scv::BoltzmannConstant * mos.temperature / scv::ElementaryCharge;
}

inline double Epsilon(const TIdealMos& mos) {
    return mos.permittivity * scv::VacuumPermittivity;
}

inline double Debye(const TIdealMos& mos) {
    return std::sqrt(Epsilon(mos) * Thermal(mos) / (scv::ElementaryCharge * mos.density));
}

inline double OxidePerArea(const TIdealMos& mos) {
    return mos.oxidePermittivity * scv::VacuumPermittivity / mos.oxideThickness;
}

// The gate voltage of a p-type capacitor at surface potential ψ.
inline double GateVoltage(const TIdealMos& mos, double psi, double flatBand) {
    const double x = psi / Thermal(mos);
    const double charge = std::sqrt(2.0) * Epsilon(mos) * Thermal(mos) / Debye(mos) * F(mos, x);
    return flatBand + psi +
           ((psi > 0 ? charge : -charge) + scv::ElementaryCharge * mos.trapDensity * psi) /
               OxidePerArea(mos);
}

// The semiconductor's capacitance per area at ψ.
inline double SemiconductorCapacitance(const TIdealMos& mos, double psi) {
    const double x = psi / Thermal(mos);
    const double scale = Epsilon(mos) / (std::sqrt(2.0) * Debye(mos));
    if (std::fabs(x) < 1e-6) {
        return Epsilon(mos) / Debye(mos);
    }
    const double r = mos.intrinsic / mos.density;
    if (x < 0 || mos.lowFrequency) {
        return scale * std::fabs(-std::expm1(-x) + r * r * std::expm1(x)) / F(mos, x);
    }
    return scale * -std::expm1(-x) / std::sqrt(Majority(x));
}

}  // namespace ideal_mos

// The sweep from `from` to `to` (the device's own gate voltages) in `steps` steps at `frequency`.
inline TMosPoints IdealMosSweep(const TIdealMos& mos, double from, double to, int steps,
                                double frequency) {
    using namespace ideal_mos;
    const double mirror = mos.substrate == scv::TCarrier::N ? -1 : 1;
    const double omega = 2 * std::numbers::pi * frequency;
    TMosPoints points;
    for (int i = 0; i <= steps; ++i) {
        const double gate = from + (to - from) * i / steps;
        const double frame = mirror * gate;
        double low = -1.5;
        double high = 1.5;
        for (int step = 0; step < 200; ++step) {
            const double middle = (low + high) / 2;
            (GateVoltage(mos, middle, mirror * mos.flatBand) < frame ? low : high) = middle;
        }
        const double psi = (low + high) / 2;
        const double tau = mos.trapTime * std::exp(psi / Thermal(mos));
        const std::complex<double> j(0, 1);
        const std::complex<double> traps =
            mos.trapDensity > 0
                ? scv::ElementaryCharge * mos.trapDensity * j * omega / (1.0 + j * omega * tau)
                : std::complex<double>(0);
        const std::complex<double> semiconductor =
            j * omega * SemiconductorCapacitance(mos, psi) + traps;
        const std::complex<double> oxide = j * omega * OxidePerArea(mos);
        const std::complex<double> device = mos.area / (1.0 / oxide + 1.0 / semiconductor);
        const std::complex<double> measured = 1.0 / (mos.seriesResistance + 1.0 / device);
        points.voltage.push_back(gate);
        points.capacitance.push_back(measured.imag() / omega);
        points.conductance.push_back(measured.real());
    }
    return points;
}
