// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/junction_sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/exceptions.h"
#include "model/fpu_environment.h"
#include "model/math_error.h"

namespace {

// Checks ComputeSweep against known points bit for bit, and checks what happens when its
// arithmetic fails. The fixture prepares the FPU, replaces the math-error box with a counter and
// collects the delivered points. A division fault or an overflow ends the sweep with an
// EMathError, whereas the root of a negative number is reported and the sweep goes on with a NaN
// point. This input gives donor density, relative permittivity, diffusion potential and electrode
// area, in that order.
const scv::TJunctionInput kSample{1e15, 10, 0.6, 1e-6};

// Runs sweeps with the math-error reports counted instead of shown.
class JunctionSweepTest : public ::testing::Test {
protected:
    // The FPU environment has to be in place before a sweep: the expected bits depend on extended
    // precision, and a flag left from earlier work could be taken for a fault of the sweep.
    void SetUp() override {
        scv::EstablishFpuEnvironment();
        previousPresenter_ =
            scv::InstallMathErrorPresenter([this](const std::string& text, const std::string&) {
                EXPECT_EQ(text, "sqrt: DOMAIN error");
                ++reports_;
                // Holds how many points had been delivered when the report came, which equals the
                // index of the point being computed.
                reportsBeforePoint_.push_back(points_.size());
            });
    }
    // The installed presenter captures this fixture, so it must be gone before the fixture is
    // destroyed.
    void TearDown() override { scv::InstallMathErrorPresenter(previousPresenter_); }

    // Appends to points_ without clearing it; a test that sweeps more than once has to clear it in
    // between.
    void Sweep(const scv::TJunctionInput& input) {
        scv::ComputeSweep(input, [this](const scv::TSweepPoint& p) { points_.push_back(p); });
    }

