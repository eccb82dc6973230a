// SPDX-License-Identifier: GPL-3.0-or-later
// The one run of the analysis over a series: every sweep taken out, resolved from its file and
// analysed alike, with progress and cancel.
#include "model/measurement/analysis/analysis_run.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    ASSERT_EQ(heard.size(), 8u);
    EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
    EXPECT_EQ(heard.back(), 1.0);
    EXPECT_EQ(scv::StateResults(state).keyNames.at(1), "Area");
    int calls = 0;
    EXPECT_THROW(scv::WithSettings(state, settings, [&](double) { return ++calls < 3; }),
                 scv::EAbort);
    EXPECT_EQ(calls, 3);
}

}  // namespace
