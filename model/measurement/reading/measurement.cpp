// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/measurement.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <span>

#include "model/exceptions.h"
#include "model/format_number.h"
#include "model/measurement/reading/measurement_columns.h"
#include "model/measurement/reading/model_capacitance.h"
#include "model/measurement/reading/physical_units.h"
#include "model/measurement/reading/text_lines.h"
#include "model/quoted_text.h"

namespace scv {
namespace {

// Turns a table of columns into one C–V sweep in SI units. Described first settles the columns,
// units, scale factors and conditions and hands them on in a Taken record. ExtractMeasurement then
// copies the chosen rows, while TakeMeasurement, for a choice of the whole table, moves the
// voltage and capacitance columns out and filters them in place. Both leave out rows whose scaled
// capacitance is not above zero and throw when nothing is left. The guesses of the capacitance
// column and its unit can also be called on their own, to put a question to the user beforehand.
[[noreturn]] void FailWholeFile(const std::string& fileName, const std::string& what) {
    throw Exception("'" + fileName + "': " + what);
}

// The column that states the electrode area of each row, where one does with a unit of area.
std::optional<std::size_t> AreaColumn(const TMeasurementTable& table) {
    // The first area column wins. Its unit is not looked at here; TakeAreaOfColumn does that.
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        if (table.columns[c].quantity == TSweepQuantity::Area) {
            return c;
        }
    }
    return std::nullopt;
}

// The value of the sweep's last key of `quantity`, in SI.
std::optional<double> KeyedValue(const TMeasurementTable& table, const TSweepChoice& choice,
                                 TSweepQuantity quantity) {
    std::optional<double> value;
    if (!choice.sweep) {
        return value;
    }
    for (const TKeyValue& key : choice.sweep->keys) {
        if (table.columns[key.column].quantity == quantity) {
            value = SweepValueInSi(table, {key.column, quantity, {}}, key.value);
        }
    }
    return value;
}

}  // namespace

std::optional<double> SweepTemperature(const TMeasurementTable& table, const TSweepChoice& choice) {
    if (const std::optional<double> keyed =
            KeyedValue(table, choice, TSweepQuantity::Temperature)) {
        return keyed;
    }
    // A column of one temperature ("C 300 K", or "300" under a first column "Bias/Temp").
    if (choice.capacitanceColumn && *choice.capacitanceColumn < table.ColumnCount()) {
        if (const std::optional<TNamedValue> named =
                ValueInName(table.columns[*choice.capacitanceColumn].name)) {
            const bool bare = named->kind == TQuantityKind::Plain;
            const TQuantityKind kind = bare ? KindOfNamedValues(table) : named->kind;
            if (kind == TQuantityKind::Temperature) {
                return bare ? NamedValueInSi(table, named->value) : named->value;
            }
        }
    }
    return table.header.temperature;
}

namespace {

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
        conditions.areaSource =
            table.header.areaSource.empty() ? "ヘッダー" : table.header.areaSource;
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
    if (const std::optional<double> frequency =
            KeyedValue(table, choice, TSweepQuantity::Frequency)) {
        conditions.frequency = frequency;
    }
    conditions.temperature = SweepTemperature(table, choice);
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
    return KeysLabel(keys, [&](std::size_t column) { return ShownColumnName(table, column); });
}

std::string ShownColumnName(const TMeasurementTable& table, std::size_t column) {
    return Shortened(table.ColumnLabel(column));
}

std::string KeysLabel(const std::vector<TKeyValue>& keys,
                      const std::function<std::string(std::size_t column)>& name) {
    std::string label;
    for (const TKeyValue& key : keys) {
        if (!label.empty()) {
            label += ", ";
        }
        label += name(key.column);
        label += " = ";
        label += FormatNumber(key.value);
    }
    return label;
}

