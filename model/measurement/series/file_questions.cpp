// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/series/file_questions.h"

#include <numeric>
#include <string>

#include "model/measurement/reading/measurement_columns.h"
#include "model/quoted_text.h"

namespace scv {
namespace {

// Settles which columns of a table hold the voltage and the capacitance, in which unit and how
// many sweeps there are, and words a question for what the table and the request leave open. Three
// small functions settle one point apiece and give either an answer or a question. FileQuestions
// calls them in order, voltage, capacitance, unit, then sweeps, and stops early where a later step
// would need a column not yet settled. SweepsOfFile calls the same three and throws the question
// it gets, so a rule changed here alters both what is asked and what is refused.
std::string FileOf(const TMeasurementTable& table) {
    return "'" + table.fileName + "': ";
}

std::vector<std::size_t> EveryColumn(const TMeasurementTable& table) {
    std::vector<std::size_t> all(table.ColumnCount());
    std::iota(all.begin(), all.end(), std::size_t{0});
    return all;
}

// A column named in the request that the table does not have: the question lists them all.
TFileQuestion NotThere(const TMeasurementTable& table, TQuestionKind kind, TSetting setting,
                       const std::string& name) {
    // Every column is offered, since a wrong name gives no hint which were meant; the zero is a
    // filler, as the single column belongs to the unit question.
    TFileQuestion question{kind, EveryColumn(table), 0, std::nullopt, {}, {}};
    question.text = TRemediedText(FileOf(table))
                        .Then({setting, "", true})
                        .Then(": " + Quoted(name) +
                              " という列はありません。列は:" + ColumnList(table, question.columns));
    return question;
}

}  // namespace

// A number in the request goes before a name, and a name before the table's default. A number past
// the last column becomes a question and does not fall back to the name. Exactly one member of the
// answer is set, so a caller that finds no question may dereference the column.
TColumnAnswer CapacitanceColumnOf(const TMeasurementTable& table, const TSeriesRequest& request) {
    if (request.capacitanceColumn) {
        if (*request.capacitanceColumn < table.ColumnCount()) {
            return {request.capacitanceColumn, std::nullopt};
        }
        // The request counts columns from 0 and the sentence from 1: index 7 in a table of 5
        // columns is reported as 8.
        return {std::nullopt,
                NotThere(table, TQuestionKind::CapacitanceColumn, TSetting::CapacitanceColumn,
                         std::to_string(*request.capacitanceColumn + 1))};
    }
    if (!request.capacitanceName.empty()) {
        if (const auto column = FindColumn(table, request.capacitanceName)) {
            return {column, std::nullopt};
        }
        return {std::nullopt, NotThere(table, TQuestionKind::CapacitanceColumn,
                                       TSetting::CapacitanceColumn, request.capacitanceName)};
    }
    const TCapacitanceGuess guess = DefaultCapacitanceColumn(table);
    if (guess.column) {
        return {guess.column, std::nullopt};
    }
    // Without a clear default the choice is narrowed to the candidates of the guess, not to the
    // whole table.
    TFileQuestion question{
        TQuestionKind::CapacitanceColumn, guess.candidates, 0, std::nullopt, {}, {}};
    question.text = TRemediedText(FileOf(table) + "どの列が容量か決められません。")
                        .Then({TSetting::CapacitanceColumn, "", true})
                        .Then(" で選んでください:" + ColumnList(table, guess.candidates));
    return {std::nullopt, question};
}

std::optional<TFileQuestion> UnitQuestionOf(const TMeasurementTable& table, std::size_t column,
                                            const TSeriesRequest& request) {
    // A unit in the request settles the matter before the values are looked at, for whichever
    // column is passed.
    if (request.capacitanceUnit) {
        return std::nullopt;
    }
    const std::optional<TUnitQuestion> unit = CapacitanceUnitQuestion(table, column);
    if (!unit) {
        return std::nullopt;
    }
    TFileQuestion question{TQuestionKind::CapacitanceUnit, {column}, column, unit, {}, {}};
    question.text =
        TRemediedText(FileOf(table) + "容量の列 " + ColumnNamed(table, column) +
                      "に単位がなく、値がファラドではありえません（" + unit->text + "）。")
            .Then({TSetting::CapacitanceUnit, "", true})
            .Then(" で単位を指定してください");
    return question;
}

// As with the capacitance, the answer holds a column or a question and never both. With no name in
// the request a column is always found, so a question arises just from a name the table lacks.
TColumnAnswer VoltageColumnOf(const TMeasurementTable& table, const TSeriesRequest& request) {
    if (request.voltageColumn && *request.voltageColumn < table.ColumnCount()) {
        return {request.voltageColumn, std::nullopt};
    }
    if (request.voltageName.empty()) {
        return {VoltageColumnOrFirst(table), std::nullopt};
    }
    if (const auto column = FindColumn(table, request.voltageName)) {
        return {column, std::nullopt};
    }
    return {std::nullopt, NotThere(table, TQuestionKind::VoltageColumn, TSetting::VoltageColumn,
                                   request.voltageName)};
}

std::vector<TFileQuestion> FileQuestions(const TMeasurementTable& table,
                                         const TSeriesRequest& request,
                                         const TQuestionsAsked& asked) {
    std::vector<TFileQuestion> questions;
    // The voltage column comes first because the comparison with the capacitance column and the
    // split into sweeps both dereference it.
    const TColumnAnswer voltage = VoltageColumnOf(table, request);
    if (voltage.question) {
        return {*voltage.question};
    }
    // A column to split by or a selected key value counts as a choice too: such a request speaks
    // of a table in rows, so its columns are not taken for sweeps unless it asks for that
    // outright.
    const bool columnGiven = request.capacitanceColumn || !request.capacitanceName.empty() ||
                             !request.eachColumn.empty() || !request.selections.empty();
    // A table of one capacitance column per temperature or frequency is a series of its own,
    // each column a sweep, where one sweep is not wanted.
    const bool valueColumns =
        !asked.sweeps &&
        (request.valueColumns || (!columnGiven && !DefaultCapacitanceColumn(table).column)) &&
        !ValueColumns(table).empty();
    if (valueColumns) {
        for (const TValueColumn& column : ValueColumns(table)) {
            // The first column without a usable unit ends the search, because the unit in the
            // request answers for all these columns at once; going on would repeat the same
            // question.
            if (auto unit = UnitQuestionOf(table, column.column, request)) {
                return {*unit};
            }
        }
        return {};
    }
    const TColumnAnswer capacitance = CapacitanceColumnOf(table, request);
    if (capacitance.question) {
        return {*capacitance.question};
    }
    // The voltage column taken for the capacitance is refused as such when it is taken out,
    // before its unit is asked.
    if (*capacitance.column != *voltage.column) {
        if (auto unit = UnitQuestionOf(table, *capacitance.column, request)) {
            questions.push_back(std::move(*unit));
        }
    }
    // Asked when the front end wants it, the request names no voltage column and the names do not
    // tell. The column found above stays in use for the sweeps below, so this question does not
    // end the list.
    const TVoltageGuess guess = DefaultVoltageColumn(table);
    if (asked.voltageColumns && !request.voltageColumn && request.voltageName.empty() &&
        !guess.told) {
        TFileQuestion question{TQuestionKind::VoltageColumn, guess.named, 0, std::nullopt, {}, {}};
        question.text = TRemediedText(FileOf(table) +
                                      "電圧の列が複数あり、どれが素子の電圧か名前から決め"
                                      "られません。")
                            .Then({TSetting::VoltageColumn, "", true})
                            .Then(" で選んでください:" + ColumnList(table, guess.named));
        questions.push_back(std::move(question));
    }
    if (asked.sweeps) {
        const std::optional<std::size_t> each =
            request.eachColumn.empty() ? std::nullopt : FindColumn(table, request.eachColumn);
        // A selection that names a column the table lacks makes this throw, so a caller must
        // expect an exception as well as a list of questions.
        const TTableSweeps found =
            SweepsOfTable(table, *voltage.column, *capacitance.column, request.selections, each);
        // One sweep, or none, needs no choice. The sentence below reads keys.front(), which relies
        // on two sweeps differing in at least one key.
        if (found.sweeps.size() > 1) {
            std::string quantities;
            for (const TSweepSelector& key : found.keys) {
                quantities += (quantities.empty() ? "" : "、") + SweepQuantityName(key.quantity);
            }
            TFileQuestion question{TQuestionKind::Sweeps, {}, 0, std::nullopt, found.keys, {}};
            question.text =
                TRemediedText("'" + table.fileName + "' には掃引が " +
                              std::to_string(found.sweeps.size()) + " 本あります（" + quantities +
                              "ごと）。一つとして当てはめることはできません。列ごとに ")
                    .Then({TSetting::Sweep, Shortened(table.ColumnLabel(found.keys.front().column)),
                           true})
                    .Then(" で選ぶか、")
                    .Then({TSetting::EachSweep, "", true})
                    .Then(" ですべてを当てはめてください:" + SweepQuestion(table, found.keys));
            questions.push_back(std::move(question));
        }
    }
    return questions;
}

}  // namespace scv
