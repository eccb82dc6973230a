// SPDX-License-Identifier: GPL-3.0-or-later
// The seven published data sets, opened as a user would: stating only what their sources state
// and choosing what the program asks. Each gives an expert's answer, or a question, or a result
// with the warnings that say why it is no expert's answer; none gives a silent wrong number.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <type_traits>

#include "model/measurement/analysis/analysis_run.h"
#include "model/measurement/analysis/sweep_analysis.h"
#include "model/measurement/reading/measurement.h"
#include "model/measurement/reading/measurement_columns.h"
#include "model/measurement/reading/sweep_selection.h"
#include "model/measurement/series/series.h"
#include "tests/model/measurement/shared_data.h"
#include "tests/model/numeric_mark_fixture.h"

namespace {

using scv::TCarrier;
using scv::TConvention;

class RealMeasurementsTest : public NumericMarkTest {
protected:
    void SetUp() override {
        NumericMarkTest::SetUp();
        ASSERT_TRUE(SharedDataIsThere());
    }
};

std::string Text(const scv::TWarning& warning) {
    return warning.text.Worded(scv::RemedyName);
}

scv::TMeasurementTable Read(const std::string& file) {
    return scv::ReadMeasurementFile(kRealData + "/" + file);
}

// What a file holds that the user must choose from, with nothing chosen: the capacitance
// columns, or the sweep column's name.
struct Question {
    std::size_t capacitanceColumns = 0;  // candidates when there is no default
    std::string sweepColumn;             // of the default capacitance column
    std::size_t sweeps = 0;
};

Question QuestionOf(const scv::TMeasurementTable& table) {
    Question question;
    const scv::TCapacitanceGuess guess = scv::DefaultCapacitanceColumn(table);
    question.capacitanceColumns = guess.candidates.size();
    if (guess.column) {
        const auto selectors =
            scv::SweepSelectors(table, scv::VoltageColumnOrFirst(table), *guess.column);
        if (!selectors.empty()) {
            question.sweepColumn = table.ColumnLabel(selectors.front().column);
            question.sweeps = selectors.front().values.size();
        }
    }
    return question;
}

TEST_F(RealMeasurementsTest, WhereTheProgramCannotTellItAsks) {
    const struct {
        const char* file;
        Question question;
    } cases[] = {
        {"grapa_CIGS_CV_Tseries/C-V_SAMPLE_f1_T=303_K.txt", {0, "", 0}},
        // each C with its G, the series capacitance made from the two, and the two highest
        // frequencies' dual-frequency one
        {"pyhaha2_Si_pad_diodes/FTH200N_04_DiodeS_14_2015-11-05_4.cv", {29, "", 0}},
        {"pyhaha2_Si_pad_diodes/MCZ200Y_05_DiodeL_9_2012-08-08_4.cv", {5, "", 0}},
        // Cs and Cp as logged, and both again from Z' and Z''
        {"speis_hematite_mott_schottky/Hem1_EIS_dark.mpt", {4, "", 0}},
        {"dit_calculation_MOS_multifreq/example.txt", {0, "Freq", 11}},
        {"lgad_ivcv_analysis/example.cv", {0, "", 0}},
        {"admproc_InGaN_LED_CpG/old_fileformat.dat", {21, "", 0}},
        {"hephy_hgcal_irradiated_pad/cv.dat", {2, "", 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Question question = QuestionOf(Read(c.file));
        EXPECT_EQ(question.capacitanceColumns, c.question.capacitanceColumns);
        EXPECT_EQ(question.sweepColumn, c.question.sweepColumn);
        EXPECT_EQ(question.sweeps, c.question.sweeps);
    }
    // Once a column is chosen, the sweeps within it are asked for too.
    const scv::TMeasurementTable hematite = Read("speis_hematite_mott_schottky/Hem1_EIS_dark.mpt");
    const std::vector<std::size_t> offered = scv::DefaultCapacitanceColumn(hematite).candidates;
    EXPECT_NE(std::ranges::find(offered, *scv::FindColumn(hematite, "Cs(Z)")), offered.end());
    const auto frequencies = scv::SweepSelectors(hematite, scv::VoltageColumnOrFirst(hematite),
                                                 *scv::FindColumn(hematite, "Cs/\u00b5F"));
    ASSERT_EQ(frequencies.size(), 1u);  // not the "cycle number", one potential a cycle
    EXPECT_EQ(hematite.ColumnLabel(frequencies[0].column), "freq/Hz");
    EXPECT_EQ(frequencies[0].values.size(), 41u);
    EXPECT_EQ(frequencies[0].values[0].points, 41u);
    const scv::TMeasurementTable pad =
        Read("pyhaha2_Si_pad_diodes/FTH200N_04_DiodeS_14_2015-11-05_4.cv");
    EXPECT_TRUE(scv::SweepSelectors(pad, 0, 5).empty());  // the drifting T[C] is no sweep
    EXPECT_EQ(pad.ColumnLabel(5), "C[F] 1 kHz");
    EXPECT_DOUBLE_EQ(*pad.header.temperature, 19.949626 + 273.15);
}

// The user's choices for each sweep and what the analysis gives. Ranges are in the file's own
// voltages; the area is the file's where it states one, an assumed one otherwise (the checks
// then leave the density out).
TEST_F(RealMeasurementsTest, EachSweepGivesAnExpertsAnswerOrSaysWhyNot) {
    const struct {
        const char* file;
        const char* column;       // nullptr: the default
        const char* sweepColumn;  // nullptr: the whole file
        double sweepValue;
        bool flip;
        TConvention convention;
        TCarrier carrier;
        double permittivity;
        double area;                     // 0: the file's
        double from, to;                 // the automatic range, within 1e-9 V
        double lowDensity, highDensity;  // 0: not checked
        double lowIntercept, highIntercept;
        std::vector<std::string> warnings;  // the start of each, in order
    } cases[] = {
        // clang-format off
        {"grapa_CIGS_CV_Tseries/C-V_SAMPLE_f1_T=303_K.txt", nullptr, nullptr, 0, false,
         TConvention::Device, TCarrier::P, 10, 0, -1.15, 0.2, 2.2e22, 2.3e22, 0.40, 0.50, {}},
        {"grapa_CIGS_CV_Tseries/C-V_SAMPLE_f1_T=123_K.txt", nullptr, nullptr, 0, false,
         TConvention::Device, TCarrier::P, 10, 0, -1.45, 0.5, 9.5e21, 9.9e21, 1.0, 1.1, {}},
        // An irradiated diode leaks: at 10 kHz its G/ωC is far above 0.1, and the model matters.
        {"pyhaha2_Si_pad_diodes/MCZ200Y_05_DiodeL_9_2012-08-08_4.cv", "C[F] 10 kHz", nullptr, 0,
         true, TConvention::Device, TCarrier::N, 11.9, 2.5e-5, 0, 60, 0, 0, 0.3, 1.0,
         {"損失 D = G/(ωC) が当てはめの範囲で 0.10 を超えます"}},
        {"pyhaha2_Si_pad_diodes/FTH200N_04_DiodeS_14_2015-11-05_4.cv", "C[F] 1 kHz", nullptr, 0,
         true, TConvention::Device, TCarrier::N, 11.9, 1e-6, 2.5, 33, 0, 0, 0.5, 1.5, {}},
        // Not flipped, as a user who missed the positive polarity opens it: a plateau stretch
        // with the expected slope is all the automatic range finds, and the flip is asked for.
        {"pyhaha2_Si_pad_diodes/MCZ200Y_05_DiodeL_9_2012-08-08_4.cv", "C[F] 10 kHz", nullptr, 0,
         false, TConvention::Device, TCarrier::N, 11.9, 2.5e-5, 100, 160, 0, 0, 1e4, 1e5,
         {"自動範囲: R² ≥ 0.99 で N(W) の平らな", "容量が電圧とともに減り正の端で最小です",
          "V_d = 47200 V: 3 V を超える切片", "R² = 0.981"}},
        {"speis_hematite_mott_schottky/Hem1_EIS_dark.mpt", "Cs/\u00b5F", "freq/Hz", 1000, false,
         TConvention::Electrochemical, TCarrier::N, 80, 0, -0.4002049, 0.60007811, 0, 0, -0.47,
         -0.41, {"N_D = 6.69E30 m⁻³ は 1E16〜1E28 m⁻³ の外です"}},
        {"dit_calculation_MOS_multifreq/example.txt", nullptr, "Freq", 1e6, false,
         TConvention::Device, TCarrier::N, 11.9, 1e-8, 0.25, 0.5, 0, 0, 0.6, 0.8,
         {"自動範囲: R² ≥ 0.99 で N(W) の平らな", "R² = 0.979",
          "損失 D = G/(ωC) が当てはめの範囲で 0.10 を超えます", "曲線は MOS キャパシタの形です"}},
        {"lgad_ivcv_analysis/example.cv", nullptr, nullptr, 0, false, TConvention::Device,
         TCarrier::P, 11.9, 1.69e-6, -27.45763, -3.050847, 2.7e22, 2.9e22, 24, 27,
         {"V_d = 25.8 V: 3 V を超える切片"}},
        {"lgad_ivcv_analysis/CV_Serial_W3082_5-18_1_Gain_Layer__um_Date_10-03-2025_06_18_48_PM.csv",
         nullptr, nullptr, 0, false, TConvention::Device, TCarrier::P, 11.9, 1.69e-6, -15.34352,
         -1.6241, 3.8e22, 4.1e22, 3.5, 4.2,
         // Measured on past its plateau, where the capacitance rises again toward breakdown.
         {"-89.0645 V から逆バイアス側の 19 点は降伏か測定の限界の先として",
          "V_d = 3.87 V: 3 V を超える切片"}},
        {"admproc_InGaN_LED_CpG/old_fileformat.dat", "C 100000 Hz", "Temp. (K)", 6, false,
         TConvention::Device, TCarrier::N, 0, 0, 1.3, 2.1, 0, 0, 4, 5,
         {"V_d = 4.4 V: 3 V を超える切片", "当てはめた点がすべて順バイアス",
          "損失 D = G/(ωC) が当てはめの範囲で 0.10 を超えます"}},
        // On the voltage measured across the device, not the nominal one beside it.
        {"hephy_hgcal_irradiated_pad/cv.dat", "Cp [F]", "Freq [Hz]", 1000, false,
         TConvention::Device, TCarrier::N, 11.9, 1e-4, -600.002, -20.0002, 0, 0, 700, 800,
         {"V_d = 751 V: 3 V を超える切片"}},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.column ? std::string(" ") + c.column : ""));
        const scv::TMeasurementTable table = Read(c.file);
        scv::TSweepChoice choice;
        if (c.column != nullptr) {
            choice.capacitanceColumn = scv::FindColumn(table, c.column);
            ASSERT_TRUE(choice.capacitanceColumn.has_value());
        }
        const std::size_t capacitance =
            choice.capacitanceColumn.value_or(*scv::DefaultCapacitanceColumn(table).column);
        if (c.sweepColumn != nullptr) {
            const auto column = scv::FindColumn(table, c.sweepColumn);
            ASSERT_TRUE(column.has_value());
            const auto selector = scv::SelectorOfColumn(table, scv::VoltageColumnOrFirst(table),
                                                        capacitance, *column);
            const scv::TSweepValue& sweep = scv::NearestSweep(table, selector, c.sweepValue);
            choice.sweep = scv::TSweepRows{*column, sweep.value, sweep.low, sweep.high};
        }
        choice.flipVoltage = c.flip;
        const scv::TMeasurement m = scv::ExtractMeasurement(table, choice);
        scv::TAnalysisSettings settings;
        settings.permittivity = c.permittivity;
        settings.area = c.area;
        settings.convention = c.convention;
        settings.carrier = c.carrier;
        const scv::TSweepAnalysis analysis =
            scv::AnalyseSweep(m, scv::ResolveSettings(settings, m).settings);
        EXPECT_NEAR(analysis.fileRange.from, c.from, 1e-9);
        EXPECT_NEAR(analysis.fileRange.to, c.to, 1e-9);
        if (c.lowDensity > 0) {
            EXPECT_GE(analysis.fit.density, c.lowDensity);
            EXPECT_LE(analysis.fit.density, c.highDensity);
        }
        EXPECT_GE(analysis.fit.voltageIntercept, c.lowIntercept);
        EXPECT_LE(analysis.fit.voltageIntercept, c.highIntercept);
        ASSERT_EQ(analysis.warnings.size(), c.warnings.size())
            << (analysis.warnings.empty() ? "" : Text(analysis.warnings.back()));
        for (std::size_t k = 0; k < c.warnings.size(); ++k) {
            EXPECT_EQ(Text(analysis.warnings[k]).rfind(c.warnings[k], 0), 0u)
                << Text(analysis.warnings[k]);
        }
    }
}

// The pad diodes deplete fully: their knee lies at the onset of their plateau, the MCZ diode's
// near 85 V. Where the knee hangs on the choice of the two ranges, or the capacitance creeps
// into its plateau (the FTH diode at 1 kHz, its 1/C² bent all the way), the knee comes with a
// warning and the spread of the other choices. Sweeps without a plateau say so.
TEST_F(RealMeasurementsTest, FullDepletionIsFoundWhereTheDiodesDepleteAndChecked) {
    const struct {
        const char* file;
        const char* column;
        double low, high;  // V_fd in the file's own voltages; 0, 0: none, and `reason`
        std::vector<std::string> warnings;  // the knee's, in order
        const char* reason;
    } cases[] = {
        {"pyhaha2_Si_pad_diodes/MCZ200Y_05_DiodeL_9_2012-08-08_4.cv",
         "C[F] 10 kHz",
         85,
         92,
         {"完全空乏: V_fd は範囲の選び方で 82.1 V から 91.2 V まで変わります"},
         ""},
        {"pyhaha2_Si_pad_diodes/MCZ200Y_05_DiodeL_9_2012-08-08_4.cv", "C[F] 1 kHz", 80, 92, {}, ""},
        {"pyhaha2_Si_pad_diodes/FTH200N_04_DiodeS_14_2015-11-05_4.cv",
         "C[F] 1 kHz",
         70,
         80,
         {"完全空乏: 容量が平坦部へゆっくり近づいています（クリープ）",
          "完全空乏: V_fd は範囲の選び方で 73.6 V から 94.3 V まで変わります"},
         ""},
        {"grapa_CIGS_CV_Tseries/C-V_SAMPLE_f1_T=303_K.txt",
         nullptr,
         0,
         0,
         {},
         "完全空乏の平坦部がありません（C が一定になる範囲が見つかりません）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.column ? std::string(" ") + c.column : ""));
        const scv::TMeasurementTable table = Read(c.file);
        scv::TSweepChoice choice;
        if (c.column != nullptr) {
            choice.capacitanceColumn = scv::FindColumn(table, c.column);
            choice.flipVoltage = true;
        }
        const scv::TMeasurement m = scv::ExtractMeasurement(table, choice);
        scv::TAnalysisSettings settings;
        settings.permittivity = 11.9;
        settings.area = 2.5e-5;
        settings.device = scv::TDeviceKind::PN;
        const scv::TSweepAnalysis analysis = scv::AnalyseSweep(m, settings);
        std::vector<std::string> knee;
        for (const scv::TWarning& warning : analysis.warnings) {
            if (warning.kind == scv::TWarningKind::Knee) {
                knee.push_back(Text(warning));
            }
        }
        ASSERT_EQ(knee.size(), c.warnings.size()) << (knee.empty() ? "" : knee.front());
        for (std::size_t k = 0; k < knee.size(); ++k) {
            EXPECT_EQ(knee[k].rfind(c.warnings[k], 0), 0u) << knee[k];
        }
        if (c.high > 0) {
            ASSERT_TRUE(analysis.depletion.has_value()) << analysis.depletionFailure;
            EXPECT_GE(analysis.depletion->fileVoltage, c.low);
            EXPECT_LE(analysis.depletion->fileVoltage, c.high);
            EXPECT_GT(analysis.depletion->thickness, 0);
            // The ranges are given in the file's own voltages, beside the knee.
            EXPECT_LT(analysis.depletion->fileRising.to, analysis.depletion->fileVoltage);
            EXPECT_GT(analysis.depletion->filePlateau.from, analysis.depletion->fileVoltage);
        } else {
            EXPECT_FALSE(analysis.depletion.has_value());
            EXPECT_EQ(analysis.depletionFailure, c.reason);
        }
    }
}

// The two detectors with a gain layer: the gain layer depletes (at about −31 V and −21 V, as
// the source shows), then the bulk, and the gain layer's peak doping lies a micrometre or so
// below the junction, at the area the project states.
TEST_F(RealMeasurementsTest, TheGainLayerDetectorsShowTheirTwoKnees) {
    const struct {
        const char* file;
        double layerLow, layerHigh;  // V_gl
        double bulkLow, bulkHigh;    // V_fd
        double peakLow, peakHigh;    // m⁻³
    } cases[] = {
        {"lgad_ivcv_analysis/example.cv", -32.5, -31, -36.5, -34.5, 3e22, 4e22},
        {"lgad_ivcv_analysis/CV_Serial_W3082_5-18_1_Gain_Layer__um_Date_10-03-2025_06_18_48_PM.csv",
         -22, -21, -24, -22.5, 3.5e22, 5e22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const scv::TMeasurement m = scv::ExtractMeasurement(Read(c.file), {});
        scv::TAnalysisSettings settings;
        settings.permittivity = 11.9;
        settings.area = 1.69e-6;
        settings.carrier = TCarrier::P;
        settings.device = scv::TDeviceKind::Lgad;
        const scv::TSweepAnalysis analysis = scv::AnalyseSweep(m, settings);
        ASSERT_TRUE(analysis.gainLayer.has_value()) << analysis.gainLayerFailure;
        const scv::TGainLayer& layer = *analysis.gainLayer;
        EXPECT_GE(layer.fileVoltage, c.layerLow);
        EXPECT_LE(layer.fileVoltage, c.layerHigh);
        EXPECT_GT(layer.voltageError, 0);
        ASSERT_TRUE(analysis.depletion.has_value()) << analysis.depletionFailure;
        EXPECT_GE(analysis.depletion->fileVoltage, c.bulkLow);
        EXPECT_LE(analysis.depletion->fileVoltage, c.bulkHigh);
        EXPECT_GE(layer.peakDensity, c.peakLow);
        EXPECT_LE(layer.peakDensity, c.peakHigh);
        EXPECT_GT(layer.depth, 0.3e-6);
        EXPECT_LT(layer.depth, 2e-6);
        EXPECT_FALSE(analysis.device.has_value() && analysis.device->barrierHeight.has_value());
    }
}

// The MOS capacitor at eleven frequencies, read as an analyst reads it: an n-type substrate
// under some 6.9 nm of oxide (for SiO₂), a series resistance of some 440 Ω taken out of every
// sweep; and at every frequency an inversion side that climbs back toward C_ox, so that the
// doping and flat band of even the 1 MHz curve are warned of, and the curves below it disperse.
TEST_F(RealMeasurementsTest, TheMosCapacitorGivesItsOxideFlatBandAndTraps) {
    std::vector<scv::TMeasurementTable> tables = {
        Read("dit_calculation_MOS_multifreq/example.txt")};
    const scv::TSeries series = scv::SeriesOfTable(tables.front(), {});
    ASSERT_EQ(series.sweeps.size(), 11U);
    scv::TAnalysisSettings settings;
    settings.permittivity = 11.7;
    settings.area = 1e-8;
    settings.device = scv::TDeviceKind::Mos;
    settings.carrierStated = false;
    scv::TRunOptions reportOnly;
    reportOnly.keepMeasurements = false;
    const std::vector<scv::TSweepRun> rows = scv::RunSeries(tables, series, settings, reportOnly);
    ASSERT_EQ(rows.size(), 11U);
    const auto says = [](const auto& lines, const std::string& part) {
        return std::ranges::any_of(lines, [&](const auto& line) {
            if constexpr (std::is_same_v<std::decay_t<decltype(line)>, scv::TWarning>) {
                return Text(line).find(part) != std::string::npos;
            } else {
                return line.find(part) != std::string::npos;
            }
        });
    };
    const scv::TSweepAnalysis& high = *rows.back().analysis;
    ASSERT_TRUE(high.mos.has_value());
    const scv::TMosAnalysis& mos = *high.mos;
    EXPECT_EQ(mos.substrate, TCarrier::N);
    ASSERT_TRUE(mos.seriesResistance.has_value());
    EXPECT_NEAR(*mos.seriesResistance, 442, 5);
    EXPECT_NEAR(mos.oxideThickness, 6.87e-9, 0.05e-9);
    ASSERT_TRUE(mos.flatBandVoltage.has_value());
    EXPECT_NEAR(*mos.flatBandVoltage, 0.84, 0.05);
    ASSERT_TRUE(mos.traps.has_value()) << mos.trapsFailure;
    EXPECT_GT(mos.traps->density, 1e16);  // 1e12 to 5e12 cm⁻²·eV⁻¹
    EXPECT_LT(mos.traps->density, 5e16);
    EXPECT_TRUE(says(high.warnings, "低周波の曲線です"));
    EXPECT_FALSE(high.device.has_value());  // no diffusion potential, no barrier
    for (std::size_t k = 0; k + 1 < rows.size(); ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(rows[k].analysis.has_value()) << rows[k].failure;
        const scv::TSweepAnalysis& low = *rows[k].analysis;
        EXPECT_TRUE(low.mos->highLow.has_value());
        EXPECT_TRUE(says(low.notes, "最高周波数 1 MHz の掃引"));
        EXPECT_FALSE(low.warnings.empty());
    }
}

}  // namespace
