// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/series/series.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <memory>

#include "model/exceptions.h"
#include "model/format_number.h"
#include "model/measurement/reading/measurement_columns.h"
#include "model/measurement/series/file_questions.h"
#include "model/parallel_pieces.h"
#include "model/quoted_text.h"

namespace scv {
namespace {

// Splits measurement tables into sweeps and joins them into one series, ordered by what tells the
// sweeps apart. For each table SweepsOfFile settles the columns and lets SweepsOfTable split the
// rows by key columns; a table with one capacitance column per temperature or frequency gives its
// sweeps column by column instead. A table that cannot be used throws, and SeriesOfTables records
// that as a failure and goes on with the others. It then values whole files by their headers and
// sorts the sweeps if all files share the same keys. Throughout, a sweep's key values stand in the
// same order as the keys they belong to.
[[noreturn]] void FailFile(const TMeasurementTable& table, const std::string& what) {
    throw Exception("'" + table.fileName + "': " + what);
}

// A question a file of the series raises: the file gives no sweep, and the question says why.
[[noreturn]] void Ask(const TFileQuestion& question) {
    throw ERemedied(question.text);
}

// Returns quietly when the unit is known or needs no question, and otherwise throws, which ends
// the work on this file.
void CheckUnit(const TMeasurementTable& table, std::size_t column, const TSeriesRequest& request) {
    if (const auto question = UnitQuestionOf(table, column, request)) {
        Ask(*question);
    }
}

TSeriesSweep SweepOf(std::size_t index, std::size_t capacitance, std::size_t voltage,
                     const TSeriesRequest& request) {
    TSeriesSweep sweep;
    sweep.table = index;
    sweep.choice.capacitanceColumn = capacitance;
    // A voltage column the user names is chosen; the program's own is taken with its reason.
    if (request.voltageColumn || !request.voltageName.empty()) {
        sweep.choice.voltageColumn = voltage;
    }
    sweep.choice.capacitanceUnit = request.capacitanceUnit;
    sweep.choice.flipVoltage = request.flipVoltage;
    return sweep;
}

// The sweeps of a file are made this many at a time on each thread.
constexpr std::size_t kSweepsAPiece = 1024;

// What one file adds to a series.
struct FileSweeps {
    std::vector<TRemediedText> notes;
    std::vector<TSeriesSweep> sweeps;
    std::vector<TSeriesKey> keys;  // what tells its own sweeps apart
    bool whole = false;            // one sweep, valued by the file's header
};

// Zeros count for neither sign: 0, 1, 2 passes, -1, 0, 1 fails for its two signs, and 5, 5, 5
// fails because nothing varies. An empty column fails as well, without its first value being read.
bool OneSignAndVaries(const TMeasurementTable& table, std::size_t column) {
    const std::vector<double>& values = table.ColumnValues(column);
    const bool positive = std::ranges::any_of(values, [](double v) { return v > 0; });
    const bool negative = std::ranges::any_of(values, [](double v) { return v < 0; });
    const bool varies = std::ranges::any_of(values, [&](double v) { return v != values.front(); });
    return varies && !(positive && negative);
}

// Known quantities get a common name, so files that label their temperature columns differently
// can still match in SameKeys. A code has no common meaning and keeps the label of its column, so
// it matches just a column labelled alike.
TSeriesKey KeyOf(const TMeasurementTable& table, const TSweepSelector& selector) {
    switch (selector.quantity) {
        case TSweepQuantity::Frequency:
        case TSweepQuantity::Temperature:
        case TSweepQuantity::Area:
        case TSweepQuantity::Cycle:
            return {SeriesValueColumn(selector.quantity), selector.quantity};
        case TSweepQuantity::Code:
            break;
    }
    return {table.ColumnLabel(selector.column), selector.quantity};
}

// Kinds that are not a temperature or a frequency give nothing, and the caller then uses a neutral
// name for the key.
std::optional<TSweepQuantity> QuantityOfKind(TQuantityKind kind) {
    switch (kind) {
        case TQuantityKind::Temperature:
            return TSweepQuantity::Temperature;
        case TQuantityKind::Frequency:
            return TSweepQuantity::Frequency;
        default:
            return std::nullopt;
    }
}

// Leaves out the sweeps whose value of a key the user did not keep; a key left with one value
// no longer tells the sweeps apart.
void KeepChosen(TTableSweeps& found, const std::vector<TKeyChoice>& kept) {
    // A sweep goes as soon as one choice excludes it. A sweep without the chosen column stays, and
    // values are compared exactly, so the kept values must be the very ones found in the table.
    // With 300 and 320 kept, a sweep at 310 is removed.
    std::erase_if(found.sweeps, [&](const TSweepRows& sweep) {
        return std::ranges::any_of(kept, [&](const TKeyChoice& choice) {
            const auto key = std::ranges::find(sweep.keys, choice.column, &TKeyValue::column);
            return key != sweep.keys.end() &&
                   std::ranges::find(choice.values, key->value) == choice.values.end();
        });
    });
    // This must follow the removal of sweeps: with 300 and 320 present the key tells them apart,
    // but once 300 alone is left it goes. If no sweep is left, every key goes too.
    std::erase_if(found.keys, [&](const TSweepSelector& key) {
        std::optional<double> only;
        return std::ranges::all_of(found.sweeps, [&](const TSweepRows& sweep) {
            const auto value = std::ranges::find(sweep.keys, key.column, &TKeyValue::column);
            if (value == sweep.keys.end()) {
                // A sweep that lacks the key does not count against it.
                return true;
            }
            if (!only) {
                only = value->value;
            }
            return *only == value->value;
        });
    });
}

// The sweeps of one capacitance column of a table: split by the table's keys (and the
// selections), each keyed by the column's own value first.
void AddSweepsOfColumn(const TMeasurementTable& table, std::size_t index, std::size_t voltage,
                       std::size_t capacitance, const std::optional<double>& columnValue,
                       const std::optional<std::size_t>& each, const TSeriesRequest& request,
                       FileSweeps& file) {
    TTableSweeps found = SweepsOfTable(table, voltage, capacitance, request.selections, each);
    KeepChosen(found, request.kept);
    file.notes.insert(file.notes.end(), found.notes.begin(), found.notes.end());
    // The keys are noted once for the file. At the start the list holds the column's own key when
    // there is a column value, or nothing; once a column has added keys the size no longer fits,
    // and later columns do not repeat them.
    if (file.keys.size() == (columnValue ? 1U : 0U)) {
        for (const TSweepSelector& key : found.keys) {
            file.keys.push_back(KeyOf(table, key));
        }
    }
    const auto isVarying = [&](const TKeyValue& key) {
        return std::ranges::any_of(found.keys,
                                   [&](const TSweepSelector& k) { return k.column == key.column; });
    };
    // Each column's name worked out once for the labels of all the sweeps.
    std::vector<std::string> names;
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        names.push_back(ShownColumnName(table, c));
    }
    const auto nameOf = [&](std::size_t column) { return names.at(column); };
    const std::string columnLabel = columnValue ? table.ColumnLabel(capacitance) : std::string();
    const std::size_t first = file.sweeps.size();
    // The places are made before the parallel part, each a copy of the common choice. The threads
    // then write to separate elements, and the vector must not grow while they do.
    file.sweeps.resize(first + found.sweeps.size(), SweepOf(index, capacitance, voltage, request));
    // Each sweep on its own: many are made at once.
    InParallelPieces(found.sweeps.size(), kSweepsAPiece, [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k) {
            TSweepRows& rows = found.sweeps[k];
            TSeriesSweep& sweep = file.sweeps[first + k];
            // The column's value goes first because its key is first in the file's list; the
            // table's keys follow in their own order.
            if (columnValue) {
                sweep.keyValues.push_back(columnValue);
            }
            for (const TSweepSelector& key : found.keys) {
                const auto value = std::ranges::find(rows.keys, key.column, &TKeyValue::column);
                // A missing value still takes its place as an empty optional; leaving it out would
                // shift the later values under the wrong keys.
                sweep.keyValues.push_back(
                    value == rows.keys.end()
                        ? std::nullopt
                        : std::optional(SweepValueInSi(table, key, value->value)));
            }
            // The first key alone gives the value of the sweep, so for value columns it is the
            // column's own.
            if (!sweep.keyValues.empty()) {
                sweep.value = sweep.keyValues.front();
            }
            // Named by what tells it apart, or by every key it has where nothing does.
            std::vector<TKeyValue> named;
            if (found.keys.empty() && !columnValue) {
                named = rows.keys;
            } else {
                std::ranges::copy_if(rows.keys, std::back_inserter(named), isVarying);
            }
            const std::string keys = KeysLabel(named, nameOf);
            // The comma appears when both parts have text: a column "C 300 K" with a cycle key
            // gives the column label, a comma and the key, and either part alone stands without
            // one.
            sweep.label = columnLabel + (columnLabel.empty() || keys.empty() ? "" : ", ") + keys;
            // No keys and no rows is the sign for the whole table, so the choice is then left
            // without a sweep. The move comes last because the key values and the label above
            // still read these rows.
            if (!rows.keys.empty() || rows.HasRows()) {
                sweep.choice.sweep = std::move(rows);
            }
        }
    });
}