// Names decide first, values second. A guess without a column means the user must choose from the
// candidates, and CapacitanceColumnOf turns that into an exception.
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
        // The whole list is offered, computed columns included: two columns of the file and one
        // made by the program give three candidates.
        guess.candidates = capacitances;
        return guess;
    }
    const TVoltageGuess voltage = DefaultVoltageColumn(table);
    // Besides the column picked as the voltage, the others listed in `named` are ruled out too, so
    // a second voltage is not taken for a capacitance.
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
    // The values did not settle it, so the user gets the wider list, without the CanBeCapacitance
    // test: with two plausible columns among four that are neither voltages nor errors, four are
    // offered. The list can be empty.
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
    // Converting 1 both checks the unit and gives its factor: "pF" yields 1e-12, and a unit of
    // another kind yields nothing.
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
    // The values as they are, their least and their largest: the reader checks them against the
    // file; the unit is proposed by the typical one.
    std::ranges::sort(magnitudes);
    const double low = magnitudes.front();
    const double high = magnitudes.back();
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
    // An explicit choice is taken without regard to its name or values; what is refused is a clash
    // with the voltage column, which must therefore be settled before this call.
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
        // This call does not return, so the dereference below is reached with a column present.
        FailWholeFile(table.fileName, "どの列が容量か決められません。容量の列を選んでください:" +
                                          ColumnList(table, guess.candidates));
    }
    return *guess.column;
}

}  // namespace

// A measurement of no points yet, with what the table says of it and what was chosen.
struct TTakenColumns {
    TMeasurement measurement;
    double voltageScale = 1;
    double capacitanceScale = 1;
    std::optional<std::size_t> conductanceColumn;  // taken beside the capacitance
    double conductanceScale = 1;
    // Each row's dissipation D of the capacitance column, where its loss is known; shared by
    // the sweeps a table's description serves.
    std::shared_ptr<const std::vector<double>> dissipation;
};

namespace {

using Taken = TTakenColumns;

// The G column beside a parallel capacitance, in siemens: a column of G/2πf needs the sweep's
// frequency, without which there is no conductance.
void DescribeConductance(const TMeasurementTable& table, const TMeasurementColumn& column,
                         Taken& taken) {
    if (!column.conductance) {
        return;
    }
    double scale = table.columns[*column.conductance].siScale;
    // G/2πf is multiplied back by 2πf: at 1 kHz the factor is about 6283, so 1e-12 becomes 6.28e-9
    // S. The frequency is read from the conditions, which must be filled in before this call.
    if (column.conductanceOverOmega) {
        const std::optional<double>& frequency = taken.measurement.conditions.frequency;
        if (!frequency) {
            return;
        }
        scale *= 2 * std::numbers::pi * *frequency;
    }
    // Set after the frequency check, so that an early return leaves the column empty and the
    // measurement without conductance.
    taken.conductanceColumn = column.conductance;
    taken.conductanceScale = scale;
    taken.measurement.conductanceLabel = table.ColumnLabel(*column.conductance);
}

// What the table says of the sweeps of `choice` whatever their rows: the columns, their units
// and labels.
Taken DescribedColumns(const TMeasurementTable& table, const TSweepChoice& choice) {
    Taken taken;
    TMeasurement& m = taken.measurement;
    if (choice.voltageColumn) {
        m.voltageColumn = *choice.voltageColumn;
        m.voltageReason = "指定";
    } else {
        const TVoltageGuess voltage = DefaultVoltageColumn(table);
        m.voltageColumn = voltage.column;
        m.voltageReason = voltage.reason;
        // A first column taken for want of a voltage's name that names a frequency or a
        // temperature is the sweep of a C–f or C–T measurement: no bias to fit 1/C² against.
        const std::optional<TSweepQuantity> held =
            voltage.named.empty() && voltage.column < table.ColumnCount()
                ? table.columns[voltage.column].quantity
                : std::nullopt;
        if (held == TSweepQuantity::Frequency || held == TSweepQuantity::Temperature) {
            throw ERemedied(
                TRemediedText("'" + table.fileName + "': 電圧の列がありません。1 列目 " +
                              Quoted(table.ColumnLabel(voltage.column)) + " は" +
                              (held == TSweepQuantity::Frequency ? "周波数" : "温度") +
                              "の列で、この表は C–V の掃引ではありません。電圧の列があるなら")
                    .Then({TSetting::VoltageColumn, ""})
                    .Then("で選んでください"));
        }
    }
    m.capacitanceColumn = CapacitanceColumnOf(table, choice, m.voltageColumn);
    m.fileName = table.fileName;
    m.capacitanceLabel = table.ColumnLabel(m.capacitanceColumn);
    m.voltageLabel = table.ColumnLabel(m.voltageColumn);
    m.flipped = choice.flipVoltage;
    m.readingWarnings.assign(table.header.warnings.begin(), table.header.warnings.end());
    m.readingChoices = table.readingChoices;
    m.capacitanceModel = table.columns[m.capacitanceColumn].model;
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
    return taken;
}

// The same with what the sweep's own keys say: its conditions, its name, and the conductance
// where a column of G/2πf needs the sweep's frequency.
// `names`, where given, are the columns' ShownColumnName worked out before.
void DescribeSweep(const TMeasurementTable& table, const TSweepChoice& choice, Taken& taken,
                   const std::vector<std::string>* names = nullptr) {
    TMeasurement& m = taken.measurement;
    m.conditions = ConditionsOf(table, choice, m.capacitanceColumn);
    if (choice.sweep) {
        m.sweepLabel = names == nullptr ? choice.sweep->Label(table)
                                        : KeysLabel(choice.sweep->keys, [&](std::size_t column) {
                                              return names->at(column);
                                          });
    }
    DescribeConductance(table, table.columns[m.capacitanceColumn], taken);
    if (table.columns[m.capacitanceColumn].loss != TLossKind::None && !taken.dissipation) {
        taken.dissipation = std::make_shared<const std::vector<double>>(
            DissipationOfColumn(table, m.capacitanceColumn));
    }
}

Taken Described(const TMeasurementTable& table, const TSweepChoice& choice) {
    Taken taken = DescribedColumns(table, choice);
    DescribeSweep(table, choice, taken);
    return taken;
}

void CheckSomeLeft(const TMeasurement& measurement) {
    // Voltage and capacitance are filled in step, so testing one of them is enough. The check
    // belongs after the filter, since rows may match and still have no C > 0.
    if (measurement.voltage.empty()) {
        throw Exception("'" + measurement.fileName + "': 選んだ行に C > 0 の点がありません");
    }
}

// A voltage or capacitance that is no finite number (a workbook's empty or error cell, an
// array's NaN) is on no 1/C² line, and no reading of C ≤ 0 either: the sweep is refused at
// its row rather than fitted on the rest. `written` is the table's value, `si` the same in SI
// units; rows are counted from 1 among the table's data rows.
void CheckFinite(const TMeasurementTable& table, std::size_t row, std::size_t column,
                 double written, double si) {
    if (std::isfinite(si)) {
        return;
    }
    throw Exception("'" + table.fileName + "' のデータの " + std::to_string(row + 1) +
                    " 行目、列 " + Quoted(table.ColumnLabel(column)) + ": " +
                    (std::isfinite(written) ? "SI 単位にすると有限の数になりません（"
                                            : "有限の数値ではありません（") +
                    FormatNumber(written) + "）");
}

// Whether row `r` holds every key of the sweep.
bool HoldsKeys(const TMeasurementTable& table, const TSweepRows& sweep, std::size_t r) {
    // Both ends of a key's range belong to it. A NaN fails the comparisons and drops the row, and
    // a sweep without keys accepts the row.
    return std::ranges::all_of(sweep.keys, [&](const TKeyValue& key) {
        const double value = table.Value(r, key.column);
        return value >= key.low && value <= key.high;
    });
}

}  // namespace

