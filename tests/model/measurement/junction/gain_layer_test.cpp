// SPDX-License-Identifier: GPL-3.0-or-later
// A detector with a gain layer, computed in the depletion approximation: its gain layer's
// depletion voltage, its bulk's full depletion, and the gain layer's peak doping and depth.
#include "model/measurement/junction/gain_layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "model/junction_sweep.h"
#include "model/measurement/junction/fit_range.h"
#include "tests/model/measurement/computed_sweep.h"
#include "tests/support/failure_of.h"

namespace {

using scv::TCarrier;
using scv::TConvention;

constexpr double kPermittivity = 11.9;
constexpr double kArea = 1e-6;
constexpr double kBuiltIn = 0.7;
constexpr double kBulk = 1e19;       // m⁻³
constexpr double kThickness = 50e-6;  // m

double Epsilon() {
    return kPermittivity * scv::VacuumPermittivity;
}

// A one-sided junction whose depleted side holds N(x) from the junction at x = 0: depleted to
// W, it holds the reverse voltage (q/ε)∫₀^W x N(x) dx − V_bi, and C = εS/W; beyond the
// device's thickness C stays εS/d. `moment(W)` is ∫₀^W x N(x) dx. Swept from 0 to −60 V.
Sweep TwoLayerDiode(const std::function<double(double)>& moment) {
    Sweep sweep;
    const auto reverse = [&](double w) {
        return scv::ElementaryCharge * moment(w) / Epsilon() - kBuiltIn;
    };
    for (int i = 0; i <= 240; ++i) {
        const double v = -0.25 * i;
        double low = 0;
        double high = kThickness;
        if (reverse(high) <= -v) {
            low = high;
        } else {
            for (int step = 0; step < 200; ++step) {  // bisection to the last bit
                const double middle = (low + high) / 2;
                (reverse(middle) < -v ? low : high) = middle;
            }
        }
        sweep.voltage.push_back(v);
        sweep.capacitance.push_back(Epsilon() * kArea / low);
    }
    return sweep;
}

scv::TGainLayer Analyse(const Sweep& sweep) {
    const auto range = scv::AutomaticFitRange(sweep.voltage, sweep.capacitance,
                                              TConvention::Device, TCarrier::P);
    const scv::TMottSchottkyFit fit = scv::FitMottSchottky(
        sweep.voltage, sweep.capacitance, kPermittivity, kArea, range.range);
    return scv::GainLayer(sweep.voltage, sweep.capacitance, kPermittivity, kArea,
                          TConvention::Device, TCarrier::P, fit, 5);
}

// A box: a gain layer of 5e22 m⁻³ to 0.8 µm on a bulk of 1e19 m⁻³. Its 1/C² is two straight
// lines and a plateau, and the knees are where the depletion reaches 0.8 µm and 50 µm.
TEST(GainLayer, TheKneesOfABoxLayerAreWhereTheDepletionReachesItsEdges) {
    constexpr double kLayer = 5e22;
    constexpr double kEdge = 0.8e-6;
    const auto moment = [](double w) {
        return w <= kEdge ? kLayer * w * w / 2
                          : kLayer * kEdge * kEdge / 2 + kBulk * (w * w - kEdge * kEdge) / 2;
    };
    const scv::TGainLayer layer = Analyse(TwoLayerDiode(moment));
    const double depleted = scv::ElementaryCharge * moment(kEdge) / Epsilon() - kBuiltIn;
    const double full = scv::ElementaryCharge * moment(kThickness) / Epsilon() - kBuiltIn;
    EXPECT_NEAR(layer.voltage, -depleted, 1e-6);
    ASSERT_TRUE(layer.bulk.has_value()) << layer.bulkFailure;
    EXPECT_NEAR(layer.bulk->voltage, -full, 1e-6);
    EXPECT_LT(RelativeError(layer.bulk->thickness, kThickness), 1e-9);
    EXPECT_LT(RelativeError(layer.peakDensity, kLayer), 1e-6);
    EXPECT_LE(layer.depth, kEdge);
}

// A Gaussian layer: its peak doping and depth come back from the profile within its steps.
TEST(GainLayer, ThePeakOfAGaussianLayerIsFoundAtItsDepth) {
    constexpr double kPeak = 5e22;
    constexpr double kCentre = 0.5e-6;
    constexpr double kWidth = 0.15e-6;
    // ∫₀^W x·N dx of N = kBulk + kPeak·exp(−(x − x₀)²/2σ²), in closed form.
    const auto moment = [](double w) {
        const auto primitive = [](double x) {
            const double u = (x - kCentre) / kWidth;
            return -kWidth * kWidth * std::exp(-u * u / 2) +
                   kCentre * kWidth * std::sqrt(std::numbers::pi / 2) * std::erf(u / std::sqrt(2.0));
        };
        return kBulk * w * w / 2 + kPeak * (primitive(w) - primitive(0));
    };
    const Sweep sweep = TwoLayerDiode(moment);
    const scv::TGainLayer layer = Analyse(sweep);
    EXPECT_LT(RelativeError(layer.peakDensity, kPeak + kBulk), 0.03);
    // Within the step of W around the peak, which the error gives.
    EXPECT_NEAR(layer.depth, kCentre, std::max(layer.depthError, 0.02e-6));
    EXPECT_GT(layer.depthError, 0);
    // The gain layer is depleted where its tail ends, before the bulk depletes.
    ASSERT_TRUE(layer.bulk.has_value()) << layer.bulkFailure;
    EXPECT_LT(layer.bulk->voltage, layer.voltage);
}

TEST(GainLayer, ADiodeWithoutASteepRiseSaysSo) {
    const Sweep flat = Drawn(-10, 0, 40, [](double v) { return 1e20 * (0.6 - v); });
    const scv::TMottSchottkyFit fit =
        scv::FitMottSchottky(flat.voltage, flat.capacitance, kPermittivity, kArea);
    EXPECT_EQ(FailureOf([&] {
                  scv::GainLayer(flat.voltage, flat.capacitance, kPermittivity, kArea,
                                 TConvention::Device, TCarrier::N, fit, 5);
              }),
              "急な立ち上がりの手前に利得層の直線がありません");
}

}  // namespace
