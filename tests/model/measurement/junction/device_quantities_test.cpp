// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/junction/device_quantities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "model/junction_sweep.h"
#include "model/measurement/junction/materials.h"
#include "model/measurement/junction/mott_schottky_fit.h"
#include "tests/model/measurement/computed_sweep.h"
#include "tests/support/failure_of.h"

namespace {

using scv::TCarrier;
using scv::TConvention;

// A fit whose line is 1/C² = a + b·V, as a sweep of that line gives it.
scv::TMottSchottkyFit LineFit(double permittivity, double area, double density, double vd) {
    // Slope of 1/C² for a uniformly doped junction, -2/(q·ε_s·ε₀·S²·N). It is negative, so b * (v
    // - vd) is positive below vd and reaches zero there, which makes vd the fit's voltage
    // intercept.
    const double b = -2 / (scv::ElementaryCharge * permittivity * scv::VacuumPermittivity * area *
                           area * density);
    // The bias ends at 0 V, so vd has to be positive: at or above vd, 1/C² would be zero or
    // negative and give no finite C.
    const Sweep sweep = Drawn(-5, 0, 50, [&](double v) { return b * (v - vd); });
    return scv::FitMottSchottky(sweep.voltage, sweep.capacitance, permittivity, area);
}

// Φ_B by hand for typed Schottky contacts: every step written out with the constants, to
// 1e-12.
TEST(DeviceQuantities, TheBarrierHeightIsTheHandCalculation) {
    // The cases vary carrier, doping and temperature, so that a mix-up of band or a wrong
    // temperature power shows in at least one.
    const struct {
        const char* material;
        TCarrier carrier;
        double density;  // m⁻³
        double vd;       // V
        double temperature;
    } cases[] = {
        {"Si", TCarrier::N, 1e22, 0.55, 300},
        {"Si", TCarrier::P, 5e21, 0.45, 250},
        {"GaAs", TCarrier::N, 2e23, 0.75, 300},
        {"GaAs", TCarrier::N, 1e22, 0.9, 77},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.material);
        // Dereferenced unchecked, as are the state densities below: a case needs a name from the
        // table whose densities are filled in, which rules out "thin-film".
        const scv::TMaterial& m = *scv::FindMaterial(c.material);
        const double states300 = c.carrier == TCarrier::N ? *m.conductionStates : *m.valenceStates;
        const scv::TMottSchottkyFit fit = LineFit(m.permittivity, 1e-6, c.density, c.vd);
        const auto q =
            scv::DeviceQuantities(fit, TConvention::Device, c.carrier, c.temperature, states300);
        // The charge is the program's rounded 1.6e-19; a more exact value would miss the 1e-12
        // bound.
        const double kTq = 1.380649e-23 * c.temperature / 1.6e-19;
        // State densities are given at 300 K and grow with T^1.5, so at 77 K about 0.13 of them
        // remain.
        const double states = states300 * std::pow(c.temperature / 300, 1.5);
        const double vbi = fit.voltageIntercept + kTq;
        // For the first Si case, 3.2e25 states over 1e22 donors give a logarithm of 8.07, so the
        // barrier is 0.55 + 0.0259 + 0.2089, about 0.785 V. It takes the fitted density, not the
        // typed one, so the fit's own rounding stays out of the 1e-12 comparison.
        const double barrier = vbi + kTq * std::log(states / fit.density);
        EXPECT_LT(RelativeError(q.thermalVoltage, kTq), 1e-12);
        EXPECT_LT(RelativeError(q.correctedVoltage, vbi), 1e-12);
        ASSERT_TRUE(q.barrierHeight.has_value());
        EXPECT_LT(RelativeError(*q.barrierHeight, barrier), 1e-12);
        // And the line gave the typed junction back.
        EXPECT_LT(RelativeError(fit.density, c.density), 1e-9);
        EXPECT_LT(RelativeError(fit.voltageIntercept, c.vd), 1e-9);
    }
}

