// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <vector>

#include "model/measurement/analysis/analysis_run.h"
#include "model/measurement/series/file_questions.h"
#include "model/measurement/series/series.h"
#include "tools/fit/fit_options.h"
#include "tools/fit/fit_series_output.h"

namespace scv {

// A question a file raises that the options do not answer, with what to choose from: thrown
// where one sweep is wanted, worded as any remedied failure.
class EQuestion : public ERemedied {
public:
    explicit EQuestion(TFileQuestion question)
        : ERemedied(question.text), question_(std::move(question)) {}
    const TFileQuestion& Question() const { return question_; }

private:
    TFileQuestion question_;
};

// One sweep of one table analysed under the options, as the command line's single-file run and
// Python's analyse do it: the options' settings, the sweep they take out of the table (or the
// question that stops it), the settings agreed with what the file states, and its run.
struct TOneSweepRun {
    TAnalysisSettings given;                    // the options' own
    TAnalysisSettings settings;                 // agreed with the file, as the run was analysed
    TSeries series;                             // with what it chose (its notes)
    std::vector<TRemediedText> agreementNotes;  // what agreeing with the file chose
    TConstantSource carrierSource = TConstantSource::Given;  // of the agreed carrier type
    TConstantSource deviceSource = TConstantSource::Given;   // of the agreed kind of device
    std::vector<TSweepRun> runs;                             // one
};

// Throws EBadOption for an option that is not a setting, EQuestion for a question, ERemedied or
// Exception where the sweep cannot be taken out; a run that cannot be analysed keeps its
// failure (runs.front().failure). `tables` holds the one table.
TOneSweepRun RunOneSweep(const TFitOptions& options, std::vector<TMeasurementTable>& tables);

// The files of a series and the sweeps the options take out of them, as the command line's run
// of several files (or --each) and Python's series take them: every file read that can be
// (the others, and those that give no sweep, named with why), the settings agreed across them.
struct TSeriesOfFiles {
    TAnalysisSettings given;
    std::vector<TMeasurementTable> tables;
    std::vector<TUnreadFile> failures;
    TSeriesAgreement agreement;
    TSeries series;
};
// The files are read in parallel, the results in their order whatever the cores; `progress`,
// where given, is called on the calling thread with the files read so far. A path "-" is
// standard input on the command line, and the file of that name where Python's open would
// take it so (TDash::File).
enum class TDash { StandardInput, File };
TSeriesOfFiles SeriesOfFiles(const TFitOptions& options,
                             const std::function<void(std::size_t done)>& progress = {},
                             TDash dash = TDash::StandardInput);

}  // namespace scv
