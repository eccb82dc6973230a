// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/junction/device_quantities.h"

#include <cmath>

#include "model/exceptions.h"
#include "model/format_number.h"
#include "model/junction_sweep.h"

namespace scv {

// A NaN fails both comparisons and is refused as well.
bool PlausibleTemperature(double temperature) {
    return temperature >= kLowestTemperature && temperature <= kHighestTemperature;
}

std::string TemperatureRule() {
    return "温度は " + FormatNumber(kLowestTemperature) + " K 以上 " +
           FormatNumber(kHighestTemperature) + " K 以下でなければなりません";
}

// At 300 K this is 1.380649e-23 · 300 / 1.6e-19, about 0.0259 V.
double ThermalVoltage(double temperature) {
    return BoltzmannConstant * temperature / ElementaryCharge;
}

// At 600 K the factor is 2^1.5, about 2.83.
double EffectiveStatesAt(double statesAt300, double temperature) {
    return statesAt300 * std::pow(temperature / kReferenceTemperature, 1.5);
}

TDeviceQuantities DeviceQuantities(const TMottSchottkyFit& fit, TConvention convention,
                                   TCarrier carrier, double temperature,
                                   std::optional<double> statesAt300) {
    if (!PlausibleTemperature(temperature)) {
        throw Exception(TemperatureRule());
    }
    TDeviceQuantities quantities;
    quantities.temperature = temperature;
    quantities.thermalVoltage = ThermalVoltage(temperature);
    const double kTq = quantities.thermalVoltage;
    if (convention == TConvention::Device) {
        quantities.correctedVoltage = fit.voltageIntercept + kTq;
    } else {
        quantities.correctedVoltage = fit.voltageIntercept + (carrier == TCarrier::N ? -kTq : kTq);
    }
    quantities.correctedVoltageError = fit.voltageInterceptError;  // kT/q is exact
    if (!std::isfinite(quantities.correctedVoltage)) {
        throw Exception("内蔵電位が有限の数になりません");
    }
    // The barrier height and its error stay empty, not zero, on this path; with the
    // electrochemical convention statesAt300 is not even checked.
    if (convention != TConvention::Device || !statesAt300) {
        return quantities;
    }
    if (!(*statesAt300 > 0) || !std::isfinite(*statesAt300)) {
        throw Exception("有効状態密度は正の数でなければなりません");
    }
    const double states = EffectiveStatesAt(*statesAt300, temperature);
    // Each factor of ten of N(T) over the fitted density adds kT/q · ln 10, about 0.06 V at 300 K.
    // A density of zero or below gives no finite logarithm and ends in the exception further down.
    quantities.barrierHeight = quantities.correctedVoltage + kTq * std::log(states / fit.density);
    // Φ_B = −a/b + kT/q + (kT/q)·(ln N(T) − ln 2 + ln(q ε ε₀ S²) + ln|b|):
    // ∂Φ_B/∂a = −1/b, ∂Φ_B/∂b = a/b² + (kT/q)/b.
    const double a = fit.intercept;
    const double b = fit.slope;
    const double da = -1 / b;
    const double db = a / (b * b) + kTq / b;
    // The intercept and the slope come from the same fit and vary together, so their covariance
    // enters twice beside the two variances.
    const double variance = da * da * fit.varianceIntercept + 2 * da * db * fit.covariance +
                            db * db * fit.varianceSlope;
    // The terms can nearly cancel, and rounding may leave a sum just below zero, whose root would
    // be NaN.
    quantities.barrierHeightError = std::sqrt(std::max(0.0, variance));
    if (!std::isfinite(*quantities.barrierHeight) ||
        !std::isfinite(*quantities.barrierHeightError)) {
        throw Exception("障壁高さが有限の数になりません");
    }
    return quantities;
}

}  // namespace scv
