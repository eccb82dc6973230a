// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <future>
#include <string>
#include <vector>

#include "model/measurement/analysis/analysis_run.h"
#include "model/measurement/analysis/result_table.h"

namespace scv {

// The results of a series row by row, each sweep let go once its row is handed out: a series
// of any number of sweeps is analysed in the memory of a few thousand, its rows written as
// they are done. The rows are those of ResultTableOf over RunSeries, to the last bit.
//   60,000 sweeps of 5 points → 60,000 rows, analysed 2,048 at a time on every core
//
// A junction's columns are known before any sweep is analysed (ResultColumns); a MOS
// capacitor's sweeps are compared with each other over frequency, so they are all analysed
// when the stream is made, and only their rows are kept.
//
// The next sweeps are analysed while the rows of those before are handed out: the tables
// stay the stream's until it is done (a table of one sweep hands its values over).
class TSeriesStream {
public:
    static constexpr std::size_t kSweepsAtATime = 2048;

    TSeriesStream(std::vector<TMeasurementTable>& tables, const TSeries& series,
                  const TAnalysisSettings& settings);
    ~TSeriesStream();
    TSeriesStream(const TSeriesStream&) = delete;
    TSeriesStream& operator=(const TSeriesStream&) = delete;

    const std::vector<std::string>& KeyNames() const { return keyNames_; }
    const std::vector<TResultColumn>& Columns() const { return columns_; }

    // The next sweep's row, valid until the next call; null after the last.
    const TResultTable::Row* Next();

private:
    // Begins to analyse the sweeps from `from` into ahead_.
    void Analyse(std::size_t from);

    std::vector<TMeasurementTable>& tables_;
    const TSeries& series_;
    TAnalysisSettings settings_;
    std::vector<std::size_t> sweepsOfTable_;
    std::vector<std::string> keyNames_;
    std::vector<TResultColumn> columns_;
    std::vector<TSweepRun> runs_;   // the sweeps analysed and not yet handed out
    std::size_t runsFrom_ = 0;      // the series' index of runs_[0]
    std::size_t next_ = 0;          // the series' index of the next row
    std::vector<TSweepRun> ahead_;  // the next sweeps, being analysed
    std::size_t aheadFrom_ = 0;
    std::future<void> coming_;  // done when ahead_ is
    TResultTable::Row row_;
};

}  // namespace scv
