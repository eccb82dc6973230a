// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/measurement.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "model/exceptions.h"
#include "model/format_number.h"
#include "model/measurement/reading/measurement_columns.h"
#include "model/measurement/reading/physical_units.h"
#include "model/measurement/reading/text_lines.h"
#include "model/quoted_text.h"

namespace scv {
namespace {

[[noreturn]] void FailWholeFile(const std::string& fileName, const std::string& what) {
    throw Exception("'" + fileName + "': " + what);
}

// The column that states the electrode area of each row, where one does with a unit of area.
std::optional<std::size_t> AreaColumn(const TMeasurementTable& table) {
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        if (table.columns[c].quantity == TSweepQuantity::Area) {
            return c;
        }
    }
    return std::nullopt;
}

// The sweep's conditions from its keys, then from what its capacitance column and the header
// say.
TMeasurementConditions ConditionsOf(const TMeasurementTable& table, const TSweepChoice& choice,
                                    std::size_t capacitance) {
    TMeasurementConditions conditions;
    conditions.temperature = table.header.temperature;
    conditions.frequency = table.columns[capacitance].frequency
                               ? table.columns[capacitance].frequency
                               : table.header.frequency;
    conditions.area = table.header.area;
    if (conditions.area) {
        conditions.areaSource = "ヘッダー";
    }
    conditions.permittivity = table.header.permittivity;
    conditions.carrier = table.header.carrier;
    if (conditions.carrier) {
        conditions.carrierSource = "ヘッダーの " + table.header.carrierLine;
    }
    conditions.device = table.header.device;
    if (conditions.device) {
        conditions.deviceSource = "ヘッダーの " + table.header.deviceLine;
    }
    if (!choice.sweep) {
        return conditions;
    }
    for (const TKeyValue& key : choice.sweep->keys) {
        const std::optional<TSweepQuantity> quantity = table.columns[key.column].quantity;
        if (!quantity) {
            continue;
        }
        const TSweepSelector selector{key.column, *quantity, {}};
        const double si = SweepValueInSi(table, selector, key.value);
        if (*quantity == TSweepQuantity::Frequency) {
            conditions.frequency = si;
        } else if (*quantity == TSweepQuantity::Temperature) {
            conditions.temperature = si;
        }
    }
    return conditions;
}

// The area an area column states over the rows a sweep holds: its SI value where every row
// holds the same, with a unit of area; otherwise nothing, and a warning says why.
void TakeAreaOfColumn(const TMeasurementTable& table, std::span<const std::uint32_t> rows,
                      bool everyRow, TMeasurement& measurement) {
    const std::optional<std::size_t> column = AreaColumn(table);
    if (!column || table.RowCount() == 0) {
        return;
    }
    const std::vector<double>& values = table.ColumnValues(*column);
    const double first = everyRow ? values.front() : values[rows.front()];
    const auto differs = [&](double v) { return v != first; };
    const bool varies =
        everyRow ? std::ranges::any_of(values, differs)
                 : std::ranges::any_of(rows, [&](std::uint32_t r) { return differs(values[r]); });
    const std::string label = Quoted(table.ColumnLabel(*column));
    const std::string unit = UnitOfName(table.columns[*column].name);
    const std::optional<double> si =
        unit.empty() ? std::nullopt : ToSi(first, unit, TQuantityKind::Area);
    if (varies) {
        measurement.readingWarnings.push_back("面積の列 " + label +
                                              " が掃引の中で変わるので、電極面積には使いません");
    } else if (!si) {
        measurement.readingWarnings.push_back(
            TRemediedText("面積の列 " + label + " に面積の単位がないので、電極面積には使いません（")
                .Then({TSetting::Area, "", true})
                .Then(" で指定してください）"));
    } else if (!(*si > 0) || !std::isfinite(*si)) {
        FailWholeFile(table.fileName, "面積の列 " + label +
                                          ": 電極面積は正の数でなければなりません（" +
                                          FormatNumber(first) + "）");
    } else {
        measurement.conditions.area = *si;
        measurement.conditions.areaSource = "列 " + label;
    }
}

}  // namespace

std::string TSweepRows::Label(const TMeasurementTable& table) const {
    std::string label;
    for (const TKeyValue& key : keys) {
        label += (label.empty() ? "" : ", ") + Shortened(table.ColumnLabel(key.column)) + " = " +
                 FormatNumber(key.value);
    }
    return label;
}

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
    const TVoltageGuess voltage = DefaultVoltageColumn(table);
    const auto voltageLike = [&](std::size_t c) {
        return c == voltage.column || std::ranges::find(voltage.named, c) != voltage.named.end();
    };
    std::vector<std::size_t> plausible;
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        if (!voltageLike(c) && !NamesError(table.columns[c].name) && CanBeCapacitance(table, c)) {
            plausible.push_back(c);
        }
    }
    if (plausible.size() == 1) {
        guess.column = plausible.front();
        return guess;
    }
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        if (!voltageLike(c) && !NamesError(table.columns[c].name)) {
            guess.candidates.push_back(c);
        }
    }
    return guess;
}

