// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <random>
#include <vector>

#include "model/junction_sweep.h"

// Sweeps whose junction is known: the program's own theory, or a straight 1/C² drawn by a test.
struct Sweep {
    std::vector<double> voltage;
    std::vector<double> capacitance;
};

inline Sweep Computed(const scv::TJunctionInput& input) {
    Sweep sweep;
    scv::ComputeSweep(input, [&](const scv::TSweepPoint& point) {
        sweep.voltage.push_back(point.Voltage);
        sweep.capacitance.push_back(point.Capacitance);
    });
    return sweep;
}

// A point for each voltage from `from` to `to` in `steps` steps, C = 1/√(inverseSquare(V)).
template <class InverseSquare>
Sweep Drawn(double from, double to, int steps, InverseSquare inverseSquare) {
    Sweep sweep;
    for (int i = 0; i <= steps; ++i) {
        const double v = from + (to - from) * i / steps;
        sweep.voltage.push_back(v);
        sweep.capacitance.push_back(1 / std::sqrt(inverseSquare(v)));
    }
    return sweep;
}

inline double RelativeError(double value, double expected) {
    return std::fabs(value - expected) / std::fabs(expected);
}

// Random junctions over the ranges a user types, from one fixed seed.
inline std::vector<scv::TJunctionInput> RandomJunctions(int count) {
    std::mt19937_64 random(20261215);
    std::uniform_real_distribution<double> exponent(20, 26);  // N_D: 1e20 ... 1e26 m^-3
    std::uniform_real_distribution<double> permittivity(3, 16);
    std::uniform_real_distribution<double> potential(0.05, 2);
    std::uniform_real_distribution<double> areaExponent(-9, -3);  // S: 1e-9 ... 1e-3 m^2
    std::vector<scv::TJunctionInput> inputs;
    for (int i = 0; i < count; ++i) {
        inputs.push_back({std::pow(10.0, exponent(random)), permittivity(random), potential(random),
                          std::pow(10.0, areaExponent(random))});
    }
    return inputs;
}
