// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/analysis/analysis_run.h"

#include <algorithm>
#include <map>

#include "model/exceptions.h"
#include "model/measurement/analysis/mos_sweep.h"

namespace scv {
namespace {

// Where the measurements of a run come from: taken out of the tables as each sweep's turn
// comes, or already there.
struct TSource {
    std::vector<TMeasurementTable>* tables = nullptr;
    std::vector<std::size_t> sweepsOfTable;  // how many of the run's sweeps each table gives
};

void TakeOut(TSweepRun& run, TSource& source) {
    if (run.measurement || source.tables == nullptr) {
        return;
    }
    try {
        TMeasurementTable& table = source.tables->at(run.source.table);
        run.measurement = std::make_shared<const TMeasurement>(
            source.sweepsOfTable[run.source.table] == 1
                ? TakeMeasurement(table, run.source.choice)
                : ExtractMeasurement(table, run.source.choice));
    } catch (const Exception& error) {
        run.failure = error.Message();
    }
}

// The settings a run is analysed under: the series' with its own range, resolved from its file.
bool Resolve(TSweepRun& run, const TAnalysisSettings& settings) {
    run.resolved.reset();
    run.analysis.reset();
    if (!run.measurement) {
        return false;  // its failure was kept when it was taken out
    }
    run.failure.clear();
    TAnalysisSettings own = settings;
    own.range = run.range;
    try {
        run.resolved = ResolveSettings(own, *run.measurement);
    } catch (const Exception& error) {
        run.failure = error.Message();
        return false;
    }
    return true;
}

void Analyse(TSweepRun& run) {
    try {
        run.analysis = AnalyseSweep(*run.measurement, run.resolved->settings);
    } catch (const Exception& error) {
        run.failure = error.Message();
    }
}

// Whether a run is compared with the others of its frequencies: a MOS capacitor's of a known
// frequency.
bool ComparedOverFrequency(const TSweepRun& run) {
    return run.resolved && run.resolved->settings.device == TDeviceKind::Mos &&
           run.measurement->conditions.frequency.has_value();
}

double FrequencyOf(const TSweepRun& run) {
    return *run.measurement->conditions.frequency;
}

// A MOS capacitor's sweeps of one set of other keys: the highest frequency that can be analysed
// alone first, the others under its choice, then compared with it.
void AnalyseOverFrequency(std::vector<TSweepRun*> group) {
    std::stable_sort(group.begin(), group.end(), [](const TSweepRun* a, const TSweepRun* b) {
        return FrequencyOf(*a) > FrequencyOf(*b);
    });
    TSweepRun* highest = nullptr;
    for (TSweepRun* run : group) {
        Analyse(*run);
        if (run->analysis) {
            highest = run;
            break;
        }
    }
    if (highest == nullptr || group.size() < 2) {
        for (TSweepRun* run : group) {
            if (!run->analysis && run->failure.empty()) {
                Analyse(*run);
            }
        }
        return;
    }
    const TMosAnalysis& high = *highest->analysis->mos;
    const TMosSeriesChoice choice = ChoiceOfHighest(high, FrequencyOf(*highest));
    const bool imposes =
        choice.seriesResistance.has_value() ||
        (choice.substrate.has_value() && std::ranges::any_of(group, [](const TSweepRun* run) {
             return !run->resolved->settings.carrierStated;
         }));
    for (TSweepRun* run : group) {
        if (run == highest) {
            continue;
        }
        run->analysis.reset();
        run->failure.clear();
        if (!imposes) {
            Analyse(*run);
        } else {
            try {
                run->analysis =
                    AnalyseMosSweepWith(*run->measurement, run->resolved->settings, choice);
            } catch (const Exception& under) {
                // Alone, then, and said: the highest frequency's choice does not fit this curve.
                Analyse(*run);
                if (run->analysis) {
                    run->analysis->warnings.push_back(
                        {TWarningKind::MosSeries,
                         choice.source +
                             "の基板の型と直列抵抗では解析できません: " + under.Message()});
                }
            }
        }
        if (run->analysis && run->analysis->mos) {
            CompareWithHighest(*run->analysis, FrequencyOf(*run), high, FrequencyOf(*highest),
                               run->resolved->settings.area);
        }
    }
}

void Report(const TAnalysisProgress& progress, std::size_t done, std::size_t all) {
    if (progress && !progress(static_cast<double>(done) / static_cast<double>(all))) {
        throw EAbort();
    }
}

void AnalyseRuns(std::vector<TSweepRun>& runs, TSource& source, const std::vector<TSeriesKey>& keys,
                 const TAnalysisSettings& settings, const std::vector<bool>& redo,
                 const TAnalysisProgress& progress, bool keepMeasurements) {
    using TOtherKeys = std::vector<std::optional<double>>;
    std::map<TOtherKeys, std::vector<std::size_t>> groups;  // compared over frequency
    std::vector<TOtherKeys> redoneGroups;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        TSweepRun& run = runs[k];
        if (!redo[k]) {
            if (ComparedOverFrequency(run)) {
                groups[KeysBesideFrequency(keys, run.source.keyValues)].push_back(k);
            }
            continue;
        }
        TakeOut(run, source);
        if (Resolve(run, settings)) {
            if (ComparedOverFrequency(run)) {
                const TOtherKeys others = KeysBesideFrequency(keys, run.source.keyValues);
                groups[others].push_back(k);
                redoneGroups.push_back(others);
            } else {
                Analyse(run);
            }
        }
        if (!keepMeasurements && !ComparedOverFrequency(run)) {
            run.measurement.reset();
        }
        Report(progress, k + 1, runs.size());
    }
    for (const TOtherKeys& others : redoneGroups) {
        const auto group = groups.find(others);
        if (group == groups.end()) {
            continue;  // done already
        }
        std::vector<TSweepRun*> members;
        for (const std::size_t k : group->second) {
            members.push_back(&runs[k]);
        }
        AnalyseOverFrequency(members);
        groups.erase(group);
        if (!keepMeasurements) {
            for (TSweepRun* run : members) {
                run->measurement.reset();
            }
        }
    }
}

}  // namespace