namespace {
TMeasurement ExtractDescribed(const TMeasurementTable& table, const TSweepChoice& choice,
                              Taken taken);
}  // namespace

TSweepTaker::TSweepTaker(const TMeasurementTable& table, const TSweepChoice& choice)
    : table_(&table),
      columns_(choice),
      taken_(std::make_shared<const TTakenColumns>(DescribedColumns(table, choice))) {
    columns_.sweep.reset();
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        columnNames_.push_back(ShownColumnName(table, c));
    }
}

bool TSweepTaker::Takes(const TSweepChoice& choice) const {
    const auto sameUnit = [](const std::optional<TCapacitanceUnit>& a,
                             const std::optional<TCapacitanceUnit>& b) {
        return a.has_value() == b.has_value() &&
               (!a || (a->name == b->name && a->farads == b->farads));
    };
    return choice.capacitanceColumn == columns_.capacitanceColumn &&
           choice.voltageColumn == columns_.voltageColumn &&
           sameUnit(choice.capacitanceUnit, columns_.capacitanceUnit) &&
           choice.flipVoltage == columns_.flipVoltage;
}

TMeasurement TSweepTaker::Extract(const TSweepChoice& choice) const {
    Taken taken = *taken_;
    DescribeSweep(*table_, choice, taken, &columnNames_);
    return ExtractDescribed(*table_, choice, std::move(taken));
}

TMeasurement ExtractMeasurement(const TMeasurementTable& table, const TSweepChoice& choice) {
    return ExtractDescribed(table, choice, Described(table, choice));
}

