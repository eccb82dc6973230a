// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/junction/full_depletion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "model/junction_sweep.h"
#include "tests/model/measurement/computed_sweep.h"
#include "tests/support/failure_of.h"

namespace {

using scv::TCarrier;
using scv::TConvention;

constexpr double kPermittivity = 11.9;
constexpr double kArea = 2.5e-5;
// The ranges written out by hand in the tests below are placed around this value, so moving the
// knee means moving them too.
constexpr double kKnee = -85;

// A diode that depletes fully at kKnee: 1/C² rises as (0.6 − V) to the knee and stays there,
// with relative noise of `noise` on C.
Sweep DepletingDiode(double noise, std::mt19937_64& random) {
    // The distribution is new in each call while the generator is the caller's, so successive
    // sweeps drawn from one generator get different noise.
    std::normal_distribution<double> scatter(0, noise);
    return Drawn(-250, 0, 250, [&](double v) {
        // The clamp makes the plateau: at -30 V this is 5e19 · 30.6 = 1.53e21, and from -85 V down
        // it stays at 5e19 · 85.6 = 4.28e21.
        const double inverseSquare = 5e19 * (0.6 - std::max(v, kKnee));
        const double c = (1 + scatter(random)) / std::sqrt(inverseSquare);
        // Drawn takes 1/C² and turns it back into C, so the scatter is put on C first and then
        // inverted; the same scatter put straight on 1/C² would give only about half as much on C.
        return 1 / (c * c);
    });
}

// Without `ranges` both lines' ranges are left to FullDepletion, which reports the ones it used in
// `rising.range` and `plateau.range`.
scv::TFullDepletion Knee(const Sweep& sweep, const scv::TDepletionRanges& ranges = {}) {
    return scv::FullDepletion(sweep.voltage, sweep.capacitance, kPermittivity, kArea,
                              TConvention::Device, TCarrier::N, ranges);
}

TEST(FullDepletion, AnExactKneeIsFoundWithItsPlateauAndThickness) {
    std::mt19937_64 random(1);
    const Sweep sweep = DepletingDiode(0, random);
    const scv::TFullDepletion knee = Knee(sweep);
    EXPECT_NEAR(knee.voltage, kKnee, 1e-6);
    // 1/√(4.28e21) is about 1.53e-11 F, which makes the expected thickness about 1.72e-4 m.
    const double plateau = 1 / std::sqrt(5e19 * (0.6 - kKnee));
    EXPECT_LT(RelativeError(knee.plateauCapacitance, plateau), 1e-9);
    EXPECT_LT(
        RelativeError(knee.thickness, kPermittivity * scv::VacuumPermittivity * kArea / plateau),
        1e-9);
    EXPECT_GT(knee.rising.range.from, kKnee);
    EXPECT_LT(knee.plateau.range.to, kKnee);
}

TEST(FullDepletion, GivenRangesAreUsedAndASweepWithoutAPlateauSaysSo) {
    std::mt19937_64 random(2);
    const Sweep sweep = DepletingDiode(0, random);
    // The rising range comes first, the plateau second. Neither reaches the knee, so -85 V can
    // only come from extending the two lines until they cross.
    const scv::TFullDepletion knee =
        Knee(sweep, {scv::TFitRange{-60, -30}, scv::TFitRange{-200, -120}});
    EXPECT_EQ(knee.rising.range.from, -60);
    EXPECT_EQ(knee.plateau.range.to, -120);
    EXPECT_NEAR(knee.voltage, kKnee, 1e-6);
    const Sweep rising = Drawn(-5, 0, 50, [](double v) { return 1e20 * (0.6 - v); });
    EXPECT_EQ(FailureOf([&] { Knee(rising); }),
              "完全空乏の平坦部がありません（C が一定になる範囲が見つかりません）");
    // Both ranges lie on the plateau, so both lines are flat at 4.28e21 and give no crossing
    // within the sweep.
    EXPECT_EQ(FailureOf([&] {
                  Knee(sweep, {scv::TFitRange{-200, -120}, scv::TFitRange{-110, -90}});
              }),
              "立ち上がりと平坦部の直線が測定の範囲で交わりません");
}

// A knee the analyst would draw the same way whichever ranges are chosen raises no doubt; a
// capacitance that creeps into its plateau, and a plateau range over which C still falls, do.
TEST(FullDepletion, DoubtfulKneesAreWarnedOf) {
    std::mt19937_64 random(4);
    const Sweep sharp = DepletingDiode(0, random);
    const scv::TFullDepletion exact = Knee(sharp);
    // The message is evaluated only when the check fails, so `front()` is never called on an empty
    // list.
    EXPECT_TRUE(exact.warnings.empty()) << exact.warnings.front();
    ASSERT_TRUE(exact.spread);
    EXPECT_LE(exact.spread->from, exact.voltage);
    EXPECT_GE(exact.spread->to, exact.voltage);
    // Without noise, any part of either straight line extends to the same crossing, so the choice
    // of ranges moves the knee by rounding only.
    EXPECT_LT(exact.spread->to - exact.spread->from, 1e-6);
    EXPECT_GT(exact.spreadChoices, 1u);  // the halves of each line, and the other rises

    // 1/C² bends over 40 V into its plateau instead of at once.
    constexpr double kBend = 40;
    const Sweep creeping = Drawn(-250, 0, 250, [](double v) {
        const double x = 0.6 - v;
        const double full = 0.6 - kKnee;
        return 5e19 * (x + full - std::sqrt((x - full) * (x - full) + kBend * kBend)) / 2;
    });
    const scv::TFullDepletion crept = Knee(creeping);
    ASSERT_FALSE(crept.warnings.empty());
    EXPECT_NE(crept.warnings.front().find("クリープ"), std::string::npos) << crept.warnings.front();

    // Between -50 V and -80 V, 1/C² still climbs from 2.53e21 to 4.03e21. The lines do cross, so
    // this gives a result with a warning instead of a failure.
    const scv::TFullDepletion falling =
        Knee(sharp, {scv::TFitRange{-40, -5}, scv::TFitRange{-80, -50}});
    ASSERT_FALSE(falling.warnings.empty());
    EXPECT_NE(falling.warnings.front().find("平坦部ではありません"), std::string::npos)
        << falling.warnings.front();
}

// The standard errors of V_fd, C_p and d are their scatter over noisy measurements, within 10 %.
TEST(FullDepletion, TheErrorsAreTheScatterOverNoisySweeps) {
    std::mt19937_64 random(3);
    // A standard deviation estimated from 800 normal values is itself uncertain by about 1/√1598 =
    // 2.5 %, well inside the 10 % allowed; far fewer runs would make the check fail by chance.
    constexpr int kRuns = 800;
    std::vector<std::vector<double>> values(3);
    std::vector<double> reported(3, 0);
    for (int run = 0; run < kRuns; ++run) {
        const scv::TFullDepletion knee = Knee(DepletingDiode(2e-3, random));
        // `found`, `errors` and `names` share the index k, so their order must stay the same.
        const double found[3] = {knee.voltage, knee.plateauCapacitance, knee.thickness};
        const double errors[3] = {knee.voltageError, knee.plateauCapacitanceError,
                                  knee.thicknessError};
        for (std::size_t k = 0; k < 3; ++k) {
            values[k].push_back(found[k]);
            reported[k] += errors[k] / kRuns;
        }
    }
    const char* names[] = {"V_fd", "C_p", "d"};
    for (std::size_t k = 0; k < 3; ++k) {
        double mean = 0;
        for (const double v : values[k]) {
            mean += v / kRuns;
        }
        double variance = 0;
        for (const double v : values[k]) {
            // Divided by kRuns - 1 because the mean comes from the same values; it must be
            // complete before this second pass.
            variance += (v - mean) * (v - mean) / (kRuns - 1);
        }
        // The average reported error is held against the observed scatter, so errors that are too
        // small fail as well as those too large.
        EXPECT_LT(RelativeError(reported[k], std::sqrt(variance)), 0.1)
            << names[k] << ": " << reported[k] << " against " << std::sqrt(variance);
    }
}

}  // namespace
