// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/fit/fit_one.h"

#include <algorithm>
#include <optional>

#include "model/byte_source.h"
#include "model/exceptions.h"
#include "model/parallel_pieces.h"
#include "tools/fit/fit_settings.h"
#include "tools/fit/fit_wording.h"

namespace scv {

// Turns parsed options into sweeps, for one table already read or for a list of files. RunOneSweep
// needs a non-empty `tables`, since it works on front(), and throws at the first question or
// failure, having a single sweep to give. SeriesOfFiles reads the files itself, sets those that
// fail aside as rows, and leaves the fits to its caller. Both keep the options' own settings in
// `given` beside the agreed ones, and both put the key unit on a table before sweeps are taken out
// of it.
TOneSweepRun RunOneSweep(const TFitOptions& options, std::vector<TMeasurementTable>& tables) {
    TOneSweepRun one;
    one.given = SettingsOf(options);
    const TSeriesRequest request = RequestOf(options);
    tables.front().namedValuesUnit = options.keyUnit;
    const std::vector<TFileQuestion> questions =
        FileQuestions(tables.front(), request, {true, false});
    if (!questions.empty()) {
        throw EQuestion(questions.front());
    }
    one.series = SeriesOfTable(tables.front(), request);
    if (!one.series.failures.empty()) {
        throw ERemedied(one.series.failures.front().reason);
    }
    TSeriesAgreement agreement = AgreeAcrossFiles(one.given, tables);
    one.agreementNotes = std::move(agreement.notes);
    one.carrierSource = agreement.carrierSource;
    one.deviceSource = agreement.deviceSource;
    one.settings = agreement.settings;
    if (options.profile) {
        one.settings.range.reset();  // the fit over its automatic range tells where the profile is
    }
    one.runs = RunSeries(tables, one.series, one.settings);
    return one;
}

namespace {

TMeasurementTable ReadFile(const std::string& path, bool hash, TDash dash) {
    if (dash == TDash::File) {
        TRegularFile file(path);
        return ReadMeasurementTable(file, {}, hash);
    }
    return ReadMeasurementFile(path, {}, hash);
}

}  // namespace

TSeriesOfFiles SeriesOfFiles(const TFitOptions& options,
                             const std::function<void(std::size_t done)>& progress, TDash dash) {
    TSeriesOfFiles many;
    many.given = SettingsOf(options);
    const TSeriesRequest request = RequestOf(options);
    // Each file in a slot of its own, on every core; standard input can be read but once, and
    // alone.
    const std::vector<std::string>& files = options.files;
    // Slot k belongs to files[k] alone, so the pieces write without a lock and the order of the
    // results does not depend on which file is finished first.
    std::vector<std::optional<TMeasurementTable>> read(files.size());
    std::vector<std::string> errors(files.size());
    const auto readOne = [&](std::size_t k) {
        try {
            read[k] = ReadFile(files[k], !options.report.empty(), dash);
            read[k]->namedValuesUnit = options.keyUnit;
        } catch (const EAbort&) {
            // An EAbort ends the whole reading instead of becoming this file's error text.
            // Handlers are tried in order, so this one stands before the one for Exception.
            throw;
        } catch (const Exception& error) {
            errors[k] = error.Message();
        }
    };
    const bool standardInput =
        dash == TDash::StandardInput && std::ranges::find(files, "-") != files.end();
    InParallelPieces(
        files.size(), standardInput ? files.size() : 1,
        [&](std::size_t from, std::size_t to) {
            for (std::size_t k = from; k < to; ++k) {
                readOne(k);
            }
        },
        [&](std::size_t done) {
            if (progress) {
                progress(done);
            }
            return true;
        });
    std::vector<TUnreadFile> unread;  // a file that cannot be read is a row of its own
    for (std::size_t k = 0; k < files.size(); ++k) {
        if (read[k]) {
            // The tables close up over unread files: with a, b, c and b unreadable, c is files[2]
            // but tables[1]. A failure's `table` counts in `tables`, so it must not be used to
            // index `files`.
            many.tables.push_back(std::move(*read[k]));
        } else {
            unread.push_back({files[k], errors[k], false});
        }
    }
    many.agreement = AgreeAcrossFiles(many.given, many.tables);
    many.series = SeriesOf(many.tables, request);
    for (const TSeriesFailure& failure : many.series.failures) {
        many.failures.push_back(
            {many.tables[failure.table].fileName, Worded(failure.reason), true});
    }
    many.failures.insert(many.failures.end(), unread.begin(), unread.end());
    return many;
}

}  // namespace scv
