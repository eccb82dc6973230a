// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/fit/fit_one.h"

#include "tools/fit/fit_settings.h"

namespace scv {

TOneSweepRun RunOneSweep(const TFitOptions& options, std::vector<TMeasurementTable>& tables) {
    TOneSweepRun one;
    one.given = SettingsOf(options);
    const TSeriesRequest request = RequestOf(options);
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

}  // namespace scv
