// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/analysis/sweep_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>

#include "model/junction_sweep.h"
#include "tests/model/measurement/computed_sweep.h"
#include "tests/model/numeric_mark_fixture.h"
#include "tests/support/failure_of.h"

namespace {

using scv::TCarrier;
using scv::TConvention;

class SweepAnalysisTest : public NumericMarkTest {};

scv::TMeasurement MeasurementOf(const Sweep& sweep, bool flipped = false) {
    scv::TMeasurement m;
    m.fileName = "f";
    m.voltage = sweep.voltage;
    m.capacitance = sweep.capacitance;
    m.flipped = flipped;
    return m;
}

scv::TAnalysisSettings Settings(double permittivity = 10, double area = 1e-6) {
    scv::TAnalysisSettings settings;
    settings.permittivity = permittivity;
    settings.area = area;
    return settings;
}

std::string Text(const scv::TWarning& warning) {
    return warning.text.Worded(scv::RemedyName);
}

// The warning that starts with `start`, or "" when there is none.
std::string WarningStartingWith(const scv::TSweepAnalysis& analysis, const std::string& start) {
    for (const scv::TWarning& warning : analysis.warnings) {
        if (Text(warning).rfind(start, 0) == 0) {
            return Text(warning);
        }
    }
    return "";
}

// The kind of the first warning that starts with `start`.
std::optional<scv::TWarningKind> KindOf(const scv::TSweepAnalysis& analysis,
                                        const std::string& start) {
    for (const scv::TWarning& warning : analysis.warnings) {
        if (Text(warning).rfind(start, 0) == 0) {
            return warning.kind;
        }
    }
    return std::nullopt;
}

TEST_F(SweepAnalysisTest, AnIdealSweepGivesItsJunctionWithoutAWarning) {
    const Sweep sweep = Computed({1e21, 10, 0.6, 1e-6});
    const scv::TSweepAnalysis analysis = scv::AnalyseSweep(MeasurementOf(sweep), Settings());
    EXPECT_LT(RelativeError(analysis.fit.density, 1e21), 1e-9);
    EXPECT_LT(RelativeError(analysis.fit.voltageIntercept, 0.6), 1e-9);
    EXPECT_EQ(analysis.fit.points, 51u);
    EXPECT_TRUE(analysis.warnings.empty()) << Text(analysis.warnings.front());
}

// A sweep that reaches the analysis with a point that is no number is refused at the point,
// whatever the kind of device and whether its range is chosen or automatic: at either end the
// sorted sweep would end in it and an automatic range hold nothing, inside it the range would
// be cut short and fitted on a few points.
TEST_F(SweepAnalysisTest, APointThatIsNoFiniteNumberIsRefusedByName) {
    const double nan = std::nan("");
    const struct {
        std::size_t point;
        bool voltage;
        double value;
        const char* failure;
    } cases[] = {
        {0, true, nan, "'f': 掃引の 1 点目の電圧が有限の数ではありません（NAN）"},
        {50, true, nan, "'f': 掃引の 51 点目の電圧が有限の数ではありません（NAN）"},
        {20, true, nan, "'f': 掃引の 21 点目の電圧が有限の数ではありません（NAN）"},
        {20, false, nan, "'f': 掃引の 21 点目の容量が有限の数ではありません（NAN）"},
        {7, false, INFINITY, "'f': 掃引の 8 点目の容量が有限の数ではありません（INF）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        Sweep sweep = Computed({1e21, 10, 0.6, 1e-6});
        (c.voltage ? sweep.voltage : sweep.capacitance)[c.point] = c.value;
        const scv::TMeasurement m = MeasurementOf(sweep);
        scv::TAnalysisSettings ranged = Settings();
        ranged.range = scv::TFitRange{-5, 0};
        scv::TAnalysisSettings capacitor = Settings();
        capacitor.device = scv::TDeviceKind::Mos;
        for (const scv::TAnalysisSettings& settings : {Settings(), ranged, capacitor}) {
            EXPECT_EQ(FailureOf([&] { scv::AnalyseSweep(m, settings); }), c.failure);
        }
        EXPECT_EQ(FailureOf([&] { scv::ProfileOf(m, Settings(), std::nullopt); }), c.failure);
    }
}

// Each implausible result is said, and the result is still given.
TEST_F(SweepAnalysisTest, ImplausibleResultsAreWarnedAbout) {
    const struct {
        scv::TJunctionInput junction;
        double permittivity;
        bool flip;
        const char* warning;
    } cases[] = {
        {{1e30, 10, 0.6, 1e-6}, 10, false, "N_D = 1E30 m⁻³ は 1E16〜1E28 m⁻³ の外です"},
        {{1e21, 10, 25, 1e-6}, 10, false, "V_d = 25 V: 3 V を超える切片"},
        {{1e21, 10, 0.6, 1e-6}, 10, true, "容量が電圧とともに減り正の端で最小です"},
        {{1e25, 10, 0.6, 1e3}, 10, false, "容量が 1 F 以上の点を当てはめています"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        Sweep sweep = Computed(c.junction);
        if (c.flip) {
            for (double& v : sweep.voltage) {
                v = -v;
            }
        }
        const scv::TAnalysisSettings settings = Settings(c.permittivity, c.junction.ElectrodeArea);
        const scv::TSweepAnalysis analysis = scv::AnalyseSweep(MeasurementOf(sweep), settings);
        EXPECT_NE(WarningStartingWith(analysis, c.warning), "");
    }
    // An intercept below zero.
    const Sweep negative = Drawn(-5, -1, 40, [](double v) { return 1e16 * (-0.5 - v); });
    EXPECT_NE(WarningStartingWith(scv::AnalyseSweep(MeasurementOf(negative), Settings()),
                                  "V_d = -0.5 V: 拡散電位が正になりません"),
              "");
    // All in forward bias, and not straight.
    const Sweep forward =
        Drawn(0.1, 1, 20, [](double v) { return 1e16 * (1.1 - v) * (1 + 0.3 * std::sin(20 * v)); });
    scv::TAnalysisSettings whole = Settings();
    whole.range = scv::TFitRange{0, 1};
    const scv::TSweepAnalysis analysis = scv::AnalyseSweep(MeasurementOf(forward), whole);
    EXPECT_NE(WarningStartingWith(analysis, "当てはめた点がすべて順バイアス"), "");
    EXPECT_NE(WarningStartingWith(analysis, "R² = "), "");
}

// Reverse bias written as positive magnitudes is told by the whole sweep, even where the
// automatic range finds a stretch of its plateau with the expected slope; a flip that was not
// needed is told too. A rising 1/C² that is not such a sweep keeps the plain slope note.
TEST_F(SweepAnalysisTest, ReverseBiasTowardPositiveVoltagesIsNamed) {
    // 0 … 100 V of reverse bias as magnitudes: depletion to 60 V, then a plateau with a little
    // downward drift.
    const Sweep magnitudes = Drawn(0, 100, 100, [](double v) {
        return v < 60 ? 1e20 * (0.7 + v) : 1e20 * (60.7 - 0.01 * (v - 60));
    });
    const scv::TSweepAnalysis unflipped =
        scv::AnalyseSweep(MeasurementOf(magnitudes), Settings(11.7, 2.5e-5));
    EXPECT_NE(WarningStartingWith(unflipped, "容量が電圧とともに減り正の端で最小です"), "");
    EXPECT_EQ(WarningStartingWith(unflipped, "1/C² が V とともに増えています"), "");
    // Typed: its kind, and the two settings that remedy it, for each front end to name in its
    // own words; the model's words name no option.
    EXPECT_EQ(KindOf(unflipped, "容量が電圧とともに減り"),
              scv::TWarningKind::ReverseBiasTowardPositive);
    for (const scv::TWarning& warning : unflipped.warnings) {
        if (warning.kind == scv::TWarningKind::ReverseBiasTowardPositive) {
            const std::vector<scv::TRemedy> remedies = warning.Remedies();
            ASSERT_EQ(remedies.size(), 2u);
            EXPECT_EQ(remedies[0].setting, scv::TSetting::FlipVoltage);
            EXPECT_EQ(remedies[1].setting, scv::TSetting::Convention);
            EXPECT_EQ(remedies[1].value, "electrochemical");
            EXPECT_EQ(Text(warning).find("--"), std::string::npos) << Text(warning);
            const std::string worded = warning.text.Worded(
                [](const scv::TRemedy& remedy) { return "<" + remedy.value + ">"; });
            EXPECT_NE(worded.find("なら<>を、電極の電位なら<electrochemical>を選んでください"),
                      std::string::npos)
                << worded;
        }
    }

    Sweep junction = Computed({1e21, 10, 0.6, 1e-6});  // −5 … 0 V, written the usual way
    for (double& v : junction.voltage) {
        v = -v + 0.0;
    }
    const scv::TSweepAnalysis wronglyFlipped =
        scv::AnalyseSweep(MeasurementOf(junction, true), Settings());
    EXPECT_NE(WarningStartingWith(wronglyFlipped, "V の符号を反転した掃引で"), "");

    // Forward bias only, the capacitance rising: no flip to suggest.
    const Sweep forward = Drawn(0, 0.5, 20, [](double v) { return 1e16 * (0.6 - v); });
    const scv::TSweepAnalysis led = scv::AnalyseSweep(MeasurementOf(forward), Settings());
    EXPECT_EQ(WarningStartingWith(led, "容量が電圧とともに減り"), "");
}

// The range is in the file's own voltages, flipped or not, and comes back in them.
TEST_F(SweepAnalysisTest, TheRangeIsInTheFilesOwnVoltages) {
    // The file holds reverse bias as magnitudes, 0 … 5 V; the analysis flips them.
    Sweep flipped = Drawn(0, 5, 50, [](double v) { return 1e16 * (0.6 + v); });
    for (double& v : flipped.voltage) {
        v = -v + 0.0;
    }
    scv::TAnalysisSettings settings = Settings();
    settings.range = scv::TFitRange{1, 3};
    const scv::TSweepAnalysis analysis = scv::AnalyseSweep(MeasurementOf(flipped, true), settings);
    EXPECT_EQ(analysis.fit.points, 21u);
    EXPECT_EQ(analysis.fit.range.from, -3);
    EXPECT_DOUBLE_EQ(analysis.fileRange.from, 1);
    EXPECT_DOUBLE_EQ(analysis.fileRange.to, 3);
    EXPECT_TRUE(analysis.warnings.empty());
    const scv::TFitRange back = scv::FileRange(MeasurementOf(flipped, true), scv::TFitRange{-2, 0});
    EXPECT_FALSE(std::signbit(back.to));
}

// An electrochemist's n-type electrode: the rising 1/C² is its depletion, the intercept the
// flat-band potential plus kT/q, and no note says to flip anything.
TEST_F(SweepAnalysisTest, AnElectrochemicalNTypeElectrodeIsTakenAsItIsWritten) {
    const Sweep electrode = Drawn(-0.4, 0.6, 40, [](double e) { return 1e11 * (e + 0.45); });
    scv::TAnalysisSettings settings = Settings(80, 1e-4);
    settings.convention = TConvention::Electrochemical;
    const scv::TSweepAnalysis analysis = scv::AnalyseSweep(MeasurementOf(electrode), settings);
    EXPECT_NEAR(analysis.fit.voltageIntercept, -0.45, 1e-9);
    EXPECT_EQ(WarningStartingWith(analysis, "n 型の電極なのに"), "");
    settings.carrier = TCarrier::P;
    EXPECT_NE(WarningStartingWith(scv::AnalyseSweep(MeasurementOf(electrode), settings),
                                  "p 型の電極なのに"),
              "");
    EXPECT_EQ(scv::DensitySymbol(TCarrier::P), "N_A");
    EXPECT_EQ(scv::InterceptSymbol(settings), "V_fb");
}

TEST_F(SweepAnalysisTest, TheFilesConstantsFillWhatTheUserLeftOut) {
    scv::TMeasurement m = MeasurementOf(Computed({1e21, 10, 0.6, 1e-6}));
    EXPECT_EQ(FailureOf([&] { scv::ResolveSettings(Settings(10, 0), m); }),
              "'f': 電極面積 S がファイルに書かれていません。指定してください");
    m.conditions.area = 2e-6;
    m.conditions.permittivity = 12;
    const scv::TAnalysisSettings resolved = scv::ResolveSettings(Settings(0, 0), m).settings;
    EXPECT_EQ(resolved.area, 2e-6);
    EXPECT_EQ(resolved.permittivity, 12);
    EXPECT_EQ(scv::ResolveSettings(Settings(10, 1e-6), m).settings.area, 1e-6);
}

// A header's temperature beyond reason costs V_bi, with a word, not the fit; a typed one is
// an error of its own (DeviceQuantities).
TEST_F(SweepAnalysisTest, AnImplausibleTemperatureInTheFileIsSetAside) {
    scv::TMeasurement m = MeasurementOf(Computed({1e21, 10, 0.6, 1e-6}));
    m.conditions.temperature = 1e308;
    const scv::TSweepAnalysis analysis = scv::AnalyseSweep(m, Settings());
    EXPECT_FALSE(analysis.device.has_value());
    EXPECT_NE(WarningStartingWith(analysis, "ファイルの温度 1E308 K は使えません"), "");
    scv::TAnalysisSettings typed = Settings();
    typed.temperature = 300;
    EXPECT_DOUBLE_EQ(scv::AnalyseSweep(m, typed).device->temperature, 300);
}

// The kind of device decides what is reported: the barrier height only for a Schottky contact
// (and, as always, where no kind is stated), the knee for a p–n junction without being asked,
// the flat-band potential for an electrochemical cell, whose voltage is the electrode's.
TEST_F(SweepAnalysisTest, TheKindOfDeviceDecidesWhatIsReported) {
    const Sweep sweep = Computed({1e21, 10, 0.6, 1e-6});
    // A gain-layer detector's line is its gain layer's: no built-in voltage comes of it.
    const struct {
        std::optional<scv::TDeviceKind> device;
        bool builtIn;
        bool barrier;
        bool kneeSought;
        TConvention convention;
    } cases[] = {
        {std::nullopt, true, true, false, TConvention::Device},
        {scv::TDeviceKind::Schottky, true, true, false, TConvention::Device},
        {scv::TDeviceKind::PN, true, false, true, TConvention::Device},
        {scv::TDeviceKind::Lgad, false, false, true, TConvention::Device},
        {scv::TDeviceKind::Electrochemical, true, false, false, TConvention::Electrochemical},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device ? scv::DeviceName(*c.device) : "none");
        scv::TAnalysisSettings settings = Settings();
        settings.device = c.device;
        settings.temperature = 300;
        settings.statesAt300 = 2.8e25;
        const scv::TAnalysisSettings used =
            scv::ResolveSettings(settings, MeasurementOf(sweep)).settings;
        EXPECT_EQ(used.convention, c.convention);
        const scv::TSweepAnalysis analysis = scv::AnalyseSweep(MeasurementOf(sweep), used);
        ASSERT_EQ(analysis.device.has_value(), c.builtIn);
        EXPECT_EQ(analysis.device && analysis.device->barrierHeight.has_value(), c.barrier);
        EXPECT_EQ(scv::SeeksFullDepletion(used), c.kneeSought);
        EXPECT_EQ(!analysis.depletionFailure.empty(), c.kneeSought);  // this sweep has no plateau
    }
    // A word of the header suggests the kind where the user states none, and says where.
    scv::TMeasurement cell = MeasurementOf(sweep);
    cell.conditions.device = scv::TDeviceKind::Electrochemical;
    scv::TAnalysisSettings unstated = Settings();
    unstated.deviceStated = false;
    EXPECT_EQ(scv::ResolveSettings(unstated, cell).settings.device,
              scv::TDeviceKind::Electrochemical);
    EXPECT_EQ(scv::ResolveSettings(unstated, cell).settings.convention,
              TConvention::Electrochemical);
    EXPECT_FALSE(scv::ResolveSettings(Settings(), cell).settings.device.has_value());
}

// A diffusion potential above the band gap of the material cannot be one; a fit of a few points
// says little. Without a material, the flat 3 V bound stays.
TEST_F(SweepAnalysisTest, ThePlausibleDiffusionPotentialIsTheMaterialsBandGap) {
    const Sweep sweep = Computed({1e21, 10, 2.5, 1e-6});
    scv::TAnalysisSettings silicon = Settings();
    silicon.bandGap = 1.12;
    EXPECT_EQ(
        WarningStartingWith(scv::AnalyseSweep(MeasurementOf(sweep), silicon), "V_d = 2.5 V"),
        "V_d = 2.5 V: 材料のバンドギャップ 1.12 eV に 0.2 V を足した値を超えます。拡散電位では"
        "ありえません");
    EXPECT_EQ(WarningStartingWith(scv::AnalyseSweep(MeasurementOf(sweep), Settings()), "V_d"), "");
    scv::TAnalysisSettings three = silicon;
    three.range = scv::TFitRange{-0.35, -0.05};
    EXPECT_EQ(
        WarningStartingWith(scv::AnalyseSweep(MeasurementOf(sweep), three), "当てはめた点が"),
        "当てはめた点が 3 点しかありません（5 点以上で当てはめてください）: 標準誤差も当てになり"
        "ません");
    // No barrier height is made of an intercept that is no diffusion potential.
    scv::TAnalysisSettings contact = silicon;
    contact.device = scv::TDeviceKind::Schottky;
    contact.temperature = 300;
    contact.statesAt300 = 3.2e25;
    const scv::TSweepAnalysis flagged = scv::AnalyseSweep(MeasurementOf(sweep), contact);
    ASSERT_TRUE(flagged.device.has_value());
    EXPECT_FALSE(flagged.device->barrierHeight.has_value());
    EXPECT_EQ(WarningStartingWith(flagged, "障壁高さ"),
              "障壁高さ Φ_B は求めません: V_d が拡散電位としてありえない値です");
    contact.bandGap.reset();
    EXPECT_TRUE(scv::AnalyseSweep(MeasurementOf(sweep), contact).device->barrierHeight.has_value());
}

// The profile is doping only within the depletion region: not the plateau after full depletion
// (where noise makes its slope nothing and N anything), not forward bias beyond V_d/2, not a
// breakdown tail where C rises again; each is counted in one line.
TEST_F(SweepAnalysisTest, TheProfileIsGivenOnlyWhereItIsDoping) {
    std::mt19937_64 random(26);
    std::normal_distribution<double> noise(0, 2e-3);
    Sweep diode;
    for (int i = 0; i <= 300; ++i) {
        const double v = -100 + 0.5 * i;  // 50 V of forward bias is no C–V, but a file has it
        const double knee = -60;
        double inverseSquare = 1e19 * (0.7 - std::max(v, knee));
        if (v < -90) {
            inverseSquare /= 1 + 0.05 * (-90 - v);  // breakdown: C rises again
        }
        if (v > 0.35) {
            inverseSquare = 1e19 * 0.35;  // forward bias: the capacitance saturates
        }
        diode.voltage.push_back(v);
        diode.capacitance.push_back((1 + noise(random)) / std::sqrt(inverseSquare));
    }
    const scv::TMeasurement m = MeasurementOf(diode);
    scv::TAnalysisSettings settings = Settings();
    settings.device = scv::TDeviceKind::PN;
    const scv::TSweepAnalysis analysis = scv::AnalyseSweep(m, settings);
    ASSERT_TRUE(analysis.depletion.has_value()) << analysis.depletionFailure;
    EXPECT_NEAR(analysis.depletion->voltage, -60, 1);
    const scv::TDopingProfile profile = scv::ProfileOf(m, settings, analysis);
    for (const scv::TProfilePoint& point : profile.points) {
        EXPECT_GT(point.voltage, analysis.depletion->voltage);
        EXPECT_LE(point.voltage, analysis.fit.voltageIntercept / 2);
        EXPECT_LT(point.doping, 3 * analysis.fit.density) << point.voltage;
    }
    // Beyond the knee the noise decides the slope: half the points have the wrong sign, and
    // the rest are counted as no doping; the breakdown tail was left out before anything.
    EXPECT_GT(profile.leftOut.beyondKnee + profile.wrongSign.size() + profile.leftOut.breakdown,
              60u);
    EXPECT_GT(profile.leftOut.beyondKnee, 10u);
    EXPECT_GT(profile.leftOut.breakdown, 0u);
    EXPECT_GT(profile.leftOut.forwardBias, 0u);
    EXPECT_EQ(scv::LeftOutLine(profile).rfind("N(W) から除いた点: 完全空乏より先 ", 0), 0u)
        << scv::LeftOutLine(profile);
    // Without a knee sought, the plateau is left out from where it starts.
    const scv::TDopingProfile unasked =
        scv::ProfileOf(m, Settings(), scv::AnalyseSweep(m, Settings()));
    EXPECT_GT(unasked.leftOut.beyondKnee, 10u);
    for (const scv::TProfilePoint& point : unasked.points) {
        EXPECT_GT(point.voltage, -60);
    }
    // A breakdown tail without a plateau before it: the points where C rises again.
    Sweep breaking = Drawn(-40, 0, 80, [](double v) {
        return 1e19 * (0.7 - v) / (v < -30 ? 1 + 0.1 * (-30 - v) : 1);
    });
    const scv::TMeasurement b = MeasurementOf(breaking);
    const scv::TDopingProfile tail =
        scv::ProfileOf(b, Settings(), scv::AnalyseSweep(b, Settings()));
    EXPECT_GT(tail.leftOut.breakdown + tail.wrongSign.size(), 15u);
    for (const scv::TProfilePoint& point : tail.points) {
        EXPECT_GT(point.voltage, -30.5);
    }
}

// R² is said in as many digits as show why it failed its bound: 0.98955 is 0.9896, never a
// "0.990 は 0.99 未満です".
TEST_F(SweepAnalysisTest, RSquaredIsSaidInTheDigitsThatShowItBelowItsBound) {
    for (const auto& [r2, shown] :
         {std::pair{0.98955, "0.9896"}, std::pair{0.5, "0.5"}, std::pair{0.9899999, "0.9899999"}}) {
        scv::TMottSchottkyFit fit;
        fit.rSquared = r2;
        const auto warning = scv::RSquaredWarning(fit);
        ASSERT_TRUE(warning.has_value());
        EXPECT_EQ(
            warning->text.Worded(scv::RemedyName).rfind(std::string("R² = ") + shown + " は", 0),
            0u)
            << warning->text.Worded(scv::RemedyName);
    }
}

}  // namespace