TEST(DeviceQuantities, TheThermalVoltageIsAddedOrTakenOffByTheConvention) {
    const scv::TMottSchottkyFit fit = LineFit(11.7, 1e-6, 1e22, 0.5);
    const double kTq = scv::ThermalVoltage(300);
    // With the exact elementary charge this would be near 0.02585, far outside the tolerance.
    EXPECT_NEAR(kTq, 0.0258872, 1e-7);  // with the program's q of 1.6e-19
    // Only an n-type electrode in the electrochemical convention has kT/q taken off; the three
    // other pairs have it added.
    const struct {
        TConvention convention;
        TCarrier carrier;
        double expected;
    } cases[] = {
        {TConvention::Device, TCarrier::N, fit.voltageIntercept + kTq},
        {TConvention::Device, TCarrier::P, fit.voltageIntercept + kTq},
        {TConvention::Electrochemical, TCarrier::N, fit.voltageIntercept - kTq},
        {TConvention::Electrochemical, TCarrier::P, fit.voltageIntercept + kTq},
    };
    for (const auto& c : cases) {
        const auto q = scv::DeviceQuantities(fit, c.convention, c.carrier, 300, 1e25);
        EXPECT_DOUBLE_EQ(q.correctedVoltage, c.expected);
        // Adding a constant shifts the voltage but not its uncertainty, so the fit's error passes
        // through unchanged.
        EXPECT_EQ(q.correctedVoltageError, fit.voltageInterceptError);
        // The electrochemical convention gives no barrier height even though a state density is
        // passed.
        EXPECT_EQ(q.barrierHeight.has_value(), c.convention == TConvention::Device);
    }
    // Without a state density there is no barrier height in the device convention either; it is
    // left empty instead of failing.
    EXPECT_FALSE(scv::DeviceQuantities(fit, TConvention::Device, TCarrier::N, 300, std::nullopt)
                     .barrierHeight.has_value());
    // Temperatures where the formulas no longer hold are refused: near 0 K the barrier
    // height's logarithm ran off to -INF, or to NaN at the smallest double.
    for (const double temperature : {0.0, 5e-324, 1e-300, 0.999, 2000.001, 1e308}) {
        SCOPED_TRACE(temperature);
        EXPECT_EQ(FailureOf([&] {
                      scv::DeviceQuantities(fit, TConvention::Device, TCarrier::N, temperature,
                                            1e25);
                  }),
                  "温度は 1 K 以上 2000 K 以下でなければなりません");
    }
    // Both limits belong to the permitted range, and the barrier and its error must still be
    // finite there.
    for (const double temperature : {1.0, 2000.0}) {
        const auto q =
            scv::DeviceQuantities(fit, TConvention::Device, TCarrier::N, temperature, 1e25);
        EXPECT_TRUE(std::isfinite(*q.barrierHeight) && std::isfinite(*q.barrierHeightError));
    }
    EXPECT_EQ(
        FailureOf([&] { scv::DeviceQuantities(fit, TConvention::Device, TCarrier::N, 300, -1); }),
        "有効状態密度は正の数でなければなりません");
}

TEST(DeviceQuantities, TheMaterialTableHoldsEveryPresetByItsName) {
    for (const char* name : {"Si", "Ge", "GaAs", "InP", "GaN", "4H-SiC", "ZnO", "thin-film"}) {
        const scv::TMaterial* material = scv::FindMaterial(name);
        ASSERT_NE(material, nullptr) << name;
        EXPECT_GT(material->permittivity, 5) << name;
        // The generic thin-film entry has a permittivity but no state density, so callers must
        // check before reading it.
        EXPECT_EQ(material->conductionStates.has_value(), std::string(name) != "thin-film");
    }
    // The lookup ignores case and returns the same table entry, hence the comparison of pointers.
    EXPECT_EQ(scv::FindMaterial("gaas"), scv::FindMaterial("GaAs"));
    EXPECT_EQ(scv::FindMaterial("diamond"), nullptr);
    EXPECT_DOUBLE_EQ(*scv::FindMaterial("Si")->conductionStates, 3.2e25);
}

// The standard error the analysis gives for Φ_B is the scatter of Φ_B over many noisy
// measurements of one junction, within 10 %.
TEST(DeviceQuantities, TheBarrierHeightsErrorIsItsScatterOverNoisySweeps) {
    // The fixed seed repeats the same noise on each run, so the statistical bound below cannot
    // fail by chance from one run to the next.
    std::mt19937_64 random(19);
    std::normal_distribution<double> noise(0, 1);
    const double density = 2e22;
    const double vd = 0.6;
    // The 1e-12 is the area 1e-6 squared, matching the area passed to the fit.
    const double b =
        -2 / (scv::ElementaryCharge * 11.7 * scv::VacuumPermittivity * 1e-12 * density);
    std::vector<double> barriers;
    double reported = 0;
    constexpr int kRuns = 2000;
    for (int run = 0; run < kRuns; ++run) {
        const Sweep sweep = Drawn(-2, 0, 40, [&](double v) {
            const double clean = b * (v - vd);
            // The noise is the same size at every bias and equals a 2 mV shift along the line. The
            // smallest clean value, at 0 V, is 0.6·|b|, or 300 times the noise, so 1/C² stays
            // positive and its root real.
            return clean + 0.002 * std::fabs(b) * noise(random);
        });
        const auto fit = scv::FitMottSchottky(sweep.voltage, sweep.capacitance, 11.7, 1e-6);
        const auto q = scv::DeviceQuantities(fit, TConvention::Device, TCarrier::N, 300, 3.2e25);
        barriers.push_back(*q.barrierHeight);
        // Averages the error over the runs, since each fit estimates it from its own noise.
        reported += *q.barrierHeightError / kRuns;
    }
    double mean = 0;
    for (const double value : barriers) {
        mean += value / kRuns;
    }
    double variance = 0;
    for (const double value : barriers) {
        // Divides by kRuns - 1 because the mean was taken from the same values.
        variance += (value - mean) * (value - mean) / (kRuns - 1);
    }
    // A standard deviation from 2000 runs is itself uncertain by about 1.6 %, so the 10 % bound
    // leaves room for chance but would catch a missing error term of any size that matters.
    EXPECT_LT(RelativeError(reported, std::sqrt(variance)), 0.1)
        << reported << " against " << std::sqrt(variance);
}

}  // namespace
