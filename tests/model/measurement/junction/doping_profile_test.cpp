// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/junction/doping_profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "model/junction_sweep.h"
#include "tests/model/measurement/computed_sweep.h"
#include "tests/support/failure_of.h"

namespace {

scv::TDopingProfile Profile(const Sweep& sweep, double permittivity, double area,
                            std::size_t window = scv::kDefaultProfileWindow,
                            std::optional<scv::TFitRange> range = std::nullopt, int sign = -1) {
    return scv::DopingProfile(sweep.voltage, sweep.capacitance, permittivity, area, sign, window,
                              range);
}

// The mean step between neighbouring points' log N: how rough a profile is.
double Roughness(const scv::TDopingProfile& profile) {
    double sum = 0;
    for (std::size_t i = 1; i < profile.points.size(); ++i) {
        sum += std::fabs(std::log(profile.points[i].doping / profile.points[i - 1].doping));
    }
    return sum / static_cast<double>(profile.points.size() - 1);
}

TEST(DopingProfile, IsTheDonorDensityAtEveryPointOfAnIdealSweepWhateverTheWindow) {
    for (const std::size_t window : {std::size_t{3}, std::size_t{5}, std::size_t{9}}) {
        for (const scv::TJunctionInput& in : RandomJunctions(100)) {
            const Sweep sweep = Computed(in);
            const auto profile = Profile(sweep, in.RelativePermittivity, in.ElectrodeArea, window);
            ASSERT_EQ(profile.points.size(), 51 - (window - 1));
            EXPECT_TRUE(profile.wrongSign.empty());
            for (std::size_t i = 0; i < profile.points.size(); ++i) {
                const std::size_t k = i + window / 2;
                EXPECT_LT(RelativeError(profile.points[i].doping, in.DonorDensity), 1e-9) << i;
                EXPECT_EQ(profile.points[i].voltage, sweep.voltage[k]);
                EXPECT_EQ(profile.points[i].depth, in.RelativePermittivity *
                                                       scv::VacuumPermittivity * in.ElectrodeArea /
                                                       sweep.capacitance[k]);
            }
        }
    }
}

// The default window at least halves the roughness of the three-point derivative on a sweep
// with measurement noise.
TEST(DopingProfile, TheDefaultWindowSmoothsANoisySweep) {
    std::mt19937_64 random(5);
    std::normal_distribution<double> noise(0, 2e-4);
    const Sweep sweep =
        Drawn(-5, 0, 200, [&](double v) { return 1e16 * (0.7 - v) * (1 + noise(random)); });
    const double central = Roughness(Profile(sweep, 11.7, 1e-6, 3));
    const double windowed = Roughness(Profile(sweep, 11.7, 1e-6));
    EXPECT_LT(windowed, central / 2) << central << " " << windowed;
}

TEST(DopingProfile, PointsWhoseSlopeHasTheWrongSignAreCountedNotShown) {
    // Falling 1/C² up to 0 V, rising after it: the rising part is no doping.
    const Sweep sweep = Drawn(-2, 1, 30, [](double v) { return 1e16 * (1 + std::fabs(v)); });
    const auto profile = Profile(sweep, 11.7, 1e-6);
    EXPECT_GT(profile.wrongSign.size(), 5u);
    for (const auto& point : profile.points) {
        EXPECT_LE(point.voltage, 0.1);
    }
    // The same sweep as an n-type electrode's potential: the rising part is its depletion.
    const auto electrochemical = Profile(sweep, 11.7, 1e-6, 5, std::nullopt, 1);
    for (const auto& point : electrochemical.points) {
        EXPECT_GE(point.voltage, -0.1);
    }
}

// Steps so fine that the noise outweighs each window's change of 1/C²: the profile is noise
// where the fit finds its line, and says so; a wide enough window, or a profile whose wrong
// slopes lie outside the fit range, does not.
TEST(DopingProfile, ANoiseDecidedProfileIsWarnedOf) {
    std::mt19937_64 random(7);
    std::normal_distribution<double> noise(0, 1e-3);
    const Sweep fine =
        Drawn(-5, 0, 20000, [&](double v) { return 1e16 * (0.7 - v) * (1 + noise(random)); });
    const scv::TFitRange whole{-5, 0};
    const auto noisy = Profile(fine, 11.7, 1e-6);
    const auto warning = scv::NoisyProfileWarning(noisy, whole, scv::kDefaultProfileWindow);
    ASSERT_TRUE(warning.has_value());
    const std::string text = warning->Worded(scv::RemedyName);
    EXPECT_NE(text.find("N(W) の窓（5 点）を広げてください（分布の微分の窓）"), std::string::npos)
        << text;
    EXPECT_FALSE(scv::NoisyProfileWarning(Profile(fine, 11.7, 1e-6, 101), whole, 101));
    // Wrong slopes beyond the depletion region (the rising side) are no noise of the fit range.
    const Sweep vee = Drawn(-2, 1, 30, [](double v) { return 1e16 * (1 + std::fabs(v)); });
    const auto profile = Profile(vee, 11.7, 1e-6);
    ASSERT_FALSE(profile.wrongSign.empty());
    EXPECT_FALSE(scv::NoisyProfileWarning(profile, scv::TFitRange{-2, 0}, 5));
    EXPECT_TRUE(scv::NoisyProfileWarning(profile, scv::TFitRange{-2, 1}, 5));
}

// Every point within the range gets a row, its window taking the points beyond the range;
// only the sweep's own ends lack the neighbours a window needs.
TEST(DopingProfile, EveryPointWithinTheRangeGetsARow) {
    const Sweep sweep = Computed({1e21, 10, 0.6, 1e-6});
    const auto inside = Profile(sweep, 10, 1e-6, 5, scv::TFitRange{-2.05, -0.95});
    ASSERT_EQ(inside.points.size(), 11u);
    EXPECT_NEAR(inside.points.front().voltage, -2, 1e-9);
    EXPECT_NEAR(inside.points.back().voltage, -1, 1e-9);
    for (const scv::TProfilePoint& point : inside.points) {
        EXPECT_LT(std::fabs(point.doping / 1e21 - 1), 1e-9);
        EXPECT_LT(point.dopingError, 1e-6 * point.doping);  // a straight 1/C²: no scatter
    }
    const auto atTheEnd = Profile(sweep, 10, 1e-6, 5, scv::TFitRange{-0.45, 0});
    ASSERT_FALSE(atTheEnd.points.empty());
    EXPECT_NEAR(atTheEnd.points.back().voltage, sweep.voltage[sweep.voltage.size() - 3], 1e-9);
}

TEST(DopingProfile, FailuresSayWhatIsWrong) {
    const Sweep sweep = Computed({1e21, 10, 0.6, 1e-6});
    const Sweep two = {{-1, 0}, {1e-12, 2e-12}};
    const Sweep tiny = Drawn(-1, 0, 10, [](double v) { return 1e-300 * (1 - v); });
    EXPECT_EQ(FailureOf([&] { Profile(sweep, -1, 1e-6); }), "比誘電率は正の数でなければなりません");
    EXPECT_EQ(FailureOf([&] { Profile(sweep, 10, 1e-6, 4); }),
              "分布の窓は 3 以上 101 以下の奇数でなければなりません（4）");
    EXPECT_EQ(FailureOf([&] { Profile(two, 10, 1e-6); }),
              "分布を求めるには 5 点以上が要ります（2 点）");
    EXPECT_EQ(FailureOf([&] {
                  Profile(sweep, 10, 1e-6, 5, scv::TFitRange{1, 2});
              }),
              "分布を求めるには 5 点以上が要ります（0 点）");
    EXPECT_EQ(
        FailureOf([&] { Profile(tiny, 1e300, 1e300); }).rfind("分布の値が有限の数になりません", 0),
        0u);
}

}  // namespace
