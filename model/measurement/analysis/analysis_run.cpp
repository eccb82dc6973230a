// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/analysis/analysis_run.h"

#include <algorithm>
#include <map>

#include "model/exceptions.h"
#include "model/measurement/analysis/mos_sweep.h"
#include "model/parallel_pieces.h"

namespace scv {
namespace {

// Why a sweep has no analysis: the failure's text, with the remedy it names where it names one.
TRemediedText Why(const Exception& error) {
    if (const auto* remedied = dynamic_cast<const ERemedied*>(&error)) {
        return remedied->Text();
    }
    return error.Message();
}

// Where the measurements of a run come from: taken out of the tables as each sweep's turn
// comes, or already there.
struct TSource {
    std::vector<TMeasurementTable>* tables = nullptr;
    std::vector<std::size_t> sweepsOfTable;  // how many of the run's sweeps each table gives
    // For a table of several sweeps, what it says of them worked out once for each choice of
    // columns (or why it cannot be): taker[k] serves the k-th run, made before the threads start.
    std::vector<std::unique_ptr<const TSweepTaker>> takers;
    std::vector<std::string> takerFailures;  // beside takers, where one could not be made
    std::vector<std::size_t> takerOf;        // for each run, its taker's index
};

constexpr std::size_t kNoTaker = static_cast<std::size_t>(-1);

void PrepareTakers(const std::vector<TSweepRun>& runs, const std::vector<bool>& redo,
                   TSource& source) {
    source.takerOf.assign(runs.size(), kNoTaker);
    if (source.tables == nullptr) {
        return;
    }
    std::vector<std::vector<std::size_t>> ofTable(source.tables->size());
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const TSweepRun& run = runs[k];
        if (!redo[k] || run.measurement || source.sweepsOfTable.at(run.source.table) == 1) {
            continue;
        }
        std::vector<std::size_t>& known = ofTable[run.source.table];
        const auto found = std::ranges::find_if(known, [&](std::size_t t) {
            return source.takers[t] && source.takers[t]->Takes(run.source.choice);
        });
        if (found != known.end()) {
            source.takerOf[k] = *found;
            continue;
        }
        source.takerOf[k] = source.takers.size();
        try {
            source.takers.push_back(std::make_unique<const TSweepTaker>(
                source.tables->at(run.source.table), run.source.choice));
            source.takerFailures.emplace_back();
            known.push_back(source.takerOf[k]);
        } catch (const Exception& error) {
            source.takers.push_back(nullptr);
            source.takerFailures.push_back(error.Message());
        }
    }
}

void TakeOut(TSweepRun& run, std::size_t k, TSource& source) {
    if (run.measurement || source.tables == nullptr) {
        return;
    }
    try {
        TMeasurementTable& table = source.tables->at(run.source.table);
        const std::size_t taker = source.takerOf[k];
        if (taker != kNoTaker && !source.takers[taker]) {
            throw Exception(source.takerFailures[taker]);
        }
        run.measurement = std::make_shared<const TMeasurement>(
            taker != kNoTaker ? source.takers[taker]->Extract(run.source.choice)
                              : TakeMeasurement(table, run.source.choice));
    } catch (const Exception& error) {
        run.failure = Why(error);
    }
}

// The settings a run is analysed under: the series' with its own range, resolved from its file.
bool Resolve(TSweepRun& run, const TAnalysisSettings& settings) {
    run.resolved.reset();
    run.analysis.reset();
    if (!run.measurement) {
        return false;  // its failure was kept when it was taken out
    }
    run.failure = {};
    TAnalysisSettings own = settings;
    own.range = run.range;
    try {
        run.resolved = ResolveSettings(own, *run.measurement);
    } catch (const Exception& error) {
        run.failure = Why(error);
        return false;
    }
    return true;
}

void Analyse(TSweepRun& run) {
    try {
        run.analysis = AnalyseSweep(*run.measurement, run.resolved->settings);
    } catch (const Exception& error) {
        run.failure = Why(error);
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
            if (!run->analysis && run->failure.Empty()) {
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
        run->failure = {};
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

// Sweeps analysed alone are handed to the threads in pieces of about this many points: enough
// that a piece outlasts its handing over, few enough that a cancel is heard soon; a piece is
// one sweep at least, kMostRunsAPiece at most, so that a few hundred keep every thread busy.
constexpr std::size_t kPointsAPiece = 16384;
constexpr std::size_t kMostRunsAPiece = 64;

std::size_t RunsAPiece(const std::vector<TSweepRun>& runs, const TSource& source) {
    std::size_t points = 0;
    if (source.tables != nullptr) {
        for (const TMeasurementTable& table : *source.tables) {
            points += table.RowCount();
        }
    } else {
        for (const TSweepRun& run : runs) {
            points += run.measurement ? run.measurement->voltage.size() : 0;
        }
    }
    const std::size_t perRun =
        std::max<std::size_t>(1, points / std::max<std::size_t>(1, runs.size()));
    return std::clamp<std::size_t>(kPointsAPiece / perRun, 1, kMostRunsAPiece);
}

void AnalyseRuns(std::vector<TSweepRun>& runs, TSource& source, const std::vector<TSeriesKey>& keys,
                 const TAnalysisSettings& settings, const std::vector<bool>& redo,
                 const TAnalysisProgress& progress, bool keepMeasurements) {
    // Each sweep taken out, resolved and, unless it is compared with others over frequency,
    // analysed: alone, so that many are analysed at once.
    const auto alone = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k) {
            TSweepRun& run = runs[k];
            if (!redo[k]) {
                continue;
            }
            TakeOut(run, k, source);
            if (Resolve(run, settings) && !ComparedOverFrequency(run)) {
                Analyse(run);
            }
            if (!keepMeasurements && !ComparedOverFrequency(run)) {
                run.measurement.reset();
            }
        }
    };
    PrepareTakers(runs, redo, source);
    const auto carryOn = [&](std::size_t done) {
        return !progress || progress(static_cast<double>(done) / static_cast<double>(runs.size()));
    };
    if (!InParallelPieces(runs.size(), RunsAPiece(runs, source), alone, carryOn)) {
        throw EAbort();
    }
    using TOtherKeys = std::vector<std::optional<double>>;
    std::map<TOtherKeys, std::vector<std::size_t>> groups;  // compared over frequency
    std::vector<TOtherKeys> redoneGroups;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const TSweepRun& run = runs[k];
        if (!ComparedOverFrequency(run)) {
            continue;
        }
        const TOtherKeys others = KeysBesideFrequency(keys, run.source.keyValues);
        groups[others].push_back(k);
        if (redo[k]) {
            redoneGroups.push_back(others);
        }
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
    return RunSweeps(tables, series, 0, series.sweeps.size(),
                     SweepsOfEachTable(series, tables.size()), settings, options);
}

std::vector<std::size_t> SweepsOfEachTable(const TSeries& series, std::size_t tables) {
    std::vector<std::size_t> counts(tables, 0);
    for (const TSeriesSweep& sweep : series.sweeps) {
        ++counts.at(sweep.table);
    }
    return counts;
}

std::vector<TSweepRun> RunSweeps(std::vector<TMeasurementTable>& tables, const TSeries& series,
                                 std::size_t from, std::size_t to,
                                 const std::vector<std::size_t>& sweepsOfTable,
                                 const TAnalysisSettings& settings, const TRunOptions& options) {
    std::vector<TSweepRun> runs;
    RunSweeps(tables, series, from, to, sweepsOfTable, settings, options, runs);
    return runs;
}

void RunSweeps(std::vector<TMeasurementTable>& tables, const TSeries& series, std::size_t from,
               std::size_t to, const std::vector<std::size_t>& sweepsOfTable,
               const TAnalysisSettings& settings, const TRunOptions& options,
               std::vector<TSweepRun>& runs) {
    runs.resize(to - from);
    for (TSweepRun& run : runs) {
        run.measurement.reset();
        run.resolved.reset();
        run.analysis.reset();
        run.failure = {};
    }
    TSource source;
    source.tables = &tables;
    source.sweepsOfTable = sweepsOfTable;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        runs[k].source = series.sweeps[from + k];
        runs[k].range = settings.range;
    }
    AnalyseRuns(runs, source, series.keys, settings, std::vector<bool>(runs.size(), true),
                options.progress, options.keepMeasurements);
}

TRunProfile ProfileOfRun(const TSweepRun& run, std::optional<TFitRange> range) {
    if (!run.measurement || !run.resolved) {
        throw ERemedied(run.failure);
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