// The columns must not be empty and must share one kind, as ValueColumns ensures: the key is made
// from the first column and used for them all.
FileSweeps SweepsOfValueColumns(const TMeasurementTable& table, std::size_t index,
                                std::size_t voltage, const TSeriesRequest& request,
                                const std::vector<TValueColumn>& columns) {
    FileSweeps file;
    const std::optional<TSweepQuantity> quantity = QuantityOfKind(columns.front().value.kind);
    file.keys.push_back({quantity ? SeriesValueColumn(*quantity) : "Sweep", quantity});
    for (const TValueColumn& column : columns) {
        // Checked before the column is split; one column with an open unit refuses the whole file,
        // including the columns already done.
        CheckUnit(table, column.column, request);
        AddSweepsOfColumn(table, index, voltage, column.column, column.value.value, std::nullopt,
                          request, file);
    }
    return file;
}

// Settles the columns in the order of dependence: voltage, value columns, then a single
// capacitance column with its unit and its split. Every failure is thrown, so a caller gets either
// a complete set of sweeps or an exception.
FileSweeps SweepsOfFile(const TMeasurementTable& table, std::size_t index,
                        const TSeriesRequest& request) {
    const TColumnAnswer voltageAnswer = VoltageColumnOf(table, request);
    if (voltageAnswer.question) {
        Ask(*voltageAnswer.question);
    }
    const std::size_t voltage = *voltageAnswer.column;
    // The same test stands in FileQuestions; the two must change together, or a file would be
    // asked about in one reading and split in another.
    const bool columnGiven = request.capacitanceColumn || !request.capacitanceName.empty() ||
                             !request.eachColumn.empty() || !request.selections.empty();
    if (request.valueColumns || (!columnGiven && !DefaultCapacitanceColumn(table).column)) {
        // A table without usable value columns goes on as an ordinary one with a single
        // capacitance column, even where the request asked for value columns.
        if (const std::vector<TValueColumn> columns = ValueColumns(table); !columns.empty()) {
            return SweepsOfValueColumns(table, index, voltage, request, columns);
        }
    }
    const TColumnAnswer capacitanceAnswer = CapacitanceColumnOf(table, request);
    if (capacitanceAnswer.question) {
        Ask(*capacitanceAnswer.question);
    }
    const std::size_t capacitance = *capacitanceAnswer.column;
    // The voltage column taken for the capacitance is refused as such when it is taken out,
    // before its unit is asked.
    if (capacitance != voltage) {
        CheckUnit(table, capacitance, request);
    }
    std::optional<std::size_t> each;
    if (!request.eachColumn.empty()) {
        each = FindColumn(table, request.eachColumn);
        if (!each) {
            throw ERemedied(TRemediedText("'" + table.fileName + "': ")
                                .Then({TSetting::EachSweep, "", true})
                                .Then(": " + Quoted(request.eachColumn) + " という列はありません"));
        }
    }
    FileSweeps file;
    AddSweepsOfColumn(table, index, voltage, capacitance, std::nullopt, each, request, file);
    // No key means that the table itself does not tell its sweep apart, which leaves the header to
    // give it a value later.
    file.whole = file.keys.empty();
    // Besides telling the user, this guarantees that a file marked whole has a first sweep, which
    // SeriesOfTables reads without a check.
    if (file.sweeps.empty()) {
        FailFile(table, "選んだ行に C > 0 の点がありません");
    }
    return file;
}

