// SPDX-License-Identifier: GPL-3.0-or-later
// MOS capacitors whose every quantity is known (ideal_mos.h): the oxide, the doping, the flat
// band and the threshold of exact high-frequency curves; the series resistance, the interface
// traps and the hysteresis added to them; and what is warned of where a curve cannot say.
#include "model/measurement/mos/mos_capacitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/measurement/mos/mos_shape.h"
#include "model/measurement/reading/remedied_text.h"
#include "tests/model/measurement/computed_sweep.h"
#include "tests/model/measurement/mos/ideal_mos.h"
#include "tests/support/failure_of.h"

namespace {

using scv::TCarrier;

scv::TMosConditions ConditionsOf(const TIdealMos& mos, double frequency) {
    scv::TMosConditions conditions;
    conditions.permittivity = mos.permittivity;
    conditions.area = mos.area;
    conditions.oxidePermittivity = mos.oxidePermittivity;
    conditions.temperature = mos.temperature;
    conditions.frequency = frequency;
    conditions.material = scv::FindMaterial("Si");
    return conditions;
}

scv::TMosAnalysis Analyse(const TMosPoints& points, const scv::TMosConditions& conditions) {
    return scv::AnalyseMos(points.voltage, points.capacitance, points.conductance, conditions);
}

double OxideCapacitance(const TIdealMos& mos) {
    return ideal_mos::OxidePerArea(mos) * mos.area;
}

// The gate voltage where the surface potential reaches 2ψ_B: where inversion begins.
double ExactThreshold(const TIdealMos& mos) {
    const double mirror = mos.substrate == TCarrier::N ? -1 : 1;
    const double strong = 2 * ideal_mos::Thermal(mos) * std::log(mos.density / mos.intrinsic);
    return mirror * ideal_mos::GateVoltage(mos, strong, mirror * mos.flatBand);
}

bool HasWarning(const scv::TMosAnalysis& analysis, const std::string& part) {
    for (const std::string& warning : analysis.warnings) {
        if (warning.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// What the analysis recovers from an exact curve, swept 3 V or more into accumulation and
// inversion: C_ox and t_ox within 0.5 % (the accumulation layer's own capacitance taken off),
// N within 1 %, V_FB within 2 mV and V_T within 5 mV; N from C_min within 15 %, low, as the
// surface potential climbs past 2ψ_B + 6 kT/q deep in inversion.
TEST(MosCapacitor, TheQuantitiesOfAnExactHighFrequencyCurveComeBack) {
    TIdealMos n;
    n.substrate = TCarrier::N;
    n.density = 5e21;
    n.oxideThickness = 20e-9;
    n.flatBand = 0.3;
    TIdealMos thin;
    thin.density = 1e23;
    thin.oxideThickness = 5e-9;
    thin.flatBand = -0.2;
    for (const TIdealMos& mos : {TIdealMos{}, n, thin}) {
        SCOPED_TRACE(std::to_string(mos.density) + " m^-3, " + std::to_string(mos.oxideThickness) +
                     " m");
        const scv::TMosAnalysis analysis =
            Analyse(IdealMosSweep(mos, -4, 4, 800, 1e6), ConditionsOf(mos, 1e6));
        EXPECT_EQ(analysis.substrate, mos.substrate);
        EXPECT_TRUE(analysis.substrateFromCurve);
        EXPECT_LT(RelativeError(analysis.oxideCapacitance, OxideCapacitance(mos)), 5e-3);
        EXPECT_LT(RelativeError(analysis.oxideThickness, mos.oxideThickness), 5e-3);
        EXPECT_LT(RelativeError(analysis.doping.density, mos.density), 1e-2);
        ASSERT_TRUE(analysis.flatBandVoltage.has_value()) << analysis.flatBandFailure;
        EXPECT_NEAR(*analysis.flatBandVoltage, mos.flatBand, 2e-3);
        ASSERT_TRUE(analysis.thresholdVoltage.has_value()) << analysis.thresholdFailure;
        EXPECT_NEAR(*analysis.thresholdVoltage, ExactThreshold(mos), 5e-3);
        ASSERT_TRUE(analysis.dopingFromMinimum.has_value());
        EXPECT_LT(*analysis.dopingFromMinimum, mos.density);
        EXPECT_GT(*analysis.dopingFromMinimum, 0.85 * mos.density);
        EXPECT_FALSE(HasWarning(analysis, "C_min から求めた N"));
        EXPECT_FALSE(HasWarning(analysis, "低周波"));
        EXPECT_FALSE(HasWarning(analysis, "平坦部"));
    }
}

// A resistance in series: found from the accumulation's C and G, taken out of every point, and
// the quantities come back as without it.
TEST(MosCapacitor, ASeriesResistanceIsFoundAndTakenOut) {
    TIdealMos mos;
    mos.seriesResistance = 1000;
    const scv::TMosAnalysis analysis =
        Analyse(IdealMosSweep(mos, -4, 4, 800, 1e6), ConditionsOf(mos, 1e6));
    ASSERT_TRUE(analysis.seriesResistance.has_value());
    EXPECT_LT(RelativeError(*analysis.seriesResistance, 1000), 1e-3);
    EXPECT_LT(RelativeError(analysis.oxideCapacitance, OxideCapacitance(mos)), 5e-3);
    EXPECT_LT(RelativeError(analysis.doping.density, mos.density), 1e-2);
    ASSERT_TRUE(analysis.flatBandVoltage.has_value());
    EXPECT_NEAR(*analysis.flatBandVoltage, mos.flatBand, 2e-3);
    // Without the conductances there is nothing to take it out with, and the note says so.
    const TMosPoints points = IdealMosSweep(mos, -4, 4, 800, 1e6);
    const scv::TMosAnalysis blind =
        scv::AnalyseMos(points.voltage, points.capacitance, {}, ConditionsOf(mos, 1e6));
    EXPECT_FALSE(blind.seriesResistance.has_value());
    EXPECT_EQ(blind.notes.at(1), "直列抵抗は補正していません（G の列がありません）");
    EXPECT_GT(RelativeError(blind.oxideCapacitance, OxideCapacitance(mos)), 0.01);
}

// Traps of one time constant at each energy, D_it = 1e15 m⁻²·eV⁻¹, τ = τ₀·e^(qψ/kT): the
// conductance peak gives D_it within 1 % at every frequency whose peak lies in the depletion
// region; a sweep that stops before the peak says its D_it is a lower bound.
TEST(MosCapacitor, InterfaceTrapsComeBackByTheConductanceMethod) {
    TIdealMos mos;
    mos.trapDensity = 1e15;
    mos.trapTime = 1.5e-11;
    mos.seriesResistance = 50;
    for (const double f : {1e3, 1e4, 1e5, 1e6}) {
        SCOPED_TRACE(f);
        const scv::TMosAnalysis analysis =
            Analyse(IdealMosSweep(mos, -4, 4, 800, f), ConditionsOf(mos, f));
        ASSERT_TRUE(analysis.traps.has_value()) << analysis.trapsFailure;
        EXPECT_LT(RelativeError(analysis.traps->density, mos.trapDensity), 1e-2);
        EXPECT_FALSE(analysis.traps->atEdge);
        // The peak lies deeper in depletion the lower the frequency: the slower traps answer.
        EXPECT_GT(analysis.traps->voltage, *analysis.flatBandVoltage);
    }
    const scv::TMosAnalysis cut =
        Analyse(IdealMosSweep(mos, -4, -0.5, 350, 1e3), ConditionsOf(mos, 1e3));
    ASSERT_TRUE(cut.traps.has_value());
    EXPECT_TRUE(cut.traps->atEdge);
    EXPECT_LT(cut.traps->density, mos.trapDensity);
    EXPECT_TRUE(HasWarning(cut, "D_it は下限です"));
}

// A sweep up and back again, its oxide charge moved between them: ΔV_FB.
TEST(MosCapacitor, AWayUpAndBackGivesTheHysteresis) {
    TIdealMos up;
    TIdealMos back = up;
    back.flatBand = up.flatBand + 0.1;
    TMosPoints sweep = IdealMosSweep(up, -3, 3, 300, 1e6);
    const TMosPoints returning = IdealMosSweep(back, 3, -3, 300, 1e6);
    for (std::size_t k = 1; k < returning.voltage.size(); ++k) {
        sweep.voltage.push_back(returning.voltage[k]);
        sweep.capacitance.push_back(returning.capacitance[k]);
        sweep.conductance.push_back(returning.conductance[k]);
    }
    const scv::TMosAnalysis analysis = Analyse(sweep, ConditionsOf(up, 1e6));
    ASSERT_TRUE(analysis.hysteresis.has_value());
    EXPECT_NEAR(*analysis.hysteresis, 0.1, 1e-3);
    EXPECT_NEAR(*analysis.flatBandVoltage, up.flatBand, 2e-3);  // the first way's
}

// Where the curve cannot tell: a low-frequency curve climbs back to C_ox in inversion, so that
// neither end is plainly accumulation; stated, it is analysed with a warning. An accumulation
// the sweep never reaches leaves C_ox uncertain, and says so.
TEST(MosCapacitor, WhatTheCurveCannotTellIsAskedOrWarnedOf) {
    TIdealMos low;
    low.lowFrequency = true;
    const TMosPoints points = IdealMosSweep(low, -3, 3, 300, 1e3);
    scv::TMosConditions conditions = ConditionsOf(low, 1e3);
    EXPECT_EQ(FailureOf([&] { Analyse(points, conditions); }),
              "どちらの側で蓄積するか曲線から決められません（両端の容量の差が 10 % 以内: 低周波の"
              "曲線かもしれません）。伝導型で基板の型を指定してください");
    conditions.substrate = TCarrier::P;
    const scv::TMosAnalysis stated = Analyse(points, conditions);
    EXPECT_TRUE(HasWarning(stated, "低周波の曲線です")) << stated.warnings.front();
    EXPECT_FALSE(stated.dopingFromMinimum.has_value());

    TIdealMos shallow;
    const scv::TMosAnalysis rising =
        Analyse(IdealMosSweep(shallow, -1, 2, 300, 1e6), ConditionsOf(shallow, 1e6));
    EXPECT_TRUE(HasWarning(rising, "蓄積の平坦部がありません（掃引の端まで容量が増えています）"));

    // A type stated against the curve is analysed as stated; where that fails, the
    // contradiction is said first.
    scv::TMosConditions against = ConditionsOf(shallow, 1e6);
    against.substrate = TCarrier::N;
    const TMosPoints exact = IdealMosSweep(shallow, -4, 4, 400, 1e6);
    EXPECT_TRUE(
        FailureOf([&] { Analyse(exact, against); })
            .starts_with("基板は n 型 とされていますが、曲線は負のゲート電圧で蓄積しています"
                         "（p 型の形）: "));
}

// The effective oxide charge of an Al gate on p-type silicon: φ_ms from the gate's work
// function and the substrate's Fermi level, N_eff = C_ox·(φ_ms − V_FB)/(q·S).
TEST(MosCapacitor, TheOxideChargeFollowsTheGatesWorkFunction) {
    const TIdealMos mos;
    scv::TMosConditions conditions = ConditionsOf(mos, 1e6);
    conditions.gate = scv::FindGate("Al");
    const scv::TMosAnalysis analysis = Analyse(IdealMosSweep(mos, -4, 4, 800, 1e6), conditions);
    const double fermi = ideal_mos::Thermal(mos) * std::log(mos.density / mos.intrinsic);
    const double expected = 4.1 - (4.05 + 1.12 / 2 + fermi);
    ASSERT_TRUE(analysis.workFunctionDifference.has_value());
    EXPECT_NEAR(*analysis.workFunctionDifference, expected, 1e-3);
    const double charge =
        OxideCapacitance(mos) * (expected - mos.flatBand) / (scv::ElementaryCharge * mos.area);
    ASSERT_TRUE(analysis.effectiveOxideCharge.has_value());
    EXPECT_LT(RelativeError(*analysis.effectiveOxideCharge, charge), 1e-2);
    EXPECT_GT(analysis.effectiveOxideChargeError, 0);
    // A polysilicon gate is silicon's: on another substrate it is refused, and said.
    conditions.gate = scv::FindGate("n+poly");
    conditions.material = scv::FindMaterial("GaAs");
    const scv::TMosAnalysis gaas = Analyse(IdealMosSweep(mos, -4, 4, 400, 1e6), conditions);
    EXPECT_FALSE(gaas.effectiveOxideCharge.has_value());
    EXPECT_TRUE(HasWarning(gaas, "ポリシリコンのゲートはシリコン基板にだけ使えます"));
}

// A curve plainly a MOS capacitor's is named as one; a junction's, with its forward rise or its
// plateau after full depletion, and a low-frequency MOS curve that climbs back at both ends, are
// not.
TEST(MosCapacitor, ACurvePlainlyOfAMosCapacitorIsKnown) {
    TIdealMos p;
    TIdealMos n;
    n.substrate = TCarrier::N;
    n.flatBand = 0.8;
    TIdealMos low;
    low.lowFrequency = true;
    const Sweep schottky = Drawn(-5, 0.5, 56, [](double v) { return 1e22 * (0.7 - v); });
    // A p-n diode that depletes fully at 60 V: 1/C² rises, then stays.
    const Sweep diode =
        Drawn(-100, 0, 100, [](double v) { return 1e22 * (0.7 + std::min(-v, 60.0)); });
    const struct {
        const char* name;
        std::vector<double> voltage, capacitance;
        bool mos;
    } cases[] = {
        {"p-type, high frequency", IdealMosSweep(p, -3, 3, 120, 1e6).voltage,
         IdealMosSweep(p, -3, 3, 120, 1e6).capacitance, true},
        {"n-type, high frequency", IdealMosSweep(n, -3, 3, 120, 1e6).voltage,
         IdealMosSweep(n, -3, 3, 120, 1e6).capacitance, true},
        {"low frequency", IdealMosSweep(low, -3, 3, 120, 1).voltage,
         IdealMosSweep(low, -3, 3, 120, 1).capacitance, false},
        {"a Schottky contact into forward bias", schottky.voltage, schottky.capacitance, false},
        {"a diode past full depletion", diode.voltage, diode.capacitance, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scv::LooksLikeMos(c.voltage, c.capacitance), c.mos) << c.name;
    }
}

}  // namespace

namespace {

// The exact curve sampled as coarse sweeps are: 0.13 V a step over 8 V, 62 points, a handful in
// depletion.
TMosPoints Coarse(const TIdealMos& mos, int steps) {
    return IdealMosSweep(mos, -4, 4, steps, 1e6);
}

}  // namespace

// A coarse sweep has too few points in the first band of depletion for the doping's line: a
// wider band is taken, the count said, and below five a warning says so; C_ox and V_FB come
// back as from a fine sweep. Where even the widest band holds fewer than three, the failure
// names the range that would help.
TEST(MosCapacitor, ACoarseSweepDrawsItsDepletionLineThroughAWiderBand) {
    const TIdealMos mos;
    const scv::TMosAnalysis analysis = Analyse(Coarse(mos, 40), ConditionsOf(mos, 1e6));
    EXPECT_LT(RelativeError(analysis.oxideCapacitance, OxideCapacitance(mos)), 5e-3);
    EXPECT_LT(RelativeError(analysis.doping.density, mos.density), 0.02);
    ASSERT_TRUE(analysis.flatBandVoltage.has_value()) << analysis.flatBandFailure;
    EXPECT_NEAR(*analysis.flatBandVoltage, mos.flatBand, 0.05);
    EXPECT_NE(
        std::ranges::find_if(
            analysis.notes, [](const std::string& note) { return note.starts_with("粗い掃引: "); }),
        analysis.notes.end());
    EXPECT_EQ(HasWarning(analysis, "点だけから引いています"), analysis.doping.points < 5);
    EXPECT_TRUE(HasWarning(analysis, "点だけから引いています"));
    // Too coarse for any band: what would help is named, in the model's own words.
    try {
        Analyse(Coarse(mos, 16), ConditionsOf(mos, 1e6));
        ADD_FAILURE() << "a sweep of 16 steps gave a doping line";
    } catch (const scv::ERemedied& error) {
        ASSERT_EQ(error.Text().Remedies().size(), 1u);
        EXPECT_EQ(error.Text().Remedies().front().setting, scv::TSetting::Range);
    }
}
