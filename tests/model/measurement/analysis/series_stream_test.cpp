// SPDX-License-Identifier: GPL-3.0-or-later
// A series written row by row: the rows of the whole run, to the last bit, whatever its size.
#include "model/measurement/analysis/series_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/model/measurement/series_rows.h"
#include "tests/model/numeric_mark_fixture.h"

namespace {

const std::string kFixtures = SCV_MEASUREMENT_FIXTURES;

class SeriesStreamTest : public NumericMarkTest {};

// More sweeps than are analysed at a time, keyed by a cycle, with a header temperature.
std::string Cycles(int sweeps, const char* header) {
    std::string text = std::string(header) + "cycle,V,C\n";
    for (int k = 1; k <= sweeps; ++k) {
        for (int i = 0; i < 6; ++i) {
            const double v = -2 + 0.4 * i;
            char row[80];
            std::snprintf(row, sizeof row, "%d,%.17g,%.17g\n", k, v,
                          1e-12 / std::sqrt(0.7 - v) * (1 + k * 1e-5 + (i % 2) * 1e-4));
            text += row;
        }
    }
    return text;
}

TEST_F(SeriesStreamTest, RowByRowTheRowsOfTheWholeRun) {
    const struct {
        std::string name;
        std::vector<scv::TMeasurementTable> tables;
    } cases[] = {
        {"stacked keys", {scv::ReadMeasurementFile(kFixtures + "/stacked_keys.csv")}},
        {"cycles at 300 K",
         {scv::ReadMeasurementTable(
             Cycles(static_cast<int>(scv::TSeriesStream::kSweepsAtATime) * 2 + 17,
                    "Temperature: 300 K\n"),
             "cycles.csv")}},
        {"two files",
         {scv::ReadMeasurementTable(Cycles(3, ""), "a.csv"),
          scv::ReadMeasurementTable(Cycles(1, ""), "b.csv")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const scv::TSeries series = scv::SeriesOf(c.tables, {});
        scv::TAnalysisSettings settings;
        settings.permittivity = 11.7;
        settings.area = 1e-6;
        settings.material = scv::FindMaterial("Si");
        ExpectTheSameRows(c.tables, series, settings);
    }
}

// A junction's columns follow from what is stated, so that they are known before any sweep is
// analysed: V_bi and Φ_B where a file states a temperature, even one no sweep can use (its
// warning says why the cells are empty); neither where none is stated or given.
TEST_F(SeriesStreamTest, AJunctionsColumnsFollowFromWhatIsStated) {
    const auto names = [](const std::string& header, bool material) {
        std::vector<scv::TMeasurementTable> tables = {
            scv::ReadMeasurementTable(Cycles(2, header.c_str()), "t.csv")};
        const scv::TSeries series = scv::SeriesOf(tables, {});
        scv::TAnalysisSettings settings;
        settings.permittivity = 11.7;
        settings.area = 1e-6;
        settings.material = material ? scv::FindMaterial("Si") : nullptr;
        scv::TSeriesStream stream(tables, series, settings);
        std::string joined;
        for (const std::string& name : scv::ResultCsvNames(stream.Columns())) {
            joined += name + " ";
        }
        const scv::TResultTable::Row* row = stream.Next();
        std::string warnings;
        for (const scv::TWarning& warning : row->warnings) {
            warnings += warning.text.Worded([](const scv::TRemedy& r) { return r.value; });
        }
        return std::pair{joined, warnings};
    };
    EXPECT_EQ(names("", true).first.find("BuiltInPotential"), std::string::npos);
    const auto [at300, none] = names("Temperature: 300 K\n", true);
    EXPECT_NE(at300.find("BuiltInPotential BuiltInPotentialError BarrierHeight"), std::string::npos)
        << at300;
    EXPECT_EQ(names("Temperature: 300 K\n", false).first.find("BarrierHeight"), std::string::npos);
    const auto [cold, why] = names("Temperature: 0.001 K\n", true);
    EXPECT_NE(cold.find("BuiltInPotential"), std::string::npos);
    EXPECT_NE(why.find("0.001 K は使えません"), std::string::npos) << why;
}

}  // namespace
