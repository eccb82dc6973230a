// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/measurement.h"

#include <algorithm>

#include "model/exceptions.h"
#include "model/format_number.h"
#include "model/measurement/reading/measurement_columns.h"
#include "model/quoted_text.h"

namespace scv {
namespace {

[[noreturn]] void FailWholeFile(const std::string& fileName, const std::string& what) {
    throw Exception("'" + fileName + "': " + what);
}

// The sweep's conditions: what the chosen rows and column say, then the header.
TMeasurementConditions ConditionsOf(const TMeasurementTable& table, const TSweepChoice& choice,
                                    std::size_t capacitance) {
    TMeasurementConditions conditions;
    conditions.temperature = table.header.temperature;
    conditions.frequency = table.columns[capacitance].frequency
                               ? table.columns[capacitance].frequency
                               : table.header.frequency;
    conditions.area = table.header.area;
    conditions.permittivity = table.header.permittivity;
    if (choice.sweep) {
        if (const auto quantity = SweepQuantityOfName(table.columns[choice.sweep->column].name)) {
            const TSweepSelector selector{choice.sweep->column, *quantity, {}};
            const double si = SweepValueInSi(table, selector, choice.sweep->value);
            if (*quantity == TSweepQuantity::Frequency) {
                conditions.frequency = si;
            } else if (*quantity == TSweepQuantity::Temperature) {
                conditions.temperature = si;
            }
        }
    }
    return conditions;
}

}  // namespace

TCapacitanceGuess DefaultCapacitanceColumn(const TMeasurementTable& table) {
    TCapacitanceGuess guess;
    // The file's own columns decide; those the program made from them are offered beside.
    const std::vector<std::size_t> capacitances = CapacitanceColumns(table);
    const auto fileOwn = [&](std::size_t c) {
        return table.columns[c].source == TColumnSource::File;
    };
    const auto named = std::ranges::count_if(capacitances, fileOwn);
    if (named == 1) {
        guess.column = *std::ranges::find_if(capacitances, fileOwn);
        return guess;
    }
    if (named > 1) {
        guess.candidates = capacitances;
        return guess;
    }
    const std::size_t voltage = VoltageColumnOrFirst(table);
    std::vector<std::size_t> plausible;
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        if (c != voltage && CanBeCapacitance(table, c)) {
            plausible.push_back(c);
        }
    }
    if (plausible.size() == 1) {
        guess.column = plausible.front();
        return guess;
    }
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        if (c != voltage) {
            guess.candidates.push_back(c);
        }
    }
    return guess;
}

std::size_t VoltageColumnOrFirst(const TMeasurementTable& table) {
    return VoltageColumn(table).value_or(0);
}

namespace {

std::size_t CapacitanceColumnOf(const TMeasurementTable& table, const TSweepChoice& choice) {
    if (choice.capacitanceColumn) {
        if (*choice.capacitanceColumn == VoltageColumnOrFirst(table)) {
            FailWholeFile(table.fileName, "列 " +
                                              Quoted(table.ColumnLabel(*choice.capacitanceColumn)) +
                                              " は電圧の列です。容量の列を選んでください");
        }
        return *choice.capacitanceColumn;
    }
    const TCapacitanceGuess guess = DefaultCapacitanceColumn(table);
    if (!guess.column) {
        FailWholeFile(table.fileName, "どの列が容量か決められません。容量の列を選んでください:" +
                                          ColumnList(table, guess.candidates));
    }
    return *guess.column;
}

// A measurement of no points yet, with what the table says of it.
TMeasurement Described(const TMeasurementTable& table, const TSweepChoice& choice,
                       std::size_t capacitance) {
    TMeasurement measurement;
    measurement.fileName = table.fileName;
    measurement.capacitanceLabel = table.ColumnLabel(capacitance);
    measurement.flipped = choice.flipVoltage;
    measurement.conditions = ConditionsOf(table, choice, capacitance);
    measurement.readingWarnings = table.header.warnings;
    if (choice.sweep) {
        measurement.sweepLabel =
            table.ColumnLabel(choice.sweep->column) + " = " + FormatNumber(choice.sweep->value);
    }
    return measurement;
}

void CheckSomeLeft(const TMeasurement& measurement) {
    if (measurement.voltage.empty()) {
        throw Exception("'" + measurement.fileName + "': 選んだ行に C > 0 の点がありません");
    }
}

}  // namespace

TMeasurement ExtractMeasurement(const TMeasurementTable& table, const TSweepChoice& choice) {
    const std::size_t capacitance = CapacitanceColumnOf(table, choice);
    const std::size_t voltage = VoltageColumnOrFirst(table);
    TMeasurement measurement = Described(table, choice, capacitance);
    measurement.voltage.reserve(table.RowCount());
    measurement.capacitance.reserve(table.RowCount());
    const double voltageScale = table.columns[voltage].siScale * (choice.flipVoltage ? -1 : 1);
    const double capacitanceScale = table.columns[capacitance].siScale;
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        if (choice.sweep) {
            const double key = table.Value(r, choice.sweep->column);
            if (key < choice.sweep->low || key > choice.sweep->high) {
                continue;
            }
        }
        const double c = table.Value(r, capacitance) * capacitanceScale;
        if (!(c > 0)) {
            ++measurement.skippedRows;
            continue;
        }
        measurement.voltage.push_back(table.Value(r, voltage) * voltageScale + 0.0);  // never -0
        measurement.capacitance.push_back(c);
    }
    CheckSomeLeft(measurement);
    if (measurement.voltage.size() < table.RowCount() / 2) {
        measurement.voltage.shrink_to_fit();  // one sweep of many: give back the room
        measurement.capacitance.shrink_to_fit();
    }
    return measurement;
}

TMeasurement TakeMeasurement(TMeasurementTable& table, const TSweepChoice& choice) {
    if (choice.sweep) {
        return ExtractMeasurement(table, choice);
    }
    const std::size_t capacitance = CapacitanceColumnOf(table, choice);
    const std::size_t voltage = VoltageColumnOrFirst(table);
    TMeasurement measurement = Described(table, choice, capacitance);
    const double voltageScale = table.columns[voltage].siScale * (choice.flipVoltage ? -1 : 1);
    const double capacitanceScale = table.columns[capacitance].siScale;
    auto [voltages, capacitances] = table.TakeColumns(voltage, capacitance);
    // Scaled and filtered in place: the rows with C > 0 moved to the front.
    std::size_t kept = 0;
    for (std::size_t r = 0; r < voltages.size(); ++r) {
        const double c = capacitances[r] * capacitanceScale;
        if (!(c > 0)) {
            ++measurement.skippedRows;
            continue;
        }
        voltages[kept] = voltages[r] * voltageScale + 0.0;  // never -0
        capacitances[kept] = c;
        ++kept;
    }
    voltages.resize(kept);
    capacitances.resize(kept);
    measurement.voltage = std::move(voltages);
    measurement.capacitance = std::move(capacitances);
    CheckSomeLeft(measurement);
    return measurement;
}

}  // namespace scv
