/*
 * Holds the straight-line fit of 1/C² against V, the doping profile and the automatic fit range to
 * curves whose answers are known beforehand. Random junctions go through ComputeSweep, and the fit
 * and the profile must give back the numbers each sweep was made from, so agreement shows that one
 * calculation undoes the other. Curves built by hand from a chosen 1/C² supply what such a sweep
 * lacks: scatter, a forward bend, and input that must be refused.
 */
#include "model/measurement/mott_schottky_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "model/exceptions.h"
#include "model/junction_sweep.h"
#include "tests/support/failure_of.h"

namespace {

// The two vectors run in parallel: index i is one bias point in both, so they must grow together.
struct Sweep {
    std::vector<double> voltage;
    std::vector<double> capacitance;
};

Sweep Computed(const scv::TJunctionInput& input) {
    Sweep sweep;
    scv::ComputeSweep(input, [&](const scv::TSweepPoint& point) {
        sweep.voltage.push_back(point.Voltage);
        sweep.capacitance.push_back(point.Capacitance);
    });
    return sweep;
}

// Divides by the expected value, which must not be zero. A wrong sign is not forgiven: 0.7 against
// −0.7 gives an error of 2.
double RelativeError(double value, double expected) {
    return std::fabs(value - expected) / std::fabs(expected);
}

// Random junctions over the ranges a user types, from one fixed seed.
std::vector<scv::TJunctionInput> RandomJunctions(int count) {
    // The seed repeats the same junctions on every run with one standard library; the
    // distributions' algorithms are left to the implementation, so another library may draw
    // others.
    std::mt19937_64 random(20261215);
    // Drawing the exponent evenly gives each decade the same weight; drawing the density itself
    // would put about nine values in ten into the top decade.
    std::uniform_real_distribution<double> exponent(20, 26);  // N_D: 1e20 ... 1e26 m^-3
    std::uniform_real_distribution<double> permittivity(3, 16);
    std::uniform_real_distribution<double> potential(0.05, 2);
    std::uniform_real_distribution<double> areaExponent(-9, -3);  // S: 1e-9 ... 1e-3 m^2
    std::vector<scv::TJunctionInput> inputs;
    for (int i = 0; i < count; ++i) {
        // A braced list is evaluated left to right, which fixes the order of the four draws. As
        // arguments of a function call their order would be unspecified, and the junctions with
        // it.
        inputs.push_back({std::pow(10.0, exponent(random)), permittivity(random), potential(random),
                          std::pow(10.0, areaExponent(random))});
    }
    return inputs;
}

TEST(MottSchottkyFit, RecoversTheJunctionOfEveryComputedSweep) {
    for (const scv::TJunctionInput& in : RandomJunctions(200)) {
        const Sweep sweep = Computed(in);
        const scv::TMottSchottkyFit fit = scv::FitMottSchottky(
            sweep.voltage, sweep.capacitance, in.RelativePermittivity, in.ElectrodeArea);
        SCOPED_TRACE(::testing::Message()
                     << "N_D " << in.DonorDensity << ", V_d " << in.DiffusionPotential);
        EXPECT_LT(RelativeError(fit.donorDensity, in.DonorDensity), 1e-9);
        EXPECT_LT(RelativeError(fit.diffusionPotential, in.DiffusionPotential), 1e-9);
        // No range is passed here, so the whole sweep of 51 points must enter the fit.
        EXPECT_EQ(fit.points, 51u);
        EXPECT_FALSE(fit.positiveSlope);
        EXPECT_GT(fit.rSquared, 1 - 1e-12);
        // The points lie on a line but for rounding, so the error estimated from their scatter
        // must all but vanish too.
        EXPECT_LT(fit.donorDensityError, 1e-9 * fit.donorDensity);
    }
}

TEST(MottSchottkyFit, TheProfileIsTheDonorDensityAtEveryInteriorPoint) {
    for (const scv::TJunctionInput& in : RandomJunctions(200)) {
        const Sweep sweep = Computed(in);
        const auto profile = scv::DopingProfile(sweep.voltage, sweep.capacitance,
                                                in.RelativePermittivity, in.ElectrodeArea);
        // The profile has no value at either end of the sweep, hence 51 − 2. Its entry i belongs
        // to sweep point i + 1, and the assertion keeps that index within the sweep.
        ASSERT_EQ(profile.size(), 49u);
        for (std::size_t i = 0; i < profile.size(); ++i) {
            EXPECT_LT(RelativeError(profile[i].doping, in.DonorDensity), 1e-9) << i;
            const double width = in.RelativePermittivity * scv::VacuumPermittivity *
                                 in.ElectrodeArea / sweep.capacitance[i + 1];
            // Compared bit for bit, so regrouping the factors of the width, here or in the
            // profile, may fail this by a rounding.
            EXPECT_EQ(profile[i].depth, width);
        }
    }
}

TEST(MottSchottkyFit, APositiveSlopeGivesTheSameDopingAndSaysSo) {
    const scv::TJunctionInput in{1e21, 11.7, 0.7, 1e-6};
    Sweep flipped = Computed(in);
    // Mirroring the voltage axis reverses the slope and moves the intercept to the other side of
    // zero: the doping stays, while the diffusion potential comes back as −0.7.
    for (double& v : flipped.voltage) {
        v = -v;  // reverse bias written as positive magnitudes
    }
    const auto fit = scv::FitMottSchottky(flipped.voltage, flipped.capacitance, 11.7, 1e-6);
    EXPECT_TRUE(fit.positiveSlope);
    EXPECT_LT(RelativeError(fit.donorDensity, in.DonorDensity), 1e-9);
    EXPECT_LT(RelativeError(fit.diffusionPotential, -in.DiffusionPotential), 1e-9);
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
    // Of the points 0, −1 … −10 this keeps −6 to −2, the upper limit included. The range reported
    // is that of the points used, hence −6 and not −6.5.
    const auto fit = scv::FitMottSchottky(voltage, capacitance, 1, 1, scv::TFitRange{-6.5, -2});
    EXPECT_EQ(fit.points, 5u);
    EXPECT_EQ(fit.range.from, -6);
    EXPECT_EQ(fit.range.to, -2);
    // The scatter over these five points is symmetric about −4, so an unweighted line keeps the
    // slope −2; its R² is 1 − 0.048/40.048, about 0.9988.
    EXPECT_NEAR(fit.slope, -2, 0.05);
    EXPECT_GT(fit.donorDensityError, 0);
    EXPECT_GT(fit.diffusionPotentialError, 0);
    EXPECT_LT(fit.rSquared, 1);
    EXPECT_GT(fit.rSquared, 0.99);
}

TEST(MottSchottkyFit, FailuresSayWhatIsWrong) {
    const std::vector<double> v = {-3, -2, -1, 0};
    const std::vector<double> c = {1e-12, 2e-12, 3e-12, 4e-12};
    const std::vector<double> flat = {2e-12, 2e-12, 2e-12, 2e-12};
    EXPECT_EQ(FailureOf([&] { scv::FitMottSchottky(v, c, 0, 1e-6); }),
              "比誘電率は正の数でなければなりません");
    EXPECT_EQ(FailureOf([&] { scv::FitMottSchottky(v, c, 10, -1); }),
              "電極面積は正の数でなければなりません");
    EXPECT_EQ(FailureOf([&] {
                  scv::FitMottSchottky(v, c, 10, 1e-6, scv::TFitRange{-1, 0});
              }),
              "範囲内の点が 2 点しかありません（直線の当てはめには 3 点以上が要ります）");
    EXPECT_EQ(FailureOf([&] { scv::FitMottSchottky(v, flat, 10, 1e-6); }),
              "1/C² の傾きが 0 です: ドナー密度を求められません");
    // With a single voltage no slope exists. Only the fact of a failure is required here, not its
    // wording.
    const std::vector<double> sameVoltage = {-1, -1, -1, -1};
    EXPECT_NE(FailureOf([&] { scv::FitMottSchottky(sameVoltage, c, 10, 1e-6); }), "(no failure)");
    EXPECT_EQ(FailureOf([&] { scv::DopingProfile(v, c, -1, 1e-6); }),
              "比誘電率は正の数でなければなりません");
}

TEST(MottSchottkyFit, TheAutomaticRangeLeavesOutTheCurvedForwardPart) {
    // A straight reverse part from -3 V to 0 V, then 1/C² bending down in forward bias.
    std::vector<double> voltage;
    std::vector<double> capacitance;
    for (int i = -30; i <= 8; ++i) {
        const double v = i * 0.1;
        // Both branches meet at 0.8e20 at 0 V, but the slope jumps from −1e20 to −4.8e20 per volt:
        // at 0.1 V the curve is near 0.44e20 where the line would give 0.7e20.
        const double inverseSquare = v <= 0 ? 1e20 * (0.8 - v) : 1e20 * 0.8 * std::exp(-6 * v);
        voltage.push_back(v);
        capacitance.push_back(1 / std::sqrt(inverseSquare));
    }
    const scv::TFitRange range = scv::AutomaticFitRange(voltage, capacitance);
    EXPECT_DOUBLE_EQ(range.from, -3.0);
    // On the 0.1 V grid these limits admit an end at 0 V or 0.1 V: one bent point may slip in, and
    // no straight one may be lost.
    EXPECT_GE(range.to, -0.05);
    EXPECT_LE(range.to, 0.15);
    const auto fit = scv::FitMottSchottky(voltage, capacitance, 1, 1, range);
    EXPECT_GE(fit.rSquared, scv::kAutomaticMinimumRSquared);

    // A sweep with no straight window takes the best one.
    const std::vector<double> v = {0, 1, 2, 3, 4, 5};
    const std::vector<double> c = {1, 0.2, 1, 0.2, 1, 0.2};
    // 1/C² jumps between 1 and 25 here. Which window wins is left open; an ordered range must come
    // back instead of a failure.
    const scv::TFitRange best = scv::AutomaticFitRange(v, c);
    EXPECT_LE(best.from, best.to);
}

}  // namespace