    std::vector<scv::TSweepPoint> points_;
    int reports_ = 0;
    std::vector<std::size_t> reportsBeforePoint_;

private:
    scv::TMathErrorPresenter previousPresenter_;
};

// Compares with ==, so the expected values need enough digits to name one double exactly, and a
// NaN would fail.
void ExpectPoint(const scv::TSweepPoint& p, double v, double c, double i) {
    EXPECT_EQ(p.Voltage, v);
    EXPECT_EQ(p.Capacitance, c);
    EXPECT_EQ(p.InverseSquare, i);
}

TEST_F(JunctionSweepTest, SampleInputGivesTheKnownPointsBitForBit) {
    Sweep(kSample);
    // Fifty steps of 0.1 V from -5 V give 51 points. Since 0.1 has no exact double, the last bias
    // is about -1.03e-15 instead of 0.
    ASSERT_EQ(points_.size(), 51u);
    ExpectPoint(points_[0], -5.0, 3.545621041711673e-14, 7.954545454545456e+26);
    ExpectPoint(points_[1], -4.9, 3.577708763999663e-14, 7.812500000000002e+26);
    ExpectPoint(points_[50], -1.0269562977782698e-15, 1.0832051206181271e-13,
                8.522727272727287e+25);
    EXPECT_EQ(reports_, 0);
}

TEST_F(JunctionSweepTest, BiasIsAdvancedByRepeatedAdditionTheSameWayForEveryInput) {
    Sweep(kSample);
    const auto sample = points_;
    points_.clear();
    Sweep({3e21, 11.9, 0.8, 2e-7});
    ASSERT_EQ(points_.size(), sample.size());
    for (std::size_t i = 0; i < points_.size(); ++i) {
        EXPECT_EQ(points_[i].Voltage, sample[i].Voltage) << i;
    }
    // Computing -5 + 2 * 0.1 directly could give -4.8; these digits hold the accumulated rounding
    // in place.
    EXPECT_EQ(sample[2].Voltage, -4.800000000000001);
    EXPECT_EQ(sample[49].Voltage, -0.10000000000000103);
    EXPECT_LT(sample[50].Voltage, 0.0);
}

TEST_F(JunctionSweepTest, ExtendedEvaluationDiffersFromPlainDoubleWhereItShould) {
    Sweep(kSample);
    int differing = 0;
    for (const auto& p : points_) {
        // The same formula evaluated in double throughout.
        const double n = kSample.DonorDensity * kSample.RelativePermittivity *
                         scv::ElementaryCharge * scv::VacuumPermittivity;
        const double c =
            std::sqrt(n / ((kSample.DiffusionPotential - p.Voltage) * 2)) * kSample.ElectrodeArea;
        const double i = 1 / (c * c);
        // Counts a point once even if both its values differ.
        differing += (c != p.Capacitance || i != p.InverseSquare) ? 1 : 0;
    }
    // The two ways agree at the other 23 points. A count of 0 would mean that the sweep no longer
    // gains anything from extended precision.
    EXPECT_EQ(differing, 28);
}

// A fault comes from the step that computes it, so delivered is also the index of the failing
// step. The potential -4.800000000000001 equals the third bias exactly, which makes V_d - V zero
// after two points. With no donors the radicand is 0, so C is 0 and 1/C² divides by zero; with V_d
// at the bias as well, it is 0/0. An area of 1e-150 gives C² near 1e-315, whose inverse exceeds a
// double.
TEST_F(JunctionSweepTest, FaultsEndTheSweepAtTheFailingStepAfterEarlierPoints) {
    const struct {
        const char* name;
        scv::TJunctionInput input;
        std::size_t delivered;
        const char* message;
    } cases[] = {
        {"V_d at the first bias", {1e15, 10, -5, 1e-6}, 0, "0 による浮動小数点数除算"},
        {"V_d at the third bias",
         {1e15, 10, -4.800000000000001, 1e-6},
         2,
         "0 による浮動小数点数除算"},
        {"0/0", {0, 10, -5, 1e-6}, 0, "不正な浮動小数点数演算命令"},
        {"zero donor density", {0, 10, 0.6, 1e-6}, 0, "0 による浮動小数点数除算"},
        {"zero permittivity", {1e15, 0, 0.6, 1e-6}, 0, "0 による浮動小数点数除算"},
        {"zero area", {1e15, 10, 0.6, 0}, 0, "0 による浮動小数点数除算"},
        {"1/C² beyond doubles", {1e15, 10, 0.6, 1e-150}, 0, "浮動小数点数のオーバーフロー"},
        {"radicand beyond doubles", {1e308, 1e308, 0.6, 1e-6}, 0, "浮動小数点数のオーバーフロー"},
    };
    for (const auto& c : cases) {
        points_.clear();
        try {
            Sweep(c.input);
            ADD_FAILURE() << c.name << ": no fault";
        } catch (const scv::EMathError& error) {
            EXPECT_EQ(error.Message(), c.message) << c.name;
        }
        EXPECT_EQ(points_.size(), c.delivered) << c.name;
    }
    // The next sweep computes normally.
    points_.clear();
    // A full sweep here shows that none of the eight faults left a flag behind to stop later work.
    Sweep(kSample);
    EXPECT_EQ(points_.size(), 51u);
}

TEST_F(JunctionSweepTest, NegativeRadicandGivesOneReportAndANaNPointPerStep) {
    Sweep({1e15, 10, -1, 1e-6});
    ASSERT_EQ(points_.size(), 51u);
    for (std::size_t i = 0; i < 41; ++i) {
        EXPECT_TRUE(std::isfinite(points_[i].Capacitance)) << i;
    }
    // This bias is still just below V_d = -1, so the difference is about 9e-16 and the root is
    // real. The next one, near -0.9, makes it negative, hence ten reports for steps 41 to 50.
    EXPECT_EQ(points_[40].Voltage, -1.0000000000000009);
    for (std::size_t i = 41; i < 51; ++i) {
        EXPECT_TRUE(std::isnan(points_[i].Capacitance)) << i;
        EXPECT_TRUE(std::isnan(points_[i].InverseSquare)) << i;
    }
    EXPECT_EQ(reports_, 10);
    // Each report comes before its own point is delivered.
    EXPECT_EQ(reportsBeforePoint_.front(), 41u);
    EXPECT_EQ(reportsBeforePoint_.back(), 50u);
}

TEST_F(JunctionSweepTest, TinyRadicandBecomesSubnormalWithoutAReport) {
    // N_D·ε_s·q·ε₀/((V_d − V)·2) is about 1.3e-320 at the first step: a subnormal double.
    Sweep({1e-289, 1, 0.6, 1e150});
    ASSERT_EQ(points_.size(), 51u);
    EXPECT_GT(points_[0].Capacitance, 0.0);
    // The area of 1e150 lifts C to about 1.1e-10, so C² does not vanish and 1/C² is near 8e19.
    EXPECT_TRUE(std::isfinite(points_[0].InverseSquare));
    EXPECT_EQ(reports_, 0);
}

TEST_F(JunctionSweepTest, AnExceptionFromTheDeliveryStopsTheSweep) {
    int calls = 0;
    EXPECT_THROW(scv::ComputeSweep(kSample,
                                   [&](const scv::TSweepPoint&) {
                                       if (++calls == 3) {
                                           throw std::runtime_error("stop");
                                       }
                                   }),
                 std::runtime_error);
    // The exception passes through ComputeSweep with its own type, and no fourth point is
    // delivered.
    EXPECT_EQ(calls, 3);
}

}  // namespace