namespace {

TMeasurement ExtractDescribed(const TMeasurementTable& table, const TSweepChoice& choice,
                              Taken taken) {
    TMeasurement& measurement = taken.measurement;
    std::vector<std::uint32_t> found;
    std::optional<std::span<const std::uint32_t>> rows;  // none: every row
    if (choice.sweep && choice.sweep->HasRows()) {
        rows = choice.sweep->Rows();
    } else if (choice.sweep && !choice.sweep->keys.empty()) {
        for (std::size_t r = 0; r < table.RowCount(); ++r) {
            if (HoldsKeys(table, *choice.sweep, r)) {
                found.push_back(static_cast<std::uint32_t>(r));
            }
        }
        rows = std::span<const std::uint32_t>(found);
    }
    const std::size_t count = rows ? rows->size() : table.RowCount();
    measurement.voltage.reserve(count);
    measurement.capacitance.reserve(count);
    const std::vector<double>& voltages = table.ColumnValues(measurement.voltageColumn);
    const std::vector<double>& capacitances = table.ColumnValues(measurement.capacitanceColumn);
    const std::vector<double>* conductances =
        taken.conductanceColumn ? &table.ColumnValues(*taken.conductanceColumn) : nullptr;
    const auto take = [&](std::size_t r) {
        const double v = voltages[r] * taken.voltageScale + 0.0;  // never -0
        const double c = capacitances[r] * taken.capacitanceScale;
        CheckFinite(table, r, measurement.voltageColumn, voltages[r], v);
        CheckFinite(table, r, measurement.capacitanceColumn, capacitances[r], c);
        if (!(c > 0)) {
            ++measurement.skippedRows;
            measurement.leftOutVoltages.push_back(v);
            return;
        }
        measurement.voltage.push_back(v);
        measurement.capacitance.push_back(c);
        if (conductances != nullptr) {
            measurement.conductance.push_back((*conductances)[r] * taken.conductanceScale);
        }
        if (taken.dissipation) {
            measurement.dissipation.push_back((*taken.dissipation)[r]);
        }
    };
    if (rows) {
        for (const std::uint32_t r : *rows) {
            take(r);
        }
    } else {
        for (std::size_t r = 0; r < table.RowCount(); ++r) {
            take(r);
        }
    }
    if (!rows || !rows->empty()) {
        TakeAreaOfColumn(table, rows.value_or(std::span<const std::uint32_t>()), !rows,
                         measurement);
    }
    CheckSomeLeft(measurement);
    return std::move(measurement);
}

// 1 for a finite number, else 0: bits to AND over many rows without a branch each.
unsigned FiniteBit(double value) {
    return std::isfinite(value) ? 1U : 0U;
}

}  // namespace

TMeasurement TakeMeasurement(TMeasurementTable& table, const TSweepChoice& choice) {
    if (choice.sweep && (!choice.sweep->keys.empty() || choice.sweep->HasRows())) {
        return ExtractMeasurement(table, choice);
    }
    Taken taken = Described(table, choice);
    TMeasurement& measurement = taken.measurement;
    // Checked while the table still holds its values: a sweep refused leaves it whole. A pass
    // without a branch a row, and only where it finds one, another that names the row.
    {
        const std::vector<double>& voltages = table.ColumnValues(measurement.voltageColumn);
        const std::vector<double>& capacitances = table.ColumnValues(measurement.capacitanceColumn);
        unsigned everyOneFinite = 1;
        for (std::size_t r = 0; r < voltages.size(); ++r) {
            everyOneFinite &= FiniteBit(voltages[r] * taken.voltageScale) &
                              FiniteBit(capacitances[r] * taken.capacitanceScale);
        }
        const bool finite = everyOneFinite != 0;
        for (std::size_t r = 0; !finite && r < voltages.size(); ++r) {
            CheckFinite(table, r, measurement.voltageColumn, voltages[r],
                        voltages[r] * taken.voltageScale);
            CheckFinite(table, r, measurement.capacitanceColumn, capacitances[r],
                        capacitances[r] * taken.capacitanceScale);
        }
    }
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
    if (taken.dissipation) {
        const std::vector<double>& capacitances = table.ColumnValues(measurement.capacitanceColumn);
        for (std::size_t r = 0; r < capacitances.size(); ++r) {
            if (capacitances[r] * taken.capacitanceScale > 0) {
                measurement.dissipation.push_back((*taken.dissipation)[r]);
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
            measurement.leftOutVoltages.push_back(voltages[r] * taken.voltageScale + 0.0);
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