// What tells whole files apart: the temperature when every one states it and they differ (or
// there is one file), else the frequency by the same rule.
std::optional<TSweepQuantity> QuantityOfWholeFiles(const std::vector<const TFileHeader*>& headers) {
    // Comparing with the first header is enough, since any difference in the list shows against
    // it. 300, 300, 320 qualifies; 300, unknown, 320 does not, because every file must state the
    // condition.
    const auto tellsApart = [&](auto conditionOf) {
        bool allKnown = true;
        bool different = false;
        for (const TFileHeader* header : headers) {
            const std::optional<double> value = conditionOf(*header);
            allKnown = allKnown && value.has_value();
            different = different || (value && conditionOf(*headers.front()) &&
                                      *value != *conditionOf(*headers.front()));
        }
        return allKnown && (different || headers.size() == 1);
    };
    // Temperature has precedence when both conditions differ. Files all at 300 K but at 1 kHz and
    // 1 MHz fail this test and are told apart by frequency.
    if (tellsApart([](const TFileHeader& h) { return h.temperature; })) {
        return TSweepQuantity::Temperature;
    }
    if (tellsApart([](const TFileHeader& h) { return h.frequency; })) {
        return TSweepQuantity::Frequency;
    }
    return std::nullopt;
}

// In ascending key values, the first key first; sweeps of equal values keep their order. A
// series found in order (one file's, as KeyedSweeps gives them) is not moved.
void SortByKeys(std::vector<TSeriesSweep>& sweeps) {
    // The first key decides and later ones break ties: {300, 1000}, {300, 10000}, {320, 1000} is
    // in order. A missing value is ordered as 0.
    const auto before = [](const TSeriesSweep& a, const TSeriesSweep& b) {
        return std::lexicographical_compare(
            a.keyValues.begin(), a.keyValues.end(), b.keyValues.begin(), b.keyValues.end(),
            [](const auto& x, const auto& y) { return x.value_or(0) < y.value_or(0); });
    };
    if (!std::is_sorted(sweeps.begin(), sweeps.end(), before)) {
        std::stable_sort(sweeps.begin(), sweeps.end(), before);
    }
}

