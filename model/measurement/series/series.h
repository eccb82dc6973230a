// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/measurement/reading/measurement.h"
#include "model/measurement/reading/measurement_table.h"
#include "model/measurement/reading/sweep_selection.h"
#include "model/measurement/series/sweep_analysis.h"

namespace scv {

// A series of sweeps analysed alike: every sweep of a file (by its sweep column, or by its
// capacitance columns where each is of one frequency), or the one sweep of each of several
// files, ordered by the value that tells them apart: a temperature or a frequency.

// One sweep of a series and where it comes from.
struct TSeriesSweep {
    std::size_t table = 0;  // which of the tables
    TSweepChoice choice;
    std::string label;            // "Freq [Hz] = 1000", "C[F] 10 kHz", or empty
    std::optional<double> value;  // the series value in SI (K, Hz), or a cycle number
};

// A file that gives no sweep, and why.
struct TSeriesFailure {
    std::size_t table = 0;
    std::string reason;
};

struct TSeries {
    std::optional<TSweepQuantity> quantity;  // what the values are; none: no value tells them apart
    std::vector<TSeriesSweep> sweeps;        // in ascending value, then in file order
    std::vector<TSeriesFailure> failures;    // files that give none, in file order
};

// How each file is to be taken apart.
struct TSeriesRequest {
    std::optional<std::size_t> capacitanceColumn;  // the same column in every file, by number
    std::string capacitanceName;                   // or by name, looked up in each file
    std::string eachColumn;    // split each file by this column's values; empty: the file's own
    std::string selectColumn;  // or take one sweep of each file: the nearest to selectValue
    double selectValue = 0;
    bool flipVoltage = false;
};

// The sweeps of `tables` under `request`. With a selection, each file gives the one sweep
// whose value lies nearest (NearestSweep). Otherwise a file with a sweep column (SweepSelectors)
// gives one sweep per value; without one, a file with several capacitance columns of one frequency
// each gives one per column; any other file is one sweep, valued by its header's temperature or,
// where all temperatures agree or some are missing, its frequency. A file where a column cannot
// be found, or no capacitance column can be taken without a question, gives a failure instead.
TSeries SeriesOf(const std::vector<TMeasurementTable>& tables, const TSeriesRequest& request);

// One row of a series analysed: the analysis, or why the sweep could not be fitted.
struct TSeriesRow {
    TSeriesSweep sweep;
    std::optional<TMeasurement> measurement;
    std::optional<TSweepAnalysis> analysis;
    std::string failure;
};

// Analyses every sweep alike; one that fails gets its reason and the others go on. Each row is
// exactly AnalyseSweep of its sweep. `permittivity` and `area` of the settings, where zero, are
// taken from each file's header.
std::vector<TSeriesRow> AnalyseSeries(const std::vector<TMeasurementTable>& tables,
                                      const TSeries& series, const TAnalysisSettings& settings);

// "Temperature" (K), "Frequency" (Hz), "Cycle": the CSV column of a series value.
std::string SeriesValueColumn(TSweepQuantity quantity);

}  // namespace scv
