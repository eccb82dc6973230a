// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/series/series.h"

#include <algorithm>

#include "model/exceptions.h"
#include "model/format_number.h"
#include "model/measurement/reading/measurement_columns.h"

namespace scv {
namespace {

[[noreturn]] void FailFile(const TMeasurementTable& table, const std::string& what) {
    throw Exception("'" + table.fileName + "': " + what);
}

std::size_t CapacitanceColumnOf(const TMeasurementTable& table, const TSeriesRequest& request) {
    if (request.capacitanceColumn) {
        if (*request.capacitanceColumn >= table.ColumnCount()) {
            FailFile(table, std::to_string(*request.capacitanceColumn + 1) + " 列目がありません");
        }
        return *request.capacitanceColumn;
    }
    if (!request.capacitanceName.empty()) {
        const auto column = FindColumn(table, request.capacitanceName);
        if (!column) {
            FailFile(table, "'" + request.capacitanceName + "' という列はありません");
        }
        return *column;
    }
    const TCapacitanceGuess guess = DefaultCapacitanceColumn(table);
    if (!guess.column) {
        FailFile(table, "どの列が容量か決められません。容量の列を選んでください:" +
                            ColumnList(table, guess.candidates));
    }
    return *guess.column;
}

// The capacitance columns of one frequency each, when a file has several and no column is
// asked for: a file of one sweep per frequency column.
std::vector<std::size_t> FrequencyColumns(const TMeasurementTable& table) {
    std::vector<std::size_t> columns;
    for (const std::size_t c : CapacitanceColumns(table)) {
        if (table.columns[c].frequency && table.columns[c].source == TColumnSource::File) {
            columns.push_back(c);
        }
    }
    return columns.size() >= 2 ? columns : std::vector<std::size_t>{};
}

TSeriesSweep SweepOf(std::size_t index, std::size_t capacitance, const TSeriesRequest& request) {
    TSeriesSweep sweep;
    sweep.table = index;
    sweep.choice.capacitanceColumn = capacitance;
    sweep.choice.flipVoltage = request.flipVoltage;
    return sweep;
}

// What one file adds to a series.
struct FileSweeps {
    std::vector<TSeriesSweep> sweeps;
    std::optional<TSweepQuantity> quantity;  // of its own values
    bool whole = false;                      // one sweep, valued by the file's header
};

FileSweeps SweepsOfFile(const TMeasurementTable& table, std::size_t index,
                        const TSeriesRequest& request) {
    FileSweeps file;
    const std::size_t voltage = VoltageColumnOrFirst(table);
    const bool columnGiven = request.capacitanceColumn || !request.capacitanceName.empty() ||
                             !request.eachColumn.empty() || !request.selectColumn.empty();
    if (!columnGiven && !DefaultCapacitanceColumn(table).column) {
        if (const std::vector<std::size_t> columns = FrequencyColumns(table); !columns.empty()) {
            for (const std::size_t c : columns) {
                TSeriesSweep sweep = SweepOf(index, c, request);
                sweep.label = table.ColumnLabel(c);
                sweep.value = table.columns[c].frequency;
                file.sweeps.push_back(std::move(sweep));
            }
            file.quantity = TSweepQuantity::Frequency;
            return file;
        }
    }
    const std::size_t capacitance = CapacitanceColumnOf(table, request);
    if (!request.selectColumn.empty()) {
        const auto column = FindColumn(table, request.selectColumn);
        if (!column) {
            FailFile(table, "--select: '" + request.selectColumn + "' という列はありません");
        }
        const TSweepSelector all = SelectorOfColumn(table, voltage, capacitance, *column);
        const TSweepValue& chosen = NearestSweep(table, all, request.selectValue);
        TSeriesSweep sweep = SweepOf(index, capacitance, request);
        sweep.choice.sweep = TSweepRows{*column, chosen.value, chosen.low, chosen.high};
        sweep.label = table.ColumnLabel(*column) + " = " + FormatNumber(chosen.value);
        file.sweeps.push_back(std::move(sweep));
        file.whole = true;
        return file;
    }
    std::optional<TSweepSelector> selector;
    if (!request.eachColumn.empty()) {
        const auto column = FindColumn(table, request.eachColumn);
        if (!column) {
            FailFile(table, "--each: '" + request.eachColumn + "' という列はありません");
        }
        selector = SelectorOfColumn(table, voltage, capacitance, *column);
    } else if (const auto selectors = SweepSelectors(table, voltage, capacitance);
               !selectors.empty()) {
        selector = selectors.front();
    }
    if (!selector) {
        file.sweeps.push_back(SweepOf(index, capacitance, request));
        file.whole = true;
        return file;
    }
    for (const TSweepValue& value : selector->values) {
        TSeriesSweep sweep = SweepOf(index, capacitance, request);
        sweep.choice.sweep = TSweepRows{selector->column, value.value, value.low, value.high};
        sweep.label = table.ColumnLabel(selector->column) + " = " + FormatNumber(value.value);
        sweep.value = SweepValueInSi(table, *selector, value.value);
        file.sweeps.push_back(std::move(sweep));
    }
    file.quantity = selector->quantity;
    return file;
}

// What tells whole files apart: the temperature when every one states it and they differ (or
// there is one file), else the frequency by the same rule.
std::optional<TSweepQuantity> QuantityOfWholeFiles(const std::vector<const TFileHeader*>& headers) {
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
    if (tellsApart([](const TFileHeader& h) { return h.temperature; })) {
        return TSweepQuantity::Temperature;
    }
    if (tellsApart([](const TFileHeader& h) { return h.frequency; })) {
        return TSweepQuantity::Frequency;
    }
    return std::nullopt;
}

}  // namespace

std::string SeriesValueColumn(TSweepQuantity quantity) {
    switch (quantity) {
        case TSweepQuantity::Temperature:
            return "Temperature";
        case TSweepQuantity::Frequency:
            return "Frequency";
        case TSweepQuantity::Cycle:
            break;
    }
    return "Cycle";
}

TSeries SeriesOf(const std::vector<TMeasurementTable>& tables, const TSeriesRequest& request) {
    TSeries series;
    std::vector<FileSweeps> files;
    for (std::size_t index = 0; index < tables.size(); ++index) {
        try {
            files.push_back(SweepsOfFile(tables[index], index, request));
        } catch (const Exception& error) {
            series.failures.push_back({index, error.Message()});
        }
    }
    std::vector<const TFileHeader*> wholeHeaders;
    for (const FileSweeps& file : files) {
        if (file.whole) {
            wholeHeaders.push_back(&tables[file.sweeps.front().table].header);
        }
    }
    const std::optional<TSweepQuantity> wholeQuantity =
        wholeHeaders.empty() ? std::nullopt : QuantityOfWholeFiles(wholeHeaders);
    for (FileSweeps& file : files) {
        if (file.whole) {
            file.quantity = wholeQuantity;
            if (wholeQuantity) {
                const TFileHeader& header = tables[file.sweeps.front().table].header;
                file.sweeps.front().value = *wholeQuantity == TSweepQuantity::Temperature
                                                ? header.temperature
                                                : header.frequency;
            }
        }
    }
    // Values of one kind are put in order; a mix of kinds, or none, keeps the file order.
    const bool oneKind =
        !files.empty() && std::all_of(files.begin(), files.end(), [&](const FileSweeps& f) {
            return f.quantity && f.quantity == files.front().quantity;
        });
    for (FileSweeps& file : files) {
        for (TSeriesSweep& sweep : file.sweeps) {
            if (!oneKind) {
                sweep.value.reset();
            }
            series.sweeps.push_back(std::move(sweep));
        }
    }
    if (oneKind) {
        series.quantity = files.front().quantity;
        std::stable_sort(series.sweeps.begin(), series.sweeps.end(),
                         [](const TSeriesSweep& a, const TSeriesSweep& b) {
                             return a.value.value_or(0) < b.value.value_or(0);
                         });
    }
    return series;
}

std::vector<TSeriesRow> AnalyseSeries(const std::vector<TMeasurementTable>& tables,
                                      const TSeries& series, const TAnalysisSettings& settings) {
    std::vector<TSeriesRow> rows;
    for (const TSeriesSweep& sweep : series.sweeps) {
        TSeriesRow row;
        row.sweep = sweep;
        try {
            row.measurement = ExtractMeasurement(tables[sweep.table], sweep.choice);
            row.analysis =
                AnalyseSweep(*row.measurement, WithFileConstants(settings, *row.measurement));
        } catch (const Exception& error) {
            row.failure = error.Message();
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace scv