std::size_t VoltageColumnOrFirst(const TMeasurementTable& table) {
    return DefaultVoltageColumn(table).column;
}

std::optional<TCapacitanceUnit> CapacitanceUnitNamed(const std::string& name) {
    const std::string_view trimmed = Trimmed(name);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    const std::optional<double> farads = ToSi(1, trimmed, TQuantityKind::Capacitance);
    if (!farads) {
        return std::nullopt;
    }
    return TCapacitanceUnit{std::string(trimmed), *farads};
}

std::optional<TUnitQuestion> CapacitanceUnitQuestion(const TMeasurementTable& table,
                                                     std::size_t column) {
    const TMeasurementColumn& c = table.columns[column];
    if (c.unitStated || c.source != TColumnSource::File) {
        return std::nullopt;
    }
    std::vector<double> magnitudes;
    for (const double value : table.ColumnValues(column)) {
        if (value != 0 && std::isfinite(value)) {
            magnitudes.push_back(std::fabs(value));
        }
    }
    if (magnitudes.empty() || *std::ranges::max_element(magnitudes) < kLargestFarads) {
        return std::nullopt;
    }
    std::ranges::sort(magnitudes);
    const double low = magnitudes[magnitudes.size() / 20];
    const double high = magnitudes[magnitudes.size() - 1 - magnitudes.size() / 20];
    const double middle = magnitudes[magnitudes.size() / 2];
    // The prefix that puts the typical value nearest to 100 pF, a junction's usual size.
    const struct {
        const char* name;
        double farads;
    } units[] = {{"mF", 1e-3}, {"µF", 1e-6}, {"nF", 1e-9}, {"pF", 1e-12}, {"fF", 1e-15}};
    const auto* best = std::ranges::min_element(units, {}, [&](const auto& unit) {
        return std::fabs(std::log10(middle * unit.farads) + 10);
    });
    return TUnitQuestion{FormatSignificant(low, 3) + "〜" + FormatSignificant(high, 3) +
                             " の値は " + best->name + " のようです",
                         {best->name, best->farads}};
}

