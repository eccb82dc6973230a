// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/junction/mott_schottky_fit.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <string>
#include <vector>

#include "model/exceptions.h"
#include "model/junction_sweep.h"
#include "tests/model/measurement/computed_sweep.h"
#include "tests/support/failure_of.h"

namespace {

TEST(MottSchottkyFit, RecoversTheJunctionOfEveryComputedSweep) {
    for (const scv::TJunctionInput& in : RandomJunctions(200)) {
        const Sweep sweep = Computed(in);
        // Without a range the fit takes the whole sweep, hence the 51 points expected below.
        const scv::TMottSchottkyFit fit = scv::FitMottSchottky(
            sweep.voltage, sweep.capacitance, in.RelativePermittivity, in.ElectrodeArea);
        SCOPED_TRACE(::testing::Message()
                     << "N_D " << in.DonorDensity << ", V_d " << in.DiffusionPotential);
        EXPECT_LT(RelativeError(fit.density, in.DonorDensity), 1e-9);
        EXPECT_LT(RelativeError(fit.voltageIntercept, in.DiffusionPotential), 1e-9);
        EXPECT_EQ(fit.points, 51u);
        EXPECT_LT(fit.slope, 0);
        EXPECT_GT(fit.rSquared, 1 - 1e-12);
        // The computed points lie on a line up to rounding, so the error, which comes from their
        // scatter, must all but vanish. It is compared with the density because that differs from
        // junction to junction.
        EXPECT_LT(fit.densityError, 1e-9 * fit.density);
    }
}

TEST(MottSchottkyFit, APositiveSlopeGivesTheSameDensityFromItsMagnitude) {
    const scv::TJunctionInput in{1e21, 11.7, 0.7, 1e-6};
    // Mirroring the voltage turns a line proportional to V_d − V into one proportional to V_d + V:
    // the slope changes sign and the intercept moves from 0.7 to −0.7 V, while the steepness,
    // which gives the density, stays.
    Sweep flipped = Computed(in);
    for (double& v : flipped.voltage) {
        v = -v;  // reverse bias written as positive magnitudes
    }
    const auto fit = scv::FitMottSchottky(flipped.voltage, flipped.capacitance, 11.7, 1e-6);
    EXPECT_GT(fit.slope, 0);
    EXPECT_LT(RelativeError(fit.density, in.DonorDensity), 1e-9);
    EXPECT_LT(RelativeError(fit.voltageIntercept, -in.DiffusionPotential), 1e-9);
}

TEST(MottSchottkyFit, TheRangeLimitsThePointsAndTheErrorsComeFromTheScatter) {
    // 1/C² = 10 − 2·V with scatter ±0.1 on alternate points.
    std::vector<double> voltage;
    std::vector<double> capacitance;
    for (int i = 0; i <= 10; ++i) {
        const double v = -i;
        const double inverseSquare = 10 - 2 * v + (i % 2 == 0 ? 0.1 : -0.1);
        voltage.push_back(v);
        capacitance.push_back(1 / std::sqrt(inverseSquare));
    }
    const auto fit = scv::FitMottSchottky(voltage, capacitance, 1, 1, scv::TFitRange{-6.5, -2});
    EXPECT_EQ(fit.points, 5u);
    EXPECT_EQ(fit.range.from, -6);
    EXPECT_EQ(fit.range.to, -2);
    EXPECT_NEAR(fit.slope, -2, 0.05);
    EXPECT_GT(fit.densityError, 0);
    EXPECT_GT(fit.voltageInterceptError, 0);
    EXPECT_GT(fit.varianceSlope, 0);
    EXPECT_LT(fit.rSquared, 1);
    EXPECT_GT(fit.rSquared, 0.99);
    // A point out of range among those in it: the rest are gathered, and give the same line to
    // the last bit as the same points standing in one run.
    std::vector<double> gappy = voltage;
    gappy[4] = 100;  // one point out of range among those in it
    const auto gathered = scv::FitMottSchottky(gappy, capacitance, 1, 1, scv::TFitRange{-6.5, -2});
    std::vector<double> without = voltage;
    std::vector<double> capacitanceWithout = capacitance;
    without.erase(without.begin() + 4);
    capacitanceWithout.erase(capacitanceWithout.begin() + 4);
    const auto inPlace =
        scv::FitMottSchottky(without, capacitanceWithout, 1, 1, scv::TFitRange{-6.5, -2});
    EXPECT_EQ(gathered.points, 4u);
    EXPECT_EQ(gathered.slope, inPlace.slope);
    EXPECT_EQ(gathered.intercept, inPlace.intercept);
    EXPECT_EQ(gathered.varianceSlope, inPlace.varianceSlope);
    EXPECT_EQ(gathered.rSquared, inPlace.rSquared);
}

TEST(MottSchottkyFit, FailuresSayWhatIsWrong) {
    const std::vector<double> v = {-3, -2, -1, 0};
    const std::vector<double> c = {1e-12, 2e-12, 3e-12, 4e-12};
    const std::vector<double> flat = {2e-12, 2e-12, 2e-12, 2e-12};
    const std::vector<double> sameVoltage = {-1, -1, -1, -1};
    const double nan = std::nan("");
    const std::vector<double> nanAtEnds = {nan, -2, -1, nan};
    const struct {
        std::vector<double> voltage, capacitance;
        double permittivity, area;
        std::optional<scv::TFitRange> range;
        const char* message;
    } cases[] = {
        {v, c, 0, 1e-6, {}, "比誘電率は正の数でなければなりません"},
        {v, c, 10, -1, {}, "電極面積は正の数でなければなりません"},
        {v, c, 10, 1e-6, scv::TFitRange{-1, 0},
         "範囲内の点が 2 点しかありません（直線の当てはめには 3 点以上が要ります）"},
        // A range that holds no point, between two voltages or with an end that is no number
        // (a sweep whose first or last voltage was none): nothing is read beyond the points.
        {v, c, 10, 1e-6, scv::TFitRange{-2.5, -2.2},
         "範囲内の点が 0 点しかありません（直線の当てはめには 3 点以上が要ります）"},
        {v, c, 10, 1e-6, scv::TFitRange{nan, 0},
         "範囲内の点が 0 点しかありません（直線の当てはめには 3 点以上が要ります）"},
        {nanAtEnds, c, 10, 1e-6, scv::TFitRange{nan, nan},
         "範囲内の点が 0 点しかありません（直線の当てはめには 3 点以上が要ります）"},
        {nanAtEnds, c, 10, 1e-6, scv::TFitRange{-2, nan},
         "範囲内の点が 0 点しかありません（直線の当てはめには 3 点以上が要ります）"},
        {v, flat, 10, 1e-6, {}, "1/C² の傾きが 0 です: 不純物密度を求められません"},
        {sameVoltage, c, 10, 1e-6, {}, "範囲内の点がみな同じ電圧です: 直線を当てはめられません"},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(FailureOf([&] {
                      scv::FitMottSchottky(k.voltage, k.capacitance, k.permittivity, k.area,
                                           k.range);
                  }),
                  k.message);
    }
}

// A result no double holds is refused, never printed as the 0 or the lost term it became: a
// density that underflowed (the area of no electrode, given to the fit directly), or a line so
// steep that b⁴ in the error of V₀ overflowed while every result stayed finite. A fit leaves
// the caller's overflow flag as it was, set or not.
TEST(MottSchottkyFit, AResultBeyondTheDoublesIsRefused) {
    const std::string beyond =
        "結果が倍精度の数の範囲を外れます: ε_s と S、容量とその単位を確かめてください";
    const Sweep sweep = Computed({1e21, 10, 0.6, 1e-6});
    const Sweep steep = Drawn(-10, 0, 20, [](double v) { return 1e81 - 1e80 * v; });
    EXPECT_EQ(FailureOf([&] { scv::FitMottSchottky(sweep.voltage, sweep.capacitance, 10, 1e308); }),
              beyond);
    EXPECT_EQ(FailureOf([&] { scv::FitMottSchottky(steep.voltage, steep.capacitance, 1, 1); }),
              beyond);
    for (const bool flagged : {false, true}) {
        SCOPED_TRACE(flagged ? "the caller's overflow flag set" : "clear");
        std::feclearexcept(FE_ALL_EXCEPT);
        if (flagged) {
            std::feraiseexcept(FE_OVERFLOW);
        }
        const double density =
            scv::FitMottSchottky(sweep.voltage, sweep.capacitance, 10, 1e-6).density;
        EXPECT_EQ(std::fetestexcept(FE_OVERFLOW) != 0, flagged);
        EXPECT_LT(RelativeError(density, 1e21), 1e-9);
    }
    std::feclearexcept(FE_ALL_EXCEPT);
}

TEST(MottSchottkyFit, TheDepletionSideFallsUnlessAnNTypeElectrodeIsPolarized) {
    using scv::TCarrier;
    using scv::TConvention;
    // With reverse bias negative, 1/C² falls towards forward bias whichever side is doped. A
    // potential applied to the electrode itself depletes n-type material as it grows more
    // positive, so only that case rises.
    EXPECT_EQ(scv::DepletionSlopeSign(TConvention::Device, TCarrier::N), -1);
    EXPECT_EQ(scv::DepletionSlopeSign(TConvention::Device, TCarrier::P), -1);
    EXPECT_EQ(scv::DepletionSlopeSign(TConvention::Electrochemical, TCarrier::N), 1);
    EXPECT_EQ(scv::DepletionSlopeSign(TConvention::Electrochemical, TCarrier::P), -1);
}

}  // namespace