// Position matters: the same two keys in another order do not match, because key values are
// compared by place when the series is sorted.
bool SameKeys(const std::vector<TSeriesKey>& a, const std::vector<TSeriesKey>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
               return x.name == y.name && x.quantity == y.quantity;
           });
}

}  // namespace

// Selections fix a column at one value, and the remaining key columns split the rows. Of the
// combinations found, those without points are dropped; keys that no longer vary become fixed, and
// the others are trimmed to the values still in use. The result thus lists just the keys a user
// could still choose by.
TTableSweeps SweepsOfTable(const TMeasurementTable& table, std::size_t voltageColumn,
                           std::size_t capacitanceColumn,
                           const std::vector<TKeySelection>& selections,
                           const std::optional<std::size_t>& eachColumn) {
    TTableSweeps result;
    std::vector<TKeyValue> fixed;
    for (const TKeySelection& selection : selections) {
        const auto column = FindColumn(table, selection.column);
        if (!column) {
            throw ERemedied(TRemediedText()
                                .Then({TSetting::Sweep, "", true})
                                .Then(": " + Quoted(selection.column) + " という列はありません"));
        }
        const TSweepSelector all =
            SelectorOfColumn(table, voltageColumn, capacitanceColumn, *column);
        const TSweepValue& chosen = NearestSweep(table, all, selection.value);
        // The nearest value is used instead of refusing the request, and the note tells of it: if
        // 1200 is asked for and 1000 is found, both numbers are named. An exact hit gives no note.
        if (chosen.value != selection.value) {
            result.notes.push_back(TRemediedText()
                                       .Then({TSetting::Sweep, "", true})
                                       .Then(": " + Shortened(table.ColumnLabel(*column)) + " = " +
                                             FormatNumber(chosen.value) +
                                             " の掃引を選びました（指定は " +
                                             FormatNumber(selection.value) + "）"));
        }
        fixed.push_back({*column, chosen.value, chosen.low, chosen.high});
    }
    std::vector<TSweepSelector> keys;
    // A column to split by replaces the keys found in the table altogether. Otherwise the selected
    // columns are taken out of those keys, since a column held at one value cannot split as well.
    if (eachColumn) {
        keys.push_back(SelectorOfColumn(table, voltageColumn, capacitanceColumn, *eachColumn));
    } else {
        keys = SweepSelectors(table, voltageColumn, capacitanceColumn);
        std::erase_if(keys, [&](const TSweepSelector& key) {
            return std::ranges::any_of(fixed,
                                       [&](const TKeyValue& k) { return k.column == key.column; });
        });
    }
    if (keys.empty() && fixed.empty()) {
        // This default element, without keys or rows, is what AddSweepsOfColumn recognises as the
        // whole table.
        result.sweeps.emplace_back();  // every row, taken without a list of them
        return result;
    }
    const TKeyedSweeps found = KeyedSweeps(table, capacitanceColumn, keys, fixed);
    std::vector<std::size_t> combinations;  // the sweeps found that hold points
    for (std::size_t k = 0; k < found.Count(); ++k) {
        if (found.Points(k) > 0) {
            combinations.push_back(k);
        }
    }
    // A key that holds one value over the rows left keys every sweep alike: it is fixed too.
    std::vector<std::size_t> varying;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const bool varies = std::ranges::any_of(combinations, [&](std::size_t sweep) {
            // Values gives, for each key, an index into that key's list of values, so equal
            // indices mean equal values and comparing with the first combination shows any
            // variation.
            return found.Values(sweep)[k] != found.Values(combinations.front())[k];
        });
        if (varies) {
            // The index k is kept rather than the key, because it is needed to look up the values
            // of each combination further down.
            varying.push_back(k);
        } else if (!combinations.empty()) {
            // With no combinations there is no first one to read, hence the test; the key is then
            // neither varying nor fixed.
            const TSweepValue& only = keys[k].values[found.Values(combinations.front())[k]];
            fixed.push_back({keys[k].column, only.value, only.low, only.high});
        }
    }
    for (const std::size_t k : varying) {
        TSweepSelector key{keys[k].column, keys[k].quantity, {}};
        std::vector<std::size_t> points(keys[k].values.size(), 0);
        for (const std::size_t sweep : combinations) {
            // Points are summed over the combinations that share the value: sweeps of 40 and 41
            // points at one temperature give that temperature 81. A value left at 0 is not
            // offered.
            points[found.Values(sweep)[k]] += found.Points(sweep);
        }
        for (std::size_t v = 0; v < points.size(); ++v) {
            if (points[v] > 0) {
                key.values.push_back(keys[k].values[v]);
                key.values.back().points = points[v];
            }
        }
        result.keys.push_back(std::move(key));
    }
    result.sweeps.reserve(combinations.size());
    for (const std::size_t sweep : combinations) {
        // Fixed values come first and varying ones after them, in key order. The fixed ones are
        // kept so that a sweep still says under which conditions it was taken.
        std::vector<TKeyValue> keyValues = fixed;
        for (const std::size_t k : varying) {
            // The index belongs to the full list in keys; the list in result.keys has been trimmed
            // and its positions may have moved.
            const TSweepValue& value = keys[k].values[found.Values(sweep)[k]];
            keyValues.push_back({keys[k].column, value.value, value.low, value.high});
        }
        // The rows are given as a start and a count within the row store of the keyed sweeps, not
        // as a list built here.
        result.sweeps.emplace_back(std::move(keyValues), found.RowStore(), found.RowsFrom(sweep),
                                   found.Rows(sweep).size());
    }
    if (result.sweeps.empty() && !fixed.empty()) {
        result.sweeps.emplace_back(fixed);  // no rows left: taking it out says so
    }
    return result;
}

