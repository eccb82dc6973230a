// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "model/measurement/junction/mott_schottky_fit.h"

namespace scv {

// What a device physicist takes from the Mott–Schottky line beyond N and V₀, at the
// temperature T of the measurement:
//   kT/q, with k = 1.380649e-23 J/K (CODATA, exact in the SI since 2019) and the program's own
//   q = 1.6e-19 C;
//   device convention: V_bi = V_d + kT/q, the built-in voltage;
//   electrochemical convention: V_fb = V₀ − kT/q (n-type) or V₀ + kT/q (p-type), the flat-band
//   potential;
//   a metal–semiconductor contact (device convention): the barrier height
//     Φ_B = V_bi + (kT/q)·ln(N_C/N_D)   (n-type),   V_bi + (kT/q)·ln(N_V/N_A)   (p-type),
//   in volts (numerically, electronvolts), with the effective density of states at T,
//   N(T) = N(300 K)·(T / 300 K)^(3/2).
// Each standard error follows from the fit's covariance of a and b (T and N(300 K) exact).

inline constexpr double BoltzmannConstant = 1.380649e-23;  // J/K
inline constexpr double kReferenceTemperature = 300;       // K, of the densities of states
// The temperatures the formulas hold at: from the coldest cryostats' 1 K up to 2000 K, beyond
// which no semiconductor device is measured (silicon melts at 1687 K). Below, kT/q and the
// densities of states vanish and the barrier height's logarithm runs off to −∞.
inline constexpr double kLowestTemperature = 1;      // K
inline constexpr double kHighestTemperature = 2000;  // K

// Whether `temperature` (K) lies within [kLowestTemperature, kHighestTemperature].
bool PlausibleTemperature(double temperature);

// "温度は 1 K 以上 2000 K 以下でなければなりません": why a temperature is refused.
std::string TemperatureRule();

// kT/q in volts.
double ThermalVoltage(double temperature);

// N(300 K)·(T / 300 K)^(3/2).
double EffectiveStatesAt(double statesAt300, double temperature);

struct TDeviceQuantities {
    double temperature = 0;     // K
    double thermalVoltage = 0;  // kT/q, V
    // V_bi (device) or V_fb (electrochemical), V, with its standard error.
    double correctedVoltage = 0;
    double correctedVoltageError = 0;
    std::optional<double> barrierHeight;  // Φ_B, V (device convention, with N_C or N_V)
    std::optional<double> barrierHeightError;
};

// The quantities at `temperature` (K), the barrier height where `statesAt300` (N_C for n-type,
// N_V for p-type, at 300 K, m⁻³) is given and the convention is the device's. Throws
// Exception for a temperature that is not plausible, a density of states not above zero, or
// a result that is not a finite number.
TDeviceQuantities DeviceQuantities(const TMottSchottkyFit& fit, TConvention convention,
                                   TCarrier carrier, double temperature,
                                   std::optional<double> statesAt300);

}  // namespace scv