namespace {

TEST(ReadingQuantum, TheStepReadingsAreWrittenTo) {
    const struct {
        std::vector<double> values;
        double quantum;
    } cases[] = {
        {{66e-12, 65e-12, 67e-12}, 1e-12},
        {{6.61234e-11, 6.6e-11}, 1e-16},
        {{1.0000001}, 1e-7},
        {{3.141592653589793}, 0},
        {{}, 0},
        {{0, 0}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scv::ReadingQuantum(c.values), c.quantum) << c.values.size();
    }
}

// Readings in whole picofarads that fall on a line only because they were rounded (a plateau
// read as 66 pF throughout) give a line whose σ is what the step allows, never 0; readings
// written to every digit keep the scatter's.
TEST(MottSchottkyFit, RoundedReadingsGiveNoErrorOfZero) {
    std::vector<double> voltage;
    std::vector<double> plateau;
    for (int i = 0; i < 20; ++i) {
        voltage.push_back(-200 - i);
        plateau.push_back(66e-12);
    }
    const scv::TStraightLine line = scv::FitStraightLine(voltage, plateau);
    EXPECT_GT(line.varianceIntercept, 0);
    EXPECT_GT(line.varianceSlope, 0);
    // 1/C² known to 2·q/C³ a point, over 20 points: its mean's σ about that over √20.
    const double pointSigma = 2 * 1e-12 / std::pow(66e-12, 3);
    EXPECT_GT(std::sqrt(line.varianceIntercept), pointSigma / std::sqrt(20.0) / 2);
    std::vector<double> exact;
    for (int i = 0; i < 20; ++i) {
        exact.push_back(66e-12 * (1 + 1e-7 * i * i + 1e-9 * std::sin(i)));
    }
    EXPECT_LT(scv::FitStraightLine(voltage, exact).varianceSlope, line.varianceSlope * 1e-3);
}

}  // namespace
