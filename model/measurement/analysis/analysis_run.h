// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/measurement/analysis/analysis_settings.h"
#include "model/measurement/analysis/sweep_analysis.h"
#include "model/measurement/reading/measurement.h"
#include "model/measurement/reading/measurement_table.h"
#include "model/measurement/series/series.h"

namespace scv {

// The one run of the analysis: every sweep of a series taken out of its table, its settings
// resolved from its file, and analysed alike. One sweep is a series of one. The window, the
// command line and Python all analyse through it, so their numbers agree to the last bit.
//   a table of 51 rows of one sweep, ε_s 10, S 1E-6 m²
//     → one TSweepRun: measurement of 51 points, resolved.permittivitySource Given, analysis
//   a table keyed by Freq (1 kHz, 1 MHz) of a MOS capacitor, device mos
//     → two runs; the 1 MHz sweep analysed first, the 1 kHz one under its substrate type and
//       series resistance, with a high–low D_it against it

struct TSweepRun {
    TSeriesSweep source;                              // which table, and what of it
    std::shared_ptr<const TMeasurement> measurement;  // none where it could not be taken out
                                                      // (or was let go: keepMeasurements)
    std::optional<TFitRange> range;  // its own range, in the file's voltages; none: automatic
    std::optional<TResolvedSettings> resolved;  // where the file's constants could be found
    std::optional<TSweepAnalysis> analysis;
    TRemediedText failure;  // why there is no analysis, naming what would help
};

// Called after each sweep is analysed, with the fraction done; returning false cancels, and
// the run throws EAbort.
using TAnalysisProgress = std::function<bool(double fraction)>;

struct TRunOptions {
    TAnalysisProgress progress;
    // A run that only reports its fits lets each sweep's points go once it is analysed (a MOS
    // capacitor's once its frequencies are compared).
    bool keepMeasurements = true;
};

// Takes every sweep of `series` out of `tables` and analyses it under `settings` (its range for
// every sweep, none: each its automatic one). A table of which one sweep of all its rows is
// taken hands its values over (TakeMeasurement): it keeps its names and header, and no rows. A
// sweep that cannot be taken out, resolved or fitted keeps its reason, and the others go on.
// A MOS capacitor's sweeps that differ by their frequency alone are analysed once each, the
// highest frequency first: the others under its substrate type (where their own settings state
// none) and its series resistance, then compared with it (CompareWithHighest).
std::vector<TSweepRun> RunSeries(std::vector<TMeasurementTable>& tables, const TSeries& series,
                                 const TAnalysisSettings& settings,
                                 const TRunOptions& options = {});

// The same for the sweeps [from, to) of `series` alone, a part of a series written as it is
// analysed: `sweepsOfTable` counts the sweeps each table gives in the whole series
// (SweepsOfEachTable). Its MOS sweeps are compared over frequency only among themselves.
std::vector<std::size_t> SweepsOfEachTable(const TSeries& series, std::size_t tables);
std::vector<TSweepRun> RunSweeps(std::vector<TMeasurementTable>& tables, const TSeries& series,
                                 std::size_t from, std::size_t to,
                                 const std::vector<std::size_t>& sweepsOfTable,
                                 const TAnalysisSettings& settings, const TRunOptions& options);
// The same into `runs`, their room used again.
void RunSweeps(std::vector<TMeasurementTable>& tables, const TSeries& series, std::size_t from,
               std::size_t to, const std::vector<std::size_t>& sweepsOfTable,
               const TAnalysisSettings& settings, const TRunOptions& options,
               std::vector<TSweepRun>& runs);

// The sweeps of `runs` marked in `redo` analysed again under `settings`, each over its own range
// (TSweepRun::range), and every sweep compared with them (a MOS capacitor's of other frequencies).
// Their measurements are kept.
void Rerun(std::vector<TSweepRun>& runs, const std::vector<TSeriesKey>& keys,
           const TAnalysisSettings& settings, const std::vector<bool>& redo,
           const TAnalysisProgress& progress = {});

// The doping profile of a run's sweep (ProfileOf), over `range` (none: the whole sweep, its range
// shaded beside it), where its fit says the profile is doping, with the warning where noise
// decides it within the fit's range. Throws Exception with the run's failure where its sweep was
// not taken out or its settings could not be resolved.
struct TRunProfile {
    TDopingProfile profile;
    std::optional<TWarning> warning;
};
TRunProfile ProfileOfRun(const TSweepRun& run, std::optional<TFitRange> range);

}  // namespace scv