// Each key begins with a line break, so the text can follow directly on a sentence; without keys
// it is empty.
std::string SweepQuestion(const TMeasurementTable& table, const std::vector<TSweepSelector>& keys) {
    std::string list;
    for (const TSweepSelector& key : keys) {
        list += "\n  " + Shortened(table.ColumnLabel(key.column)) + ": " + SweepValueList(key);
    }
    return list;
}

// These names also serve to compare files in SameKeys, so a changed name must stay the same for
// all files of a series.
std::string SeriesValueColumn(TSweepQuantity quantity) {
    switch (quantity) {
        case TSweepQuantity::Temperature:
            return "Temperature";
        case TSweepQuantity::Frequency:
            return "Frequency";
        case TSweepQuantity::Area:
            return "Area";
        case TSweepQuantity::Cycle:
        case TSweepQuantity::Code:
            break;
    }
    return "Cycle";
}

// Finds the columns that are each a sweep of their own, with the value that their frequency or
// their name states. The answer is all or nothing: fewer than two columns, or a mix of kinds,
// gives an empty list, and callers then treat the table as one of rows.
std::vector<TValueColumn> ValueColumns(const TMeasurementTable& table) {
    const std::size_t voltage = VoltageColumnOrFirst(table);
    // A bare number such as "300" has no unit to tell its kind, so one kind is worked out for the
    // table and used for all of them.
    const TQuantityKind bareKind = KindOfNamedValues(table);
    const std::vector<std::size_t> capacitances = CapacitanceColumns(table);
    std::vector<TValueColumn> columns;
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        const TMeasurementColumn& column = table.columns[c];
        // The voltage axis is no sweep, and a column that does not come from the file itself is
        // passed over.
        if (c == voltage || column.source != TColumnSource::File) {
            continue;
        }
        const bool named = std::ranges::find(capacitances, c) != capacitances.end();
        // A frequency the column already carries goes before whatever its name may say, and needs
        // no check of the values.
        if (named && column.frequency) {
            columns.push_back({c, {*column.frequency, TQuantityKind::Frequency}});
            continue;
        }
        std::optional<TNamedValue> value = ValueInName(column.name);
        // "C 300 K [pF]" names its value; "C 3" does not. A column named by a value alone
        // ("300", "300 K") holds a capacitance by its place in such a table, where its values
        // are of one sign and vary.
        if (!value || (named && value->kind == TQuantityKind::Plain) ||
            (!named && !OneSignAndVaries(table, c))) {
            continue;
        }
        // The conversion is for bare numbers; a value that came with its own kind is taken as it
        // is.
        if (value->kind == TQuantityKind::Plain) {
            value->kind = bareKind;
            value->value = NamedValueInSi(table, value->value);
        }
        columns.push_back({c, *value});
    }
    // One kind of value, two columns or more.
    if (columns.size() < 2 || std::ranges::any_of(columns, [&](const TValueColumn& c) {
            return c.value.kind != columns.front().value.kind;
        })) {
        return {};
    }
    return columns;
}