namespace {

std::size_t CapacitanceColumnOf(const TMeasurementTable& table, const TSweepChoice& choice,
                                std::size_t voltage) {
    if (choice.capacitanceColumn) {
        if (*choice.capacitanceColumn == voltage) {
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

// A measurement of no points yet, with what the table says of it and what was chosen.
struct Taken {
    TMeasurement measurement;
    double voltageScale = 1;
    double capacitanceScale = 1;
    std::optional<std::size_t> conductanceColumn;  // taken beside the capacitance
    double conductanceScale = 1;
};

// The G column beside a parallel capacitance, in siemens: a column of G/2πf needs the sweep's
// frequency, without which there is no conductance.
void DescribeConductance(const TMeasurementTable& table, const TMeasurementColumn& column,
                         Taken& taken) {
    if (!column.conductance) {
        return;
    }
    double scale = table.columns[*column.conductance].siScale;
    if (column.conductanceOverOmega) {
        const std::optional<double>& frequency = taken.measurement.conditions.frequency;
        if (!frequency) {
            return;
        }
        scale *= 2 * std::numbers::pi * *frequency;
    }
    taken.conductanceColumn = column.conductance;
    taken.conductanceScale = scale;
    taken.measurement.conductanceLabel = table.ColumnLabel(*column.conductance);
}

Taken Described(const TMeasurementTable& table, const TSweepChoice& choice) {
    Taken taken;
    TMeasurement& m = taken.measurement;
    if (choice.voltageColumn) {
        m.voltageColumn = *choice.voltageColumn;
        m.voltageReason = "指定";
    } else {
        const TVoltageGuess voltage = DefaultVoltageColumn(table);
        m.voltageColumn = voltage.column;
        m.voltageReason = voltage.reason;
    }
    m.capacitanceColumn = CapacitanceColumnOf(table, choice, m.voltageColumn);
    m.fileName = table.fileName;
    m.capacitanceLabel = table.ColumnLabel(m.capacitanceColumn);
    m.voltageLabel = table.ColumnLabel(m.voltageColumn);
    m.flipped = choice.flipVoltage;
    m.conditions = ConditionsOf(table, choice, m.capacitanceColumn);
    m.readingWarnings.assign(table.header.warnings.begin(), table.header.warnings.end());
    if (choice.sweep) {
        m.sweepLabel = choice.sweep->Label(table);
    }
    const TMeasurementColumn& column = table.columns[m.capacitanceColumn];
    if (choice.capacitanceUnit) {
        m.capacitanceUnit = choice.capacitanceUnit->name;
        m.unitSource = "指定";
        taken.capacitanceScale = choice.capacitanceUnit->farads;
    } else if (column.unitStated) {
        m.capacitanceUnit =
            column.source == TColumnSource::File ? UnitOfName(column.name) : std::string("F");
        m.unitSource = "列の名前";
        taken.capacitanceScale = column.siScale;
    } else {
        m.capacitanceUnit = "F";
        m.unitSource = "単位の記載なし、F として";
        taken.capacitanceScale = column.siScale;
    }
    taken.voltageScale = table.columns[m.voltageColumn].siScale * (choice.flipVoltage ? -1 : 1);
    DescribeConductance(table, column, taken);
    return taken;
}

void CheckSomeLeft(const TMeasurement& measurement) {
    if (measurement.voltage.empty()) {
        throw Exception("'" + measurement.fileName + "': 選んだ行に C > 0 の点がありません");
    }
}

// Whether row `r` holds every key of the sweep.
bool HoldsKeys(const TMeasurementTable& table, const TSweepRows& sweep, std::size_t r) {
    return std::ranges::all_of(sweep.keys, [&](const TKeyValue& key) {
        const double value = table.Value(r, key.column);
        return value >= key.low && value <= key.high;
    });
}

}  // namespace

TMeasurement ExtractMeasurement(const TMeasurementTable& table, const TSweepChoice& choice) {
    Taken taken = Described(table, choice);
    TMeasurement& measurement = taken.measurement;
    std::vector<std::uint32_t> found;
    const std::vector<std::uint32_t>* rows = nullptr;
    if (choice.sweep && choice.sweep->rows) {
        rows = choice.sweep->rows.get();
    } else if (choice.sweep && !choice.sweep->keys.empty()) {
        for (std::size_t r = 0; r < table.RowCount(); ++r) {
            if (HoldsKeys(table, *choice.sweep, r)) {
                found.push_back(static_cast<std::uint32_t>(r));
            }
        }
        rows = &found;
    }
    const std::size_t count = rows != nullptr ? rows->size() : table.RowCount();
    measurement.voltage.reserve(count);
    measurement.capacitance.reserve(count);
    const std::vector<double>& voltages = table.ColumnValues(measurement.voltageColumn);
    const std::vector<double>& capacitances = table.ColumnValues(measurement.capacitanceColumn);
    const std::vector<double>* conductances =
        taken.conductanceColumn ? &table.ColumnValues(*taken.conductanceColumn) : nullptr;
    const auto take = [&](std::size_t r) {
        const double c = capacitances[r] * taken.capacitanceScale;
        if (!(c > 0)) {
            ++measurement.skippedRows;
            return;
        }
        measurement.voltage.push_back(voltages[r] * taken.voltageScale + 0.0);  // never -0
        measurement.capacitance.push_back(c);
        if (conductances != nullptr) {
            measurement.conductance.push_back((*conductances)[r] * taken.conductanceScale);
        }
    };
    if (rows != nullptr) {
        for (const std::uint32_t r : *rows) {
            take(r);
        }
    } else {
        for (std::size_t r = 0; r < table.RowCount(); ++r) {
            take(r);
        }
    }
    if (rows == nullptr || !rows->empty()) {
        TakeAreaOfColumn(table,
                         rows != nullptr ? std::span(*rows) : std::span<const std::uint32_t>(),
                         rows == nullptr, measurement);
    }
    CheckSomeLeft(measurement);
    return measurement;
}

TMeasurement TakeMeasurement(TMeasurementTable& table, const TSweepChoice& choice) {
    if (choice.sweep && (!choice.sweep->keys.empty() || choice.sweep->rows)) {
        return ExtractMeasurement(table, choice);
    }
    Taken taken = Described(table, choice);
    TMeasurement& measurement = taken.measurement;
    TakeAreaOfColumn(table, {}, true, measurement);
    if (taken.conductanceColumn) {
        // Copied before the columns are handed over: the rows with C > 0, as below.
        const std::vector<double>& capacitances = table.ColumnValues(measurement.capacitanceColumn);
        const std::vector<double>& conductances = table.ColumnValues(*taken.conductanceColumn);
        for (std::size_t r = 0; r < capacitances.size(); ++r) {
            if (capacitances[r] * taken.capacitanceScale > 0) {
                measurement.conductance.push_back(conductances[r] * taken.conductanceScale);
            }
        }
    }
    auto [voltages, capacitances] =
        table.TakeColumns(measurement.voltageColumn, measurement.capacitanceColumn);
    // Scaled and filtered in place: the rows with C > 0 moved to the front.
    std::size_t kept = 0;
    for (std::size_t r = 0; r < voltages.size(); ++r) {
        const double c = capacitances[r] * taken.capacitanceScale;
        if (!(c > 0)) {
            ++measurement.skippedRows;
            continue;
        }
        voltages[kept] = voltages[r] * taken.voltageScale + 0.0;  // never -0
        capacitances[kept] = c;
        ++kept;
    }
    voltages.resize(kept);
    capacitances.resize(kept);
    measurement.voltage = std::move(voltages);
    measurement.capacitance = std::move(capacitances);
    CheckSomeLeft(measurement);
    return std::move(taken.measurement);  // a reference's object is copied unless moved
}

}  // namespace scv
