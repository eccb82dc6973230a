// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/data_table.h"
#include "model/measurement/junction/doping_profile.h"
#include "model/measurement/reading/measurement.h"
#include "model/measurement/reading/measurement_table.h"
#include "model/measurement/series/series.h"
#include "model/measurement/series/sweep_analysis.h"

namespace scv {

// What an open measurement is, as one value the window shows and a worker thread computes
// anew: the files, their sweeps (one sweep, or a series), each sweep's range and analysis,
// the settings, and the profile of the sweep that is active. A state is never changed once
// made; every change makes a new one (the files are shared, not copied), so that it can be
// computed off the GUI thread while the window goes on showing the old one.

struct TStateSweep {
    TSeriesSweep source;
    std::shared_ptr<const TMeasurement> measurement;  // none when it could not be taken out
    std::optional<TFitRange> range;  // its own range, in the file's voltages; none: automatic
    std::optional<TSweepAnalysis> analysis;
    std::string failure;  // why there is no analysis
};

struct TAnalysisState {
    std::shared_ptr<const std::vector<TMeasurementTable>> tables;
    std::optional<TSweepQuantity> quantity;  // what tells the sweeps of a series apart
    std::vector<TSeriesKey> keys;            // every key, where several do
    std::vector<TStateSweep> sweeps;
    std::size_t active = 0;
    TAnalysisSettings settings;             // its range is not used: each sweep has its own
    std::optional<TDopingProfile> profile;  // of the active sweep
    std::string profileFailure;
    std::optional<std::string> profileWarning;  // noise rather than doping in the fit range

    bool IsSeries() const { return sweeps.size() > 1; }
    const TStateSweep& Active() const { return sweeps.at(active); }
};

// The sweeps of `series` taken out of `tables` and analysed under `settings`, the first sweep
// active. A file of one sweep of all its rows hands its values over rather than copy them
// (TakeMeasurement), so that a large file is held once. Each sweep that cannot be taken out or
// fitted keeps its reason; when none can be taken out at all, throws Exception with the first
// sweep's reason. `progress`, where given, hears of each sweep analysed and may cancel.
TAnalysisState OpenState(std::shared_ptr<std::vector<TMeasurementTable>> tables,
                         const TSeries& series, const TAnalysisSettings& settings,
                         const TAnalysisProgress& progress = {});

// The changes below analyse every sweep they touch again; `progress`, where given, hears of
// each and may cancel (EAbort).

// `state` analysed again under new settings (ε_s, S, convention, carrier, profile window).
TAnalysisState WithSettings(const TAnalysisState& state, const TAnalysisSettings& settings,
                            const TAnalysisProgress& progress = {});

// `state` with a range for the active sweep, or for every sweep; none: the automatic range.
TAnalysisState WithRange(const TAnalysisState& state, std::optional<TFitRange> range,
                         bool everySweep, const TAnalysisProgress& progress = {});

// `state` with its voltages flipped, or not: every sweep's voltages turned around and analysed.
TAnalysisState WithFlip(const TAnalysisState& state, bool flip,
                        const TAnalysisProgress& progress = {});

// `state` with another sweep active, and its profile.
TAnalysisState WithActive(const TAnalysisState& state, std::size_t active);

// The rows of the series as a table for other programs: File, every key of the series
// (Temperature in K, Frequency in Hz, Area in m², a code as written; or the sweep's name where
// none), the fit's columns and Warning.
TDataTable SeriesTable(const TAnalysisState& state);

// Every sweep's measured points as they are analysed, for other programs: File, every key of
// the series (or Sweep where none), V in the file's own voltages, C (F) and InverseSquare
// (1/C², F⁻²), sweep after sweep.
TDataTable MeasuredTable(const TAnalysisState& state);

// The profile of the active sweep: V (the file's), W, N.
TDataTable ProfileTable(const TAnalysisState& state);

}  // namespace scv