namespace {

// Works in passes, because the value of a whole file and the common order depend on all the files:
// first split each one, then value the whole ones, then compare the keys, and last gather and
// sort.
TSeries SeriesOfTables(const std::vector<const TMeasurementTable*>& tables,
                       const TSeriesRequest& request) {
    TSeries series;
    std::vector<FileSweeps> files;
    for (std::size_t index = 0; index < tables.size(); ++index) {
        // One bad file does not stop the series. The index kept with the failure is its position
        // in the input, and ERemedied is caught first so that its text with the named settings is
        // kept.
        try {
            files.push_back(SweepsOfFile(*tables[index], index, request));
        } catch (const ERemedied& error) {
            series.failures.push_back({index, error.Text()});
        } catch (const Exception& error) {
            series.failures.push_back({index, error.Message()});
        }
    }
    std::vector<const TFileHeader*> wholeHeaders;
    for (const FileSweeps& file : files) {
        if (file.whole) {
            // The table is found through the sweep's own index, since a failed file leaves no
            // entry in files and the positions there no longer match the input.
            wholeHeaders.push_back(&tables[file.sweeps.front().table]->header);
        }
    }
    const std::optional<TSweepQuantity> wholeQuantity =
        wholeHeaders.empty() ? std::nullopt : QuantityOfWholeFiles(wholeHeaders);
    for (FileSweeps& file : files) {
        // A whole file that gets no common quantity keeps an empty key list, and that alone
        // prevents the sorting of the series below.
        if (file.whole && wholeQuantity) {
            file.keys = {{SeriesValueColumn(*wholeQuantity), wholeQuantity}};
            const TFileHeader& header = tables[file.sweeps.front().table]->header;
            file.sweeps.front().value = *wholeQuantity == TSweepQuantity::Temperature
                                            ? header.temperature
                                            : header.frequency;
            file.sweeps.front().keyValues = {file.sweeps.front().value};
        }
    }
    // Values of one kind are put in order; a mix of kinds, or none, keeps the file order.
    const bool sameKeys = !files.empty() && !files.front().keys.empty() &&
                          std::ranges::all_of(files, [&](const FileSweeps& f) {
                              return SameKeys(f.keys, files.front().keys);
                          });
    std::size_t sweeps = 0;
    for (const FileSweeps& file : files) {
        sweeps += file.sweeps.size();
    }
    for (FileSweeps& file : files) {
        series.notes.insert(series.notes.end(), file.notes.begin(), file.notes.end());
        // Values of different kinds must not look comparable, so they are cleared along with the
        // keys; the labels stay and still tell the sweeps apart.
        if (!sameKeys) {
            for (TSeriesSweep& sweep : file.sweeps) {
                sweep.value.reset();
                sweep.keyValues.clear();
            }
        }
        // A file of many sweeps is handed over whole; of several files each goes once it is
        // moved, so that a series is never held twice.
        if (series.sweeps.empty()) {
            // The first file's storage is taken over, and room for the total is reserved once.
            // With a single file that reserve has nothing to do.
            series.sweeps = std::move(file.sweeps);
            series.sweeps.reserve(sweeps);
        } else {
            std::ranges::move(file.sweeps, std::back_inserter(series.sweeps));
        }
        // Moving the elements out leaves the vector's own storage in place; swapping with an empty
        // one releases it before the next file is added.
        std::vector<TSeriesSweep>().swap(file.sweeps);
    }
    if (sameKeys) {
        series.keys = files.front().keys;
        // With two or more keys no single quantity describes the series, so none is set. The key
        // lists are still intact here, as just the sweeps were moved out.
        if (series.keys.size() == 1) {
            series.quantity = series.keys.front().quantity;
        }
        SortByKeys(series.sweeps);
    }
    return series;
}

}  // namespace

// The list holds pointers to the caller's tables, which are needed no longer than this call; the
// sweeps refer back to them by index.
TSeries SeriesOf(const std::vector<TMeasurementTable>& tables, const TSeriesRequest& request) {
    std::vector<const TMeasurementTable*> all;
    for (const TMeasurementTable& table : tables) {
        all.push_back(&table);
    }
    return SeriesOfTables(all, request);
}

// A series of one table goes the same way as many, so its sweeps carry table index 0 and a failure
// is recorded rather than thrown.
TSeries SeriesOfTable(const TMeasurementTable& table, const TSeriesRequest& request) {
    return SeriesOfTables({&table}, request);
}

}  // namespace scv
