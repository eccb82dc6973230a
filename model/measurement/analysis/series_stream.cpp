// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/analysis/series_stream.h"

#include <algorithm>
#include <chrono>

namespace scv {

TSeriesStream::TSeriesStream(std::vector<TMeasurementTable>& tables, const TSeries& series,
                             const TAnalysisSettings& settings)
    : tables_(tables),
      series_(series),
      settings_(settings),
      sweepsOfTable_(SweepsOfEachTable(series, tables.size())),
      keyNames_(ResultKeyNames(series.keys)) {
    const bool atTemperature =
        AnyAtTemperature(settings, tables, series.sweeps.size(),
                         [&](std::size_t k) -> const TSeriesSweep& { return series.sweeps[k]; });
    std::vector<const TSweepAnalysis*> analyses;
    if (settings.device == TDeviceKind::Mos) {
        TRunOptions options;
        options.keepMeasurements = false;
        runs_ = RunSeries(tables, series, settings, options);
        for (const TSweepRun& run : runs_) {
            analyses.push_back(run.analysis ? &*run.analysis : nullptr);
        }
    } else {
        Analyse(0);
    }
    columns_ = ResultColumns(analyses, settings, atTemperature);
}

TSeriesStream::~TSeriesStream() {
    // The sweeps being analysed use the tables and the series; sweeps left for later, where no
    // thread could be had, are not analysed for nothing.
    if (coming_.valid() &&
        coming_.wait_for(std::chrono::seconds(0)) != std::future_status::deferred) {
        coming_.wait();
    }
}

void TSeriesStream::Analyse(std::size_t from) {
    const std::size_t to = std::min(series_.sweeps.size(), from + kSweepsAtATime);
    if (from >= to) {
        return;
    }
    aheadFrom_ = from;
    // On a thread of its own while the rows before are handed out; where no thread can be had
    // (a process short of memory), when their turn comes.
    coming_ = std::async(std::launch::async | std::launch::deferred, [this, from, to] {
        TRunOptions options;
        options.keepMeasurements = false;
        RunSweeps(tables_, series_, from, to, sweepsOfTable_, settings_, options, ahead_);
    });
}

const TResultTable::Row* TSeriesStream::Next() {
    if (next_ >= series_.sweeps.size()) {
        return nullptr;
    }
    if (next_ - runsFrom_ >= runs_.size()) {
        coming_.get();  // an exception of the analysis comes out here
        std::swap(runs_, ahead_);
        runsFrom_ = aheadFrom_;
        Analyse(runsFrom_ + runs_.size());
    }
    TSweepRun& run = runs_[next_ - runsFrom_];
    FillResultRow(run, next_, tables_, series_.keys, columns_, row_);
    run.analysis.reset();  // handed out: its analysis goes
    ++next_;
    return &row_;
}

}  // namespace scv