std::vector<TSweepRun> RunSeries(std::vector<TMeasurementTable>& tables, const TSeries& series,
                                 const TAnalysisSettings& settings, const TRunOptions& options) {
    std::vector<TSweepRun> runs(series.sweeps.size());
    TSource source{&tables, std::vector<std::size_t>(tables.size(), 0)};
    for (std::size_t k = 0; k < runs.size(); ++k) {
        runs[k].source = series.sweeps[k];
        runs[k].range = settings.range;
        ++source.sweepsOfTable.at(series.sweeps[k].table);
    }
    AnalyseRuns(runs, source, series.keys, settings, std::vector<bool>(runs.size(), true),
                options.progress, options.keepMeasurements);
    return runs;
}

TRunProfile ProfileOfRun(const TSweepRun& run, std::optional<TFitRange> range) {
    if (!run.measurement || !run.resolved) {
        throw Exception(run.failure);
    }
    TAnalysisSettings own = run.resolved->settings;
    own.range = range;
    TRunProfile profile{ProfileOf(*run.measurement, own, run.analysis), std::nullopt};
    if (run.analysis) {
        if (auto noisy =
                NoisyProfileWarning(profile.profile, run.analysis->fit.range, own.profileWindow)) {
            profile.warning = TWarning{TWarningKind::NoisyProfile, std::move(*noisy)};
        }
    }
    return profile;
}

void Rerun(std::vector<TSweepRun>& runs, const std::vector<TSeriesKey>& keys,
           const TAnalysisSettings& settings, const std::vector<bool>& redo,
           const TAnalysisProgress& progress) {
    TSource none;
    AnalyseRuns(runs, none, keys, settings, redo, progress, true);
}

}  // namespace scv
