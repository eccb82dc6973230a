// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/fit/fit_one.h"

#include "model/exceptions.h"
#include "tools/fit/fit_settings.h"
#include "tools/fit/fit_wording.h"

namespace scv {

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
    one.settings = agreement.settings;
    if (options.profile) {
        one.settings.range.reset();  // the fit over its automatic range tells where the profile is
    }
    one.runs = RunSeries(tables, one.series, one.settings);
    return one;
}

TSeriesOfFiles SeriesOfFiles(const TFitOptions& options) {
    TSeriesOfFiles many;
    many.given = SettingsOf(options);
    const TSeriesRequest request = RequestOf(options);
    std::vector<TUnreadFile> unread;  // a file that cannot be read is a row of its own
    for (const std::string& file : options.files) {
        try {
            many.tables.push_back(ReadMeasurementFile(file, {}, !options.report.empty()));
            many.tables.back().namedValuesUnit = options.keyUnit;
        } catch (const EAbort&) {
            throw;
        } catch (const Exception& error) {
            unread.push_back({file, error.Message(), false});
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
