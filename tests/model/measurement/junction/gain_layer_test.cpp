// SPDX-License-Identifier: GPL-3.0-or-later
// A detector with a gain layer, computed in the depletion approximation: its gain layer's
// depletion voltage, its bulk's full depletion, and the gain layer's peak doping and depth.
#include "model/measurement/junction/gain_layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "model/junction_sweep.h"
#include "model/measurement/analysis/sweep_analysis.h"
#include "model/measurement/junction/fit_range.h"
#include "tests/model/measurement/computed_sweep.h"
#include "tests/support/failure_of.h"

namespace {

using scv::TCarrier;
using scv::TConvention;

constexpr double kPermittivity = 11.9;
constexpr double kArea = 1e-6;
constexpr double kBuiltIn = 0.7;
constexpr double kBulk = 1e19;        // m⁻³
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
    const auto range =
        scv::AutomaticFitRange(sweep.voltage, sweep.capacitance, TConvention::Device, TCarrier::P);
    const scv::TMottSchottkyFit fit =
        scv::FitMottSchottky(sweep.voltage, sweep.capacitance, kPermittivity, kArea, range.range);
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
            return -kWidth * kWidth * std::exp(-u * u / 2) + kCentre * kWidth *
                                                                 std::sqrt(std::numbers::pi / 2) *
                                                                 std::erf(u / std::sqrt(2.0));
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

namespace {

// The box detector's sweep run on past full depletion into breakdown: from −60.25 V the meter
// reads junk, negative readings (left out when the sweep is taken) between tiny ones.
scv::TMeasurement WithBreakdown(const Sweep& sweep) {
    scv::TMeasurement m;
    m.fileName = "lgad.csv";
    m.voltage = sweep.voltage;
    m.capacitance = sweep.capacitance;
    for (int i = 1; i <= 20; ++i) {
        const double v = -60 - 0.25 * i;
        if (i % 2 == 0) {
            m.leftOutVoltages.push_back(v);
            ++m.skippedRows;
        } else {
            m.voltage.push_back(v);
            m.capacitance.push_back(5e-14 * (1 + 0.1 * i));
        }
    }
    return m;
}

scv::TAnalysisSettings Detector() {
    scv::TAnalysisSettings settings;
    settings.permittivity = kPermittivity;
    settings.area = kArea;
    settings.device = scv::TDeviceKind::Lgad;
    settings.carrierStated = false;  // the gain layer's side depletes: p-type unless stated
    settings.temperature = 300;
    return settings;
}

}  // namespace

// A breakdown tail is no knee: what lies past the plateau is left out before the gain layer is
// looked for, and said in one line; the detector is analysed as without it, to the last bit,
// p-type though no carrier is stated, and with no built-in voltage.
TEST(GainLayer, ABreakdownTailIsLeftOutBeforeAnyKnee) {
    constexpr double kLayer = 5e22;
    constexpr double kEdge = 0.8e-6;
    const auto moment = [](double w) {
        return w <= kEdge ? kLayer * w * w / 2
                          : kLayer * kEdge * kEdge / 2 + kBulk * (w * w - kEdge * kEdge) / 2;
    };
    const Sweep clean = TwoLayerDiode(moment);
    scv::TMeasurement cleanMeasurement;
    cleanMeasurement.voltage = clean.voltage;
    cleanMeasurement.capacitance = clean.capacitance;
    const scv::TMeasurement tailed = WithBreakdown(clean);
    const scv::TAnalysisSettings used = scv::ResolveSettings(Detector(), tailed).settings;
    EXPECT_EQ(used.carrier, TCarrier::P);
    const scv::TSweepAnalysis whole = scv::AnalyseSweep(cleanMeasurement, used);
    const scv::TSweepAnalysis analysis = scv::AnalyseSweep(tailed, used);
    ASSERT_TRUE(whole.gainLayer.has_value()) << whole.gainLayerFailure;
    ASSERT_TRUE(analysis.gainLayer.has_value()) << analysis.gainLayerFailure;
    EXPECT_EQ(analysis.gainLayer->voltage, whole.gainLayer->voltage);
    EXPECT_EQ(analysis.gainLayer->peakDensity, whole.gainLayer->peakDensity);
    EXPECT_EQ(analysis.fit.density, whole.fit.density);
    ASSERT_FALSE(analysis.warnings.empty());
    EXPECT_EQ(analysis.warnings.front().kind, scv::TWarningKind::Tail);
    EXPECT_EQ(analysis.warnings.front().text.Worded(scv::RemedyName),
              "-60.25 V から逆バイアス側の 10 点（と C ≤ 0 の読み 10 点）は降伏か測定の限界の先"
              "として解析に使いません（容量が隣の点から 10 倍以上跳んでいます）");
    EXPECT_FALSE(analysis.device.has_value());  // no V_bi of a gain layer's line
    EXPECT_EQ(scv::InterceptSymbol(used), "V_int");
}

// A gain layer whose doping is highest at the surface, where the first bias already depletes
// it, shows no peak within the sweep: the highest N(W) stands at the end of its side and is
// withheld, with the reason; V_gl stands.
TEST(GainLayer, APeakAtTheEndOfItsSideIsWithheld) {
    static constexpr double kEdge = 0.8e-6;
    // N falling linearly across the layer from 8e22 to 1e22: ∫ x·N dx in closed form.
    const auto moment = [](double w) {
        const double inside = std::min(w, kEdge);
        double m = 8e22 * inside * inside / 2 - 7e22 * inside * inside * inside / (3 * kEdge);
        if (w > kEdge) {
            m += kBulk * (w * w - kEdge * kEdge) / 2;
        }
        return m;
    };
    const scv::TGainLayer found = Analyse(TwoLayerDiode(moment));
    EXPECT_EQ(found.peakFailure.rfind("N(W) が利得層の側の端", 0), 0u)
        << found.peakFailure << " " << found.peakDensity;
    EXPECT_LT(found.voltage, 0);
}
