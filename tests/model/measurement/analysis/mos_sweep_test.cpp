// SPDX-License-Identifier: GPL-3.0-or-later
// A MOS capacitor measured at several frequencies, in one table keyed by its frequency column:
// what its sweeps say together.
#include "model/measurement/analysis/mos_sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "model/measurement/analysis/analysis_run.h"
#include "model/measurement/analysis/analysis_state.h"
#include "tests/model/measurement/computed_sweep.h"
#include "tests/model/measurement/mos/ideal_mos.h"
#include "tests/model/measurement/series_rows.h"

namespace {

// Traps of 1e15 m⁻²·eV⁻¹ whose time constant τ₀·e^(qψ/kT) lets them follow 100 Hz and not
// 10 MHz just past flat band, where the high–low method compares the two; at 100 Hz the
// minority carriers follow as well, so that the curve climbs back to C_ox in inversion. At
// 10 kHz the oxide is 10 % thinner.
std::string Table() {
    std::string text = "VBias\tC\tG\tFreq\n";
    for (const double f : {100.0, 1e4, 1e7}) {
        TIdealMos mos;
        mos.trapDensity = 1e15;
        mos.trapTime = 1e-6;
        mos.seriesResistance = 100;
        mos.lowFrequency = f < 1e3;
        if (f == 1e4) {
            mos.oxideThickness *= 0.9;
        }
        const TMosPoints points = IdealMosSweep(mos, -3, 3, 300, f);
        for (std::size_t k = 0; k < points.voltage.size(); ++k) {
            char row[160];
            std::snprintf(row, sizeof row, "%.17g\t%.17g\t%.17g\t%g\n", points.voltage[k],
                          points.capacitance[k], points.conductance[k], f);
            text += row;
        }
    }
    return text;
}

scv::TAnalysisSettings MosSettings() {
    scv::TAnalysisSettings settings;
    settings.permittivity = 11.7;
    settings.area = 1e-8;
    settings.device = scv::TDeviceKind::Mos;
    settings.carrierStated = false;
    settings.material = scv::FindMaterial("Si");
    settings.temperature = 300;
    return settings;
}

bool Says(const std::vector<std::string>& lines, const std::string& part) {
    return std::ranges::any_of(
        lines, [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

bool Says(const std::vector<scv::TWarning>& warnings, const std::string& part) {
    return std::ranges::any_of(warnings, [&](const scv::TWarning& warning) {
        return warning.text.Worded(scv::RemedyName).find(part) != std::string::npos;
    });
}

std::vector<std::string> Texts(const std::vector<scv::TWarning>& warnings) {
    std::vector<std::string> texts;
    for (const scv::TWarning& warning : warnings) {
        texts.push_back(warning.text.Worded(scv::RemedyName));
    }
    return texts;
}

TEST(MosSeries, TheSweepsOfSeveralFrequenciesSayMoreTogether) {
    std::vector<scv::TMeasurementTable> tables = {scv::ReadMeasurementTable(Table(), "mos.txt")};
    const scv::TSeries series = scv::SeriesOfTable(tables.front(), {});
    ASSERT_EQ(series.sweeps.size(), 3U);
    std::vector<scv::TMeasurementTable> read = tables;
    scv::TRunOptions reportOnly;
    reportOnly.keepMeasurements = false;
    const std::vector<scv::TSweepRun> rows =
        scv::RunSeries(read, series, MosSettings(), reportOnly);
    for (const scv::TSweepRun& row : rows) {
        ASSERT_TRUE(row.analysis.has_value()) << row.failure;
        ASSERT_TRUE(row.analysis->mos.has_value());
        EXPECT_EQ(row.analysis->mos->substrate, scv::TCarrier::P);
    }
    // The 100 Hz curve alone cannot say which side accumulates: the highest frequency's does,
    // and its series resistance is taken out of the others.
    const scv::TSweepAnalysis& low = *rows[0].analysis;
    EXPECT_TRUE(Says(low.notes, "基板は p 型（最高周波数 10 MHz の掃引の曲線から）"));
    EXPECT_TRUE(Says(low.notes, "最高周波数 10 MHz の掃引の蓄積の C と G から"));
    EXPECT_TRUE(Says(low.warnings, "低周波の曲線です"));
    // The high–low D_it of 100 Hz against 10 MHz, where the traps follow the one and not the
    // other; the highest frequency has none of its own.
    ASSERT_TRUE(low.mos->highLow.has_value());
    EXPECT_LT(RelativeError(low.mos->highLow->density, 1e15), 0.02);
    EXPECT_EQ(low.mos->highLow->highFrequency, 1e7);
    EXPECT_FALSE(rows[2].analysis->mos->highLow.has_value());
    // The 10 kHz sweep's oxide is another's: its C_ox moves with the frequency, and is warned of.
    EXPECT_TRUE(Says(rows[1].analysis->warnings, "蓄積の容量が周波数で変わります"));
    EXPECT_FALSE(Says(low.warnings, "蓄積の容量が周波数で変わります"));

    // The window's state compares the same sweeps alike.
    auto shared = std::make_shared<std::vector<scv::TMeasurementTable>>(tables);
    const scv::TAnalysisState state = scv::OpenState(shared, series, MosSettings());
    ASSERT_TRUE(state.sweeps[0].analysis.has_value()) << state.sweeps[0].failure;
    EXPECT_EQ(state.sweeps[0].analysis->mos->highLow->density, low.mos->highLow->density);
    // Analysed again, nothing a comparison adds is added twice.
    const scv::TAnalysisState again = scv::WithSettings(state, MosSettings());
    EXPECT_EQ(Texts(again.sweeps[1].analysis->warnings), Texts(state.sweeps[1].analysis->warnings));
    // A range typed for one sweep runs its frequencies' comparison again, and no more.
    const scv::TAnalysisState ranged = scv::WithRange(state, state.sweeps[0].range, false);
    EXPECT_EQ(Texts(ranged.sweeps[0].analysis->warnings),
              Texts(state.sweeps[0].analysis->warnings));
    EXPECT_EQ(ranged.sweeps[0].analysis->mos->highLow->density, low.mos->highLow->density);
}

// A MOS capacitor's profile is the depletion's alone (from flat band to the threshold), below
// the oxide: N where the depletion
// approximation holds, the depth from the oxide's interface, accumulation and inversion counted
// as left out.
TEST(MosSeries, TheProfileIsTheDepletionsBelowTheOxide) {
    const TIdealMos ideal;
    const TMosPoints points = IdealMosSweep(ideal, -3, 3, 240, 1e6);
    scv::TMeasurement m;
    m.fileName = "mos";
    m.voltage = points.voltage;
    m.capacitance = points.capacitance;
    const scv::TSweepAnalysis analysis = scv::AnalyseSweep(m, MosSettings());
    ASSERT_TRUE(analysis.mos.has_value());
    const scv::TDopingProfile profile = scv::ProfileOf(m, MosSettings(), analysis);
    ASSERT_FALSE(profile.points.empty());
    EXPECT_GT(profile.leftOut.outsideDepletion, 100U);
    const double oxidePerArea =
        ideal.oxidePermittivity * scv::VacuumPermittivity / ideal.oxideThickness;
    for (const scv::TProfilePoint& point : profile.points) {
        EXPECT_GE(point.voltage, *analysis.mos->flatBandVoltage);
        EXPECT_LE(point.voltage, *analysis.mos->thresholdVoltage);
        // W = ε_s·ε₀·S·(1/C − 1/C_ox), from the oxide's interface: exactly, with the C_ox
        // found; within 1 % of the true width.
        const auto k = static_cast<std::size_t>(std::ranges::find(points.voltage, point.voltage) -
                                                points.voltage.begin());
        ASSERT_LT(k, points.voltage.size());
        const auto width = [&](double oxide) {
            return ideal.permittivity * scv::VacuumPermittivity * ideal.area *
                   (1 / points.capacitance[k] - 1 / oxide);
        };
        EXPECT_LT(RelativeError(point.depth, width(analysis.mos->oxideCapacitance)), 1e-9);
        EXPECT_LT(RelativeError(point.depth, width(oxidePerArea * ideal.area)), 0.01);
    }
    // In the middle of the depletion, away from the Debye tail at flat band and the onset of
    // inversion, N is the substrate's.
    const scv::TProfilePoint& deep = profile.points[profile.points.size() / 2];
    EXPECT_LT(RelativeError(deep.doping, ideal.density), 0.05) << deep.voltage;
}

// Written row by row, a MOS capacitor's series is analysed whole first (its frequencies are
// compared) and gives the same rows and columns.
TEST(MosSeries, RowByRowTheSameRows) {
    const std::vector<scv::TMeasurementTable> tables = {
        scv::ReadMeasurementTable(Table(), "mos.txt")};
    ExpectTheSameRows(tables, scv::SeriesOf(tables, {}), MosSettings());
}

}  // namespace
