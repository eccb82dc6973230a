// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/series/analysis_state.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/exceptions.h"
#include "model/measurement/series/fit_csv.h"
#include "model/measurement/series/mos_series.h"

namespace scv {
namespace {

// Analyses one sweep under the state's settings and its own range.
void Analyse(TStateSweep& sweep, const TAnalysisSettings& settings) {
    // The old result goes first, so a sweep whose analysis throws does not keep one made under
    // other settings or another range.
    sweep.analysis.reset();
    if (!sweep.measurement) {
        return;  // its failure was kept when it was taken out
    }
    sweep.failure.clear();
    try {
        // The settings are copied for each sweep, because the constants of its file and its range
        // hold for it alone. The call stands inside the try block since it can throw as well, and
        // its message then becomes the sweep's failure.
        TAnalysisSettings own = WithFileConstants(settings, *sweep.measurement);
        own.range = sweep.range;
        sweep.analysis = AnalyseSweep(*sweep.measurement, own);
    } catch (const Exception& error) {
        sweep.failure = error.Message();
    }
}

// A MOS capacitor's sweeps, analysed afresh (so that nothing a comparison adds is added twice)
// and compared: what they say together (CompareMosSweeps).
void CompareMos(TAnalysisState& state) {
    // A single sweep has nothing to be compared with, and the analysis it already has stands.
    if (state.sweeps.size() < 2) {
        return;
    }
    // The entries hold plain pointers into state.sweeps, so that vector must not grow or move
    // before CompareMosSweeps returns.
    std::vector<TMosSeriesSweep> compared;
    for (TStateSweep& sweep : state.sweeps) {
        if (!sweep.measurement) {
            continue;
        }
        TAnalysisSettings own;
        try {
            own = WithFileConstants(state.settings, *sweep.measurement);
        } catch (const Exception&) {
            continue;  // its failure says why
        }
        // The kind of device is read from the sweep's own settings, after its file's constants are
        // applied, so sweeps of another kind are left out and keep the analysis they have.
        if (own.device != TDeviceKind::Mos) {
            continue;
        }
        own.range = sweep.range;
        // Analyse builds the same settings as `own` for itself. A sweep whose analysis fails here
        // is still handed on, with an empty analysis and its failure.
        Analyse(sweep, state.settings);
        compared.push_back({KeysBesideFrequency(state.keys, sweep.source.keyValues),
                            sweep.measurement.get(), &sweep.analysis, &sweep.failure, own});
    }
    CompareMosSweeps(compared);
}

// `alone` says that no other sweep of the series uses this table. Only then may TakeMeasurement
// take the values out of it; with two sweeps on one table the second still needs them, so both go
// through ExtractMeasurement. On failure the measurement stays null, which is what the later steps
// test.
void Extract(TStateSweep& sweep, std::vector<TMeasurementTable>& tables, bool alone) {
    sweep.measurement.reset();
    try {
        TMeasurementTable& table = tables.at(sweep.source.table);
        sweep.measurement = std::make_shared<const TMeasurement>(
            alone ? TakeMeasurement(table, sweep.source.choice)
                  : ExtractMeasurement(table, sweep.source.choice));
    } catch (const Exception& error) {
        sweep.failure = error.Message();
    }
}

// Run this after the active sweep is analysed, and after CompareMos where that runs too, because
// the profile and its warning read sweep.analysis. All three profile fields are cleared first, so
// nothing of a sweep that was active before remains.
void ProfileActive(TAnalysisState& state) {
    state.profile.reset();
    state.profileFailure.clear();
    state.profileWarning.reset();
    const TStateSweep& sweep = state.Active();
    if (!sweep.measurement) {
        state.profileFailure = sweep.failure;
        return;
    }
    try {
        TAnalysisSettings own = WithFileConstants(state.settings, *sweep.measurement);
        own.range.reset();  // the profile of the whole sweep, its range shaded beside it
        state.profile = ProfileOf(*sweep.measurement, own, sweep.analysis);
        // A profile can exist without a fit, but the warning looks at the fit's range and so needs
        // an analysis.
        if (sweep.analysis) {
            state.profileWarning =
                NoisyProfileWarning(*state.profile, sweep.analysis->fit.range, own.profileWindow);
        }
    } catch (const Exception& error) {
        state.profileFailure = error.Message();
    }
}

// Tells `progress` that `done` of `all` sweeps are analysed; throws EAbort when it cancels.
void Report(const TAnalysisProgress& progress, std::size_t done, std::size_t all) {
    // An empty `progress` is not called and cannot cancel. `all` is at least 1, since the callers
    // report from inside their loops over the sweeps.
    if (progress && !progress(static_cast<double>(done) / static_cast<double>(all))) {
        throw EAbort();
    }
}

std::string FileNameOf(const TAnalysisState& state, const TStateSweep& sweep) {
    return state.tables->at(sweep.source.table).fileName;
}

}  // namespace

TAnalysisState OpenState(std::shared_ptr<std::vector<TMeasurementTable>> tables,
                         const TSeries& series, const TAnalysisSettings& settings,
                         const TAnalysisProgress& progress) {
    TAnalysisState state;
    state.quantity = series.quantity;
    state.keys = series.keys;
    state.settings = settings;
    state.settings.range.reset();
    // The sweeps of each table are counted before the first is taken out, since Extract must know
    // beforehand whether a table serves one sweep or several.
    std::vector<std::size_t> sweepsOfTable(tables->size(), 0);
    for (const TSeriesSweep& source : series.sweeps) {
        // at() throws for a table number outside the list, so the plain index in the next loop is
        // within bounds.
        ++sweepsOfTable.at(source.table);
    }
    for (const TSeriesSweep& source : series.sweeps) {
        TStateSweep sweep;
        sweep.source = source;
        // The range given in the settings becomes the starting range of each sweep; the state's
        // own settings carry none.
        sweep.range = settings.range;
        Extract(sweep, *tables, sweepsOfTable[source.table] == 1);
        Analyse(sweep, state.settings);
        state.sweeps.push_back(std::move(sweep));
        Report(progress, state.sweeps.size(), series.sweeps.size());
    }
    // The tables are handed to the state only after the loop, because Extract may empty them and
    // the state holds them as const.
    state.tables = std::move(tables);
    if (state.sweeps.empty()) {
        throw Exception("開いたファイルに当てはめられる掃引がありません");
    }
    // Nothing half-loaded: files of which no sweep can be taken out are refused whole.
    const auto taken =
        std::find_if(state.sweeps.begin(), state.sweeps.end(),
                     [](const TStateSweep& sweep) { return sweep.measurement != nullptr; });
    // One sweep taken out is enough to open the files, even if its analysis failed; the others
    // keep their reasons.
    if (taken == state.sweeps.end()) {
        throw Exception(state.sweeps.front().failure);
    }
    // CompareMos analyses the MOS sweeps again, so the profile, which reads the active sweep's
    // analysis, comes after it.
    CompareMos(state);
    ProfileActive(state);
    return state;
}

TAnalysisState WithSettings(const TAnalysisState& state, const TAnalysisSettings& settings,
                            const TAnalysisProgress& progress) {
    // The work is done on a copy, so when `progress` cancels and EAbort leaves this function, the
    // caller's state is as it was. The copy shares the tables and measurements through their
    // pointers.
    TAnalysisState changed = state;
    changed.settings = settings;
    // A range in the new settings is ignored; the sweeps keep the ranges they have.
    changed.settings.range.reset();
    for (std::size_t k = 0; k < changed.sweeps.size(); ++k) {
        Analyse(changed.sweeps[k], changed.settings);
        Report(progress, k + 1, changed.sweeps.size());
    }
    CompareMos(changed);
    ProfileActive(changed);
    return changed;
}

TAnalysisState WithRange(const TAnalysisState& state, std::optional<TFitRange> range,
                         bool everySweep, const TAnalysisProgress& progress) {
    TAnalysisState changed = state;
    for (std::size_t k = 0; k < changed.sweeps.size(); ++k) {
        if (everySweep || k == changed.active) {
            changed.sweeps[k].range = range;
            Analyse(changed.sweeps[k], changed.settings);
            Report(progress, k + 1, changed.sweeps.size());
        }
    }
    // One sweep's new range can alter what the MOS sweeps say together, so all of them are
    // compared again.
    CompareMos(changed);
    return changed;
}

TAnalysisState WithFlip(const TAnalysisState& state, bool flip, const TAnalysisProgress& progress) {
    TAnalysisState changed = state;
    for (std::size_t k = 0; k < changed.sweeps.size(); ++k) {
        TStateSweep& sweep = changed.sweeps[k];
        // The choice is set even for a sweep without a measurement, so it agrees with the rest of
        // the series.
        sweep.source.choice.flipVoltage = flip;
        // The measurement knows whether it is flipped, so asking twice for the same state does not
        // turn the voltages back.
        if (sweep.measurement && sweep.measurement->flipped != flip) {
            // The old state still points to this measurement, so a copy is turned, not the
            // original. The sweep's range is in the file's voltages and needs no change.
            auto turned = std::make_shared<TMeasurement>(*sweep.measurement);
            for (double& v : turned->voltage) {
                v = -v + 0.0;  // never -0
            }
            turned->flipped = flip;
            sweep.measurement = std::move(turned);
        }
        Analyse(sweep, changed.settings);
        Report(progress, k + 1, changed.sweeps.size());
    }
    CompareMos(changed);
    ProfileActive(changed);
    return changed;
}

TAnalysisState WithActive(const TAnalysisState& state, std::size_t active) {
    TAnalysisState changed = state;
    // An index past the end picks the last sweep. There must be at least one sweep, or size() - 1
    // would wrap around; OpenState refuses an empty series.
    changed.active = std::min(active, changed.sweeps.size() - 1);
    ProfileActive(changed);
    return changed;
}

namespace {

// The first columns of a table of the sweeps: File, then every key (or Sweep where none).
std::vector<std::string> SweepHeader(const TAnalysisState& state) {
    std::vector<std::string> header = {"File"};
    for (const TSeriesKey& key : state.keys) {
        header.push_back(key.name);
    }
    if (state.keys.empty()) {
        header.push_back("Sweep");
    }
    return header;
}

// A sweep's cells under SweepHeader.
std::vector<TDataTable::Cell> SweepCells(const TAnalysisState& state, const TStateSweep& sweep) {
    std::vector<TDataTable::Cell> cells = {FileNameOf(state, sweep)};
    for (std::size_t k = 0; k < state.keys.size(); ++k) {
        // A sweep with fewer values than the series has keys gets empty cells for the rest, so
        // that the columns after them stay in line with the header.
        const auto& value =
            k < sweep.source.keyValues.size() ? sweep.source.keyValues[k] : std::optional<double>();
        cells.emplace_back(value ? TDataTable::Cell(*value) : TDataTable::Cell(std::string()));
    }
    if (state.keys.empty()) {
        cells.emplace_back(sweep.source.label);
    }
    return cells;
}

}  // namespace

TDataTable SeriesTable(const TAnalysisState& state) {
    TDataTable table;
    table.header = SweepHeader(state);
    std::vector<const TSweepAnalysis*> analyses;
    for (const TStateSweep& sweep : state.sweeps) {
        // A failed sweep is entered as null, which ExtrasOf skips. The pointers lead into `state`
        // and are used only within this call.
        analyses.push_back(sweep.analysis ? &*sweep.analysis : nullptr);
    }
    const TCsvExtras extras = ExtrasOf(analyses, state.settings);
    const std::vector<std::string> fitNames = FitCsvNames(state.settings, extras);
    table.header.insert(table.header.end(), fitNames.begin(), fitNames.end());
    table.header.push_back("Warning");
    for (const TStateSweep& sweep : state.sweeps) {
        std::vector<TDataTable::Cell> row = SweepCells(state, sweep);
        if (sweep.analysis) {
            const std::vector<TDataTable::Cell> fit = FitCells(*sweep.analysis, extras);
            row.insert(row.end(), fit.begin(), fit.end());
            std::string warnings;
            for (const std::string& warning : RowWarnings(*sweep.analysis)) {
                warnings += (warnings.empty() ? "" : "; ") + warning;
            }
            row.emplace_back(warnings);
        } else {
            // Empty cells stand in for the fit, so the failure lands under Warning. With one key
            // and eight fit columns, each row has 1 + 1 + 8 + 1 = 11 cells, whether it was fitted
            // or not.
            row.insert(row.end(), fitNames.size(), TDataTable::Cell(std::string()));
            row.emplace_back(sweep.failure);
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

TDataTable MeasuredTable(const TAnalysisState& state) {
    TDataTable table;
    table.header = SweepHeader(state);
    table.header.insert(table.header.end(), {"V", "C", "InverseSquare"});
    for (const TStateSweep& sweep : state.sweeps) {
        if (!sweep.measurement) {
            continue;
        }
        const std::vector<TDataTable::Cell> keys = SweepCells(state, sweep);
        const TMeasurement& m = *sweep.measurement;
        for (std::size_t k = 0; k < m.voltage.size(); ++k) {
            std::vector<TDataTable::Cell> row = keys;
            const double c = m.capacitance[k];
            // Flipped voltages are turned back to the file's sign, and adding 0.0 makes a -0 into
            // 0. A capacitance of 2e-9 F gives an inverse square of 2.5e17.
            row.insert(row.end(), {m.flipped ? -m.voltage[k] + 0.0 : m.voltage[k], c, 1 / (c * c)});
            table.rows.push_back(std::move(row));
        }
    }
    return table;
}

TDataTable ProfileTable(const TAnalysisState& state) {
    TDataTable table;
    table.header = {"V", "W", "N"};
    // Without a profile the table has its header and no rows.
    if (state.profile) {
        const bool flipped = state.Active().measurement && state.Active().measurement->flipped;
        for (const TProfilePoint& point : state.profile->points) {
            table.rows.push_back(
                {flipped ? -point.voltage + 0.0 : point.voltage, point.depth, point.doping});
        }
    }
    return table;
}

}  // namespace scv
