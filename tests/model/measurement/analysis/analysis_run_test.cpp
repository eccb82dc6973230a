// SPDX-License-Identifier: GPL-3.0-or-later
// The one run of the analysis over a series: every sweep taken out, resolved from its file and
// analysed alike, with progress and cancel.
#include "model/measurement/analysis/analysis_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "model/exceptions.h"
#include "model/measurement/analysis/analysis_state.h"
#include "tests/model/numeric_mark_fixture.h"

namespace {

const std::string kFixtures = SCV_MEASUREMENT_FIXTURES;

class AnalysisRunTest : public NumericMarkTest {};

scv::TMeasurementTable Stacked() {
    return scv::ReadMeasurementFile(kFixtures + "/stacked_keys.csv");
}

// Each sweep takes its own area from the area column, in the column's unit, and names it; the
// frequency of a column in kHz is in hertz wherever it is used. The density then comes out
// the same for every area, as it was made.
TEST_F(AnalysisRunTest, EachSweepTakesItsAreaFromItsColumnAndItsFrequencyInHertz) {
    const std::vector<scv::TMeasurementTable> tables = {Stacked()};
    const scv::TSeries series = scv::SeriesOf(tables, {});
    ASSERT_EQ(series.sweeps.size(), 8u);
    ASSERT_EQ(series.keys.size(), 3u);
    EXPECT_EQ(series.keys[0].name, "Frequency");
    EXPECT_EQ(series.keys[1].name, "Area");
    EXPECT_EQ(series.keys[2].name, "RCA/STD");
    EXPECT_EQ(series.sweeps[0].keyValues[0], 1e5);
    EXPECT_DOUBLE_EQ(*series.sweeps[0].keyValues[1], 0.04e-6);
    scv::TAnalysisSettings settings;
    settings.permittivity = 11.7;
    std::vector<scv::TMeasurementTable> taken = tables;
    const std::vector<scv::TSweepRun> rows = scv::RunSeries(taken, series, settings);
    for (const scv::TSweepRun& row : rows) {
        SCOPED_TRACE(row.source.label);
        ASSERT_TRUE(row.analysis.has_value()) << row.failure;
        const double made = row.source.keyValues[2] == 0 ? 1e22 : 4e22;
        EXPECT_NEAR(row.analysis->fit.density / made, 1, 1e-6);
        EXPECT_DOUBLE_EQ(*row.measurement->conditions.area, *row.source.keyValues[1]);
        EXPECT_EQ(row.measurement->conditions.areaSource, "列 'area(mm2)'");
        EXPECT_EQ(row.resolved->areaSource, scv::TConstantSource::Column);
        EXPECT_EQ(row.measurement->conditions.frequency, row.source.keyValues[0]);
    }
}

// The window shows how far the analysis of a long series has come, and 中止 stops it.
TEST_F(AnalysisRunTest, AnalysingASeriesReportsEachSweepAndCanBeCancelled) {
    auto tables = std::make_shared<std::vector<scv::TMeasurementTable>>(
        std::vector<scv::TMeasurementTable>{Stacked()});
    const scv::TSeries series = scv::SeriesOf(*tables, {});
    scv::TAnalysisSettings settings;
    settings.permittivity = 11.7;
    std::vector<double> heard;
    const scv::TAnalysisState state = scv::OpenState(tables, series, settings, [&](double f) {
        heard.push_back(f);
        return true;
    });
    // Sweeps are analysed on several threads at once: what is done is told as it grows, up to
    // every sweep, at most once a sweep.
    ASSERT_FALSE(heard.empty());
    EXPECT_LE(heard.size(), 8u);
    EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
    EXPECT_EQ(heard.back(), 1.0);
    EXPECT_EQ(scv::StateResults(state).keyNames.at(1), "Area");
    int calls = 0;
    EXPECT_THROW(scv::WithSettings(state, settings, [&](double) { return ++calls < 1; }),
                 scv::EAbort);
    EXPECT_EQ(calls, 1);  // nothing more is asked once the answer was to stop
}

// Hundreds of sweeps are analysed on several threads at once, and each comes out as it does
// alone, to the last bit, in its place.
TEST_F(AnalysisRunTest, ManySweepsAtOnceComeOutAsEachAlone) {
    std::string text = "cycle,V,C\n";
    for (int k = 1; k <= 700; ++k) {
        for (int i = 0; i < 5 + k % 4; ++i) {
            const double v = -2 + 0.3 * i;
            char row[64];
            std::snprintf(row, sizeof row, "%d,%.17g,%.17g\n", k, v,
                          1e-12 / std::sqrt(0.7 - v) * (1 + k * 1e-4 + i * i * 1e-5));
            text += row;
        }
    }
    std::vector<scv::TMeasurementTable> tables = {scv::ReadMeasurementTable(text, "many.csv")};
    const scv::TMeasurementTable table = tables.front();
    const scv::TSeries series = scv::SeriesOf(tables, {});
    ASSERT_EQ(series.sweeps.size(), 700u);
    scv::TAnalysisSettings settings;
    settings.permittivity = 11.7;
    settings.area = 1e-6;
    const std::vector<scv::TSweepRun> runs = scv::RunSeries(tables, series, settings);
    for (std::size_t k = 0; k < runs.size(); ++k) {
        ASSERT_TRUE(runs[k].analysis.has_value()) << runs[k].failure;
        const scv::TMeasurement alone = scv::ExtractMeasurement(table, series.sweeps[k].choice);
        const scv::TSweepAnalysis expected = scv::AnalyseSweep(alone, settings);
        ASSERT_EQ(runs[k].source.label, series.sweeps[k].label);
        EXPECT_EQ(runs[k].analysis->fit.density, expected.fit.density) << "sweep " << k;
        EXPECT_EQ(runs[k].analysis->fit.voltageIntercept, expected.fit.voltageIntercept);
        EXPECT_EQ(runs[k].analysis->fit.points, expected.fit.points);
        EXPECT_EQ(runs[k].analysis->warnings.size(), expected.warnings.size());
    }
}

// A table of one capacitance column per temperature, named by bare numbers under a first
// column that says they are temperatures: each sweep is at its column's temperature, and
// gives its V_bi.
TEST_F(AnalysisRunTest, AColumnPerTemperatureGivesEachSweepItsTemperature) {
    std::string text = "Bias/Temp,100,200,300\n";
    for (int i = 0; i <= 10; ++i) {
        const double v = -2 + 0.2 * i;
        char row[128];
        std::snprintf(row, sizeof row, "%.17g,%.17g,%.17g,%.17g\n", v, 1e-12 / std::sqrt(0.9 - v),
                      1e-12 / std::sqrt(0.8 - v), 1e-12 / std::sqrt(0.7 - v));
        text += row;
    }
    std::vector<scv::TMeasurementTable> tables = {scv::ReadMeasurementTable(text, "t.csv")};
    const scv::TSeries series = scv::SeriesOf(tables, {});
    ASSERT_EQ(series.sweeps.size(), 3u);
    scv::TAnalysisSettings settings;
    settings.permittivity = 11.7;
    settings.area = 1e-6;
    const std::vector<scv::TSweepRun> runs = scv::RunSeries(tables, series, settings);
    for (std::size_t k = 0; k < 3; ++k) {
        ASSERT_TRUE(runs[k].analysis.has_value()) << runs[k].failure;
        ASSERT_TRUE(runs[k].analysis->device.has_value()) << k;
        EXPECT_EQ(runs[k].analysis->device->temperature, 100.0 * static_cast<double>(k + 1));
    }
}

}  // namespace
