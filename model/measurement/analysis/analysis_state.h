// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/data_table.h"
#include "model/measurement/analysis/analysis_run.h"
#include "model/measurement/analysis/result_table.h"
#include "model/measurement/junction/doping_profile.h"
#include "model/measurement/reading/measurement_table.h"
#include "model/measurement/series/series.h"

namespace scv {

// What an open measurement is, as one value the window shows and a worker thread computes
// anew: the files, the runs of their sweeps (one sweep, or a series), the settings, and the
// profile of the sweep that is active. A state is never changed once made; every change makes
// a new one (the files are shared, not copied), so that it can be computed off the GUI thread
// while the window goes on showing the old one. Every analysis in it is the run's
// (analysis_run.h), so the window's numbers are the command line's.
//   OpenState(tables of one file of 51 rows, its series, ε_s 10 and S 1E-6 m²)
//     → one sweep, active, its automatic range, its profile
//   WithRange(that, {−3, −1}, false) → the same sweep fitted over −3 … −1 V
struct TAnalysisState {
    std::shared_ptr<const std::vector<TMeasurementTable>> tables;
    std::optional<TSweepQuantity> quantity;  // what tells the sweeps of a series apart
    std::vector<TSeriesKey> keys;            // every key, where several do
    std::vector<TSweepRun> sweeps;
    std::size_t active = 0;
    TAnalysisSettings given;     // as the user stated them
    TAnalysisSettings settings;  // agreed across the files (AgreeAcrossFiles); its range is not
                                 // used: each sweep has its own
    TConstantSource carrierSource = TConstantSource::Given;  // of the agreed carrier type
    TConstantSource deviceSource = TConstantSource::Given;   // of the agreed device
    std::vector<TRemediedText> notes;       // what agreeing the files' headers chose
    std::optional<TDopingProfile> profile;  // of the active sweep
    std::string profileFailure;
    std::optional<TWarning> profileWarning;  // noise rather than doping in the fit range

    bool IsSeries() const { return sweeps.size() > 1; }
    const TSweepRun& Active() const { return sweeps.at(active); }
};

// The sweeps of `series` taken out of `tables` and run under `settings` (agreed across the
// files' headers first: AgreeAcrossFiles), the first sweep active. Each sweep that cannot be
// taken out or fitted keeps its reason; when none can be taken out at all, throws Exception
// with the first sweep's reason. `progress`, where given, hears of each sweep analysed and may
// cancel.
TAnalysisState OpenState(std::shared_ptr<std::vector<TMeasurementTable>> tables,
                         const TSeries& series, const TAnalysisSettings& settings,
                         const TAnalysisProgress& progress = {});

// The changes below run every sweep they touch again; `progress`, where given, hears of each
// and may cancel (EAbort).

// `state` run again under new settings (ε_s, S, convention, carrier, profile window).
TAnalysisState WithSettings(const TAnalysisState& state, const TAnalysisSettings& settings,
                            const TAnalysisProgress& progress = {});

// `state` with a range for the active sweep, or for every sweep; none: the automatic range.
TAnalysisState WithRange(const TAnalysisState& state, std::optional<TFitRange> range,
                         bool everySweep, const TAnalysisProgress& progress = {});

// `state` with its voltages flipped, or not: every sweep's voltages turned around and run.
TAnalysisState WithFlip(const TAnalysisState& state, bool flip,
                        const TAnalysisProgress& progress = {});

// `state` with another sweep active, and its profile.
TAnalysisState WithActive(const TAnalysisState& state, std::size_t active);

// The results of every sweep (ResultTableOf).
TResultTable StateResults(const TAnalysisState& state);

// Every sweep's measured points as they are analysed, for other programs: File, every key of
// the series (or Sweep where none), V in the file's own voltages, C (F) and InverseSquare
// (1/C², F⁻²), sweep after sweep.
TDataTable MeasuredTable(const TAnalysisState& state);

// The profile of the active sweep: V (the file's), W, N.
TDataTable ProfileTable(const TAnalysisState& state);

}  // namespace scv
