// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/junction/fit_range.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "model/measurement/junction/mott_schottky_fit.h"
#include "tests/model/measurement/computed_sweep.h"

namespace {

using scv::TCarrier;
using scv::TConvention;
using scv::TRangeTier;

scv::TAutomaticRange Automatic(const Sweep& sweep, TConvention convention = TConvention::Device,
                               TCarrier carrier = TCarrier::N) {
    return scv::AutomaticFitRange(sweep.voltage, sweep.capacitance, convention, carrier);
}

scv::TMottSchottkyFit FitOver(const Sweep& sweep, const scv::TFitRange& range) {
    return scv::FitMottSchottky(sweep.voltage, sweep.capacitance, 1, 1, range);
}

TEST(AutomaticFitRange, AnIdealSweepIsTakenWhole) {
    for (const scv::TJunctionInput& in : RandomJunctions(50)) {
        const Sweep sweep = Computed(in);
        const scv::TAutomaticRange automatic = Automatic(sweep);
        EXPECT_EQ(automatic.tier, TRangeTier::Expert);
        EXPECT_EQ(automatic.range.from, -5);
        EXPECT_EQ(automatic.range.to, sweep.voltage.back());
    }
}

// A junction's 1/C² bends away from its line in forward bias; no point beyond V_d/2 is taken.
TEST(AutomaticFitRange, ForwardBiasStopsAtHalfTheDiffusionPotential) {
    const double vd = 0.8;
    const Sweep sweep = Drawn(-3, 0.8, 76, [&](double v) {
        const double depletion = 1e16 * (vd - v);
        return v < 0.2 ? depletion : depletion * std::exp(-8 * (v - 0.2) * (v - 0.2));
    });
    const scv::TAutomaticRange automatic = Automatic(sweep);
    EXPECT_EQ(automatic.tier, TRangeTier::Expert);
    EXPECT_EQ(automatic.range.from, -3);
    EXPECT_LE(automatic.range.to, vd / 2);
    EXPECT_GE(automatic.range.to, 0);
    EXPECT_LT(RelativeError(FitOver(sweep, automatic.range).voltageIntercept, vd), 0.02);
}

// A diode that depletes fully: beyond the knee C is flat, and the plateau is no doping.
TEST(AutomaticFitRange, ThePlateauAfterFullDepletionIsLeftOut) {
    std::mt19937_64 random(7);
    std::normal_distribution<double> noise(0, 1e-4);
    const Sweep sweep = Drawn(-200, 0, 400, [&](double v) {
        const double inverseSquare = 1e21 * (0.6 - std::max(v, -85.0));
        return inverseSquare * (1 + noise(random));
    });
    const scv::TAutomaticRange automatic = Automatic(sweep);
    ASSERT_TRUE(automatic.shape.plateauFrom.has_value());
    EXPECT_LT(*automatic.shape.plateauFrom, -80);
    EXPECT_GE(automatic.range.from, -90);
    EXPECT_EQ(automatic.tier, TRangeTier::Expert);
    const auto fit = FitOver(sweep, automatic.range);
    EXPECT_LT(RelativeError(fit.voltageIntercept, 0.6), 0.05);
}

// A MOS capacitor: beyond its minimum the capacitance rises and saturates at the oxide's;
// the accumulation is no depletion, and the inversion side has the wrong slope.
TEST(AutomaticFitRange, TheAccumulationOfAMosCapacitorIsLeftOut) {
    const double oxide = 5e-11;
    const double lowest = 1.2e-11;
    const Sweep sweep = Drawn(-2, 3, 200, [&](double v) {
        const double c = v < 0.2 ? lowest * (1 + 0.2 * (0.2 - v))  // inversion: the wrong way
                                 : lowest + (oxide - lowest) * (1 - std::exp(-(v - 0.2) / 0.8));
        return 1 / (c * c);
    });
    const scv::TAutomaticRange automatic = Automatic(sweep);
    ASSERT_TRUE(automatic.shape.accumulationFrom.has_value());
    EXPECT_GE(automatic.range.from, 0.15);
    EXPECT_LE(automatic.range.to, *automatic.shape.accumulationFrom);
    EXPECT_LT(FitOver(sweep, automatic.range).slope, 0);
}

// Eight points within 40 µV at each of many potentials, straight within each cluster: a
// window inside one cluster is no sweep of the voltage, however straight.
TEST(AutomaticFitRange, AWindowSpansAShareOfTheSweepAndDistinctVoltages) {
    Sweep sweep;
    for (int k = 0; k <= 40; ++k) {
        const double potential = -0.4 + 0.025 * k;
        for (int j = 0; j < 8; ++j) {
            const double v = potential + 5e-6 * j;
            sweep.voltage.push_back(v);
            const double inverseSquare =
                1e11 * (1 + potential) * (1 + 0.2 * j) + 1e15 * (v - potential);
            sweep.capacitance.push_back(1 / std::sqrt(inverseSquare));
        }
    }
    const scv::TAutomaticRange automatic =
        Automatic(sweep, TConvention::Electrochemical, TCarrier::N);
    EXPECT_GE(automatic.range.to - automatic.range.from, scv::kAutomaticMinimumSpan * 1.0);
}

// What the program tells about a range reflects the fitted window's own points, also where
// voltages repeat: a window that is called an expert's has R² ≥ 0.99 over its range.
TEST(AutomaticFitRange, TheTierHoldsForTheRangeAsFittedWhereVoltagesRepeat) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> slope(0.5, 2);
    for (int trial = 0; trial < 20; ++trial) {
        Sweep sweep;
        const double slopes[3] = {slope(random), slope(random), slope(random)};
        for (int i = 0; i <= 60; ++i) {
            const double v = -3 + 0.05 * i;
            for (const double s : slopes) {
                sweep.voltage.push_back(v);
                sweep.capacitance.push_back(1 / std::sqrt(1e20 * s * (0.7 - v)));
            }
        }
        const scv::TAutomaticRange automatic = Automatic(sweep);
        const auto fit = FitOver(sweep, automatic.range);
        if (automatic.tier == TRangeTier::Expert || automatic.tier == TRangeTier::FlatDoping) {
            EXPECT_GE(fit.rSquared, scv::kAutomaticMinimumRSquared) << trial;
        }
    }
}

TEST(AutomaticFitRange, WithoutAStraightDepletionRegionItFallsBackAndSaysSo) {
    const Sweep zigzag =
        Drawn(-3, 0, 30, [](double v) { return 1e16 * (1 - v) * (1 + 0.3 * std::sin(9 * v)); });
    EXPECT_EQ(Automatic(zigzag).tier, TRangeTier::Fallback);
    // An n-type electrode's rising 1/C² has no depletion side in the device convention.
    const Sweep rising = Drawn(-0.4, 0.6, 40, [](double v) { return 1e11 * (v + 0.5); });
    EXPECT_EQ(Automatic(rising).tier, TRangeTier::WholeSweep);
    const scv::TAutomaticRange electrochemical =
        Automatic(rising, TConvention::Electrochemical, TCarrier::N);
    EXPECT_EQ(electrochemical.tier, TRangeTier::Expert);
    EXPECT_EQ(electrochemical.range.from, -0.4);
    EXPECT_EQ(electrochemical.range.to, 0.6);
}

}  // namespace
