// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/analysis/analysis_state.h"

#include <algorithm>

#include "model/exceptions.h"

namespace scv {
namespace {

// The user's settings agreed across the state's files, kept in the state beside them.
void Agree(TAnalysisState& state, const TAnalysisSettings& given) {
    // What the user stated is stored apart from the agreed `settings`, so values taken from the
    // files' headers never overwrite it.
    state.given = given;
    // The range is dropped before agreeing because each sweep carries its own. OpenState puts the
    // stated range into a copy for the first run only.
    state.given.range.reset();
    // This reads `*state.tables`, so the tables must be in the state before Agree is called.
    TSeriesAgreement agreement = AgreeAcrossFiles(state.given, *state.tables);
    state.settings = agreement.settings;
    state.carrierSource = agreement.carrierSource;
    state.deviceSource = agreement.deviceSource;
    state.notes = std::move(agreement.notes);
}

// Refills the three profile fields from the active sweep's run. It has to come last in every
// change, after the sweeps are run again or `active` moves, or the profile would describe the
// older run.
void ProfileActive(TAnalysisState& state) {
    // The state is usually a copy that still holds its predecessor's profile, and the returns
    // below would leave that beside the new sweeps.
    state.profile.reset();
    state.profileFailure.clear();
    state.profileWarning.reset();
    const TSweepRun& sweep = state.Active();
    // A sweep that could not be taken out has no measurement to profile, so its own reason becomes
    // the profile's.
    if (!sweep.measurement) {
        state.profileFailure = sweep.failure.Worded(RemedyName);
        return;
    }
    try {
        TRunProfile profile = ProfileOfRun(sweep, std::nullopt);
        state.profile = std::move(profile.profile);
        state.profileWarning = std::move(profile.warning);
    } catch (const Exception& error) {
        // A profile that cannot be computed does not cost the state its sweeps: `profile` stays
        // empty and the message is kept.
        state.profileFailure = error.Message();
    }
}

// `redo` holds one flag per sweep in the order of `state.sweeps`. The sweeps are replaced in
// place, so callers pass their own copy of a state.
void RunAgain(TAnalysisState& state, const std::vector<bool>& redo,
              const TAnalysisProgress& progress) {
    Rerun(state.sweeps, state.keys, state.settings, redo, progress);
}

}  // namespace

TAnalysisState OpenState(std::shared_ptr<std::vector<TMeasurementTable>> tables,
                         const TSeries& series, const TAnalysisSettings& settings,
                         const TAnalysisProgress& progress) {
    TAnalysisState state;
    state.tables = tables;
    state.quantity = series.quantity;
    state.keys = series.keys;
    Agree(state, settings);
    // The stated range goes into this copy alone, so that `state.settings`, which later runs use,
    // stays without one.
    TAnalysisSettings run = state.settings;
    run.range = settings.range;
    TRunOptions options;
    options.progress = progress;
    state.sweeps = RunSeries(*tables, series, run, options);
    // This must precede the test below: none_of is true of an empty list, and front() would then
    // have no sweep to read.
    if (state.sweeps.empty()) {
        throw Exception("開いたファイルに当てはめられる掃引がありません");
    }
    // Nothing half-loaded: files of which no sweep can be taken out are refused whole.
    if (std::ranges::none_of(state.sweeps,
                             [](const TSweepRun& sweep) { return sweep.measurement != nullptr; })) {
        throw ERemedied(state.sweeps.front().failure);
    }
    ProfileActive(state);
    return state;
}

TAnalysisState WithSettings(const TAnalysisState& state, const TAnalysisSettings& settings,
                            const TAnalysisProgress& progress) {
    TAnalysisState changed = state;
    Agree(changed, settings);
    // Every sweep is flagged, since the settings are common to all. A range in `settings` is
    // ignored here, Agree having dropped it, and ranges chosen earlier stay on their sweeps.
    RunAgain(changed, std::vector<bool>(changed.sweeps.size(), true), progress);
    ProfileActive(changed);
    return changed;
}

TAnalysisState WithRange(const TAnalysisState& state, std::optional<TFitRange> range,
                         bool everySweep, const TAnalysisProgress& progress) {
    TAnalysisState changed = state;
    std::vector<bool> redo(changed.sweeps.size(), false);
    for (std::size_t k = 0; k < changed.sweeps.size(); ++k) {
        // With three sweeps, `active` 1 and `everySweep` false, `redo` becomes {false, true,
        // false}, and the other two keep their ranges and results.
        if (everySweep || k == changed.active) {
            changed.sweeps[k].range = range;
            redo[k] = true;
        }
    }
    RunAgain(changed, redo, progress);
    ProfileActive(changed);
    return changed;
}

TAnalysisState WithFlip(const TAnalysisState& state, bool flip, const TAnalysisProgress& progress) {
    TAnalysisState changed = state;
    for (TSweepRun& sweep : changed.sweeps) {
        // The choice is recorded even on a sweep that has no measurement to turn.
        sweep.source.choice.flipVoltage = flip;
        // A sweep already turned as asked is left alone. Negating it again would bring back the
        // old sign under an unchanged flag.
        if (sweep.measurement && sweep.measurement->flipped != flip) {
            // The copied state shares its measurements with the old one, which may still be on
            // show, so the voltages are turned in a new measurement and never in place.
            auto turned = std::make_shared<TMeasurement>(*sweep.measurement);
            for (double& v : turned->voltage) {
                v = -v + 0.0;  // never -0
            }
            // The flag must change together with the voltages, because MeasuredTable and
            // ProfileTable use it to restore the file's sign.
            turned->flipped = flip;
            sweep.measurement = std::move(turned);
        }
    }
    RunAgain(changed, std::vector<bool>(changed.sweeps.size(), true), progress);
    ProfileActive(changed);
    return changed;
}

TAnalysisState WithActive(const TAnalysisState& state, std::size_t active) {
    TAnalysisState changed = state;
    // An index past the end selects the last sweep: 7 of 3 sweeps gives 2. At least one sweep is
    // needed for the subtraction, which OpenState ensures by refusing an empty series.
    changed.active = std::min(active, changed.sweeps.size() - 1);
    ProfileActive(changed);
    return changed;
}

TResultTable StateResults(const TAnalysisState& state) {
    return ResultTableOf(state.sweeps, *state.tables, state.keys, state.settings);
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
std::vector<TDataTable::Cell> SweepCells(const TAnalysisState& state, const TSweepRun& sweep) {
    std::vector<TDataTable::Cell> cells = {state.tables->at(sweep.source.table).fileName};
    // The loop follows the state's keys and not the sweep's values, so that a sweep with fewer
    // values still fills every column SweepHeader names. A missing value is an empty text, not 0.
    for (std::size_t k = 0; k < state.keys.size(); ++k) {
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

TDataTable MeasuredTable(const TAnalysisState& state) {
    TDataTable table;
    table.header = SweepHeader(state);
    table.header.insert(table.header.end(), {"V", "C", "InverseSquare"});
    for (const TSweepRun& sweep : state.sweeps) {
        // Only sweeps without a measurement are left out. One that was read but could not be
        // fitted still lists its points.
        if (!sweep.measurement) {
            continue;
        }
        const std::vector<TDataTable::Cell> keys = SweepCells(state, sweep);
        const TMeasurement& m = *sweep.measurement;
        for (std::size_t k = 0; k < m.voltage.size(); ++k) {
            std::vector<TDataTable::Cell> row = keys;
            const double c = m.capacitance[k];
            // Flipped voltages are negated back to the file's sign, and adding 0.0 turns -0 into
            // 0. A capacitance of 1E-12 F gives an InverseSquare of 1E24.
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
