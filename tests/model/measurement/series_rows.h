// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "model/data_table.h"
#include "model/measurement/analysis/series_stream.h"

// A series written row by row gives the rows of the whole run (ResultTableOf over RunSeries),
// every cell to the last bit, and the same columns.
inline void ExpectTheSameRows(const std::vector<scv::TMeasurementTable>& tables,
                              const scv::TSeries& series, const scv::TAnalysisSettings& settings) {
    const auto wording = [](const scv::TRemedy& remedy) { return "<" + remedy.value + ">"; };
    std::vector<scv::TMeasurementTable> whole = tables;
    const std::vector<scv::TSweepRun> runs = scv::RunSeries(whole, series, settings);
    const scv::TDataTable expected =
        scv::ResultData(scv::ResultTableOf(runs, whole, series.keys, settings), wording);
    std::vector<scv::TMeasurementTable> streamed = tables;
    scv::TSeriesStream stream(streamed, series, settings);
    EXPECT_EQ(scv::ResultDataHeader(stream.KeyNames(), stream.Columns()), expected.header);
    std::size_t k = 0;
    while (const scv::TResultTable::Row* row = stream.Next()) {
        ASSERT_LT(k, expected.rows.size());
        EXPECT_EQ(scv::TableCsv({{}, {scv::ResultDataRow(stream.Columns(), *row, wording)}}),
                  scv::TableCsv({{}, {expected.rows[k]}}))
            << "row " << k;
        ++k;
    }
    EXPECT_EQ(k, expected.rows.size());
}
