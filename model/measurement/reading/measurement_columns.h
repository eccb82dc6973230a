// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/measurement/reading/measurement_table.h"
#include "model/measurement/reading/physical_units.h"

namespace scv {

// What the columns of a measurement table hold, told by their names and, where the names say
// nothing, by their values.

// The columns whose names say they hold a capacitance ("C", "Cp", "Cs [F]", "Capacitance",
// "C 1000 Hz", "C[F] 10 kHz", ...), in file order; not those of 1/C² ("Cs-2/µF-2").
std::vector<std::size_t> CapacitanceColumns(const TMeasurementTable& table);

// Whether a column's name says it holds an error or a deviation of a quantity ("C_err",
// "Cp std", "σ", "dC", "ΔC"): never a capacitance or a voltage.
bool NamesError(const std::string& name);

// The file's columns whose names say they hold a voltage ("V", "Voltage", "Bias", "VBias",
// "DCV", "<Ewe>", "Vg", "Measured Voltage [V]", ...), in file order.
std::vector<std::size_t> VoltageColumns(const TMeasurementTable& table);

// The voltage column a table offers without a question, and why: of the columns named for a
// voltage, the one that measures the device ("Measured Voltage", "V_detector", "Vmeas", "actual")
// over a plain one over a set or nominal one ("Nominal Voltage", "Bias set"), the first of
// equals; without any, the first column. Detector files hold both a set bias and the voltage
// measured across the device, which differ by volts near breakdown.
struct TVoltageGuess {
    std::size_t column = 0;
    std::string reason;  // "素子で測った電圧の列（設定値の列より優先）", ...
    std::vector<std::size_t> named;  // every column named for a voltage
    bool told = true;                // false: the first of several that the names cannot tell apart
};
TVoltageGuess DefaultVoltageColumn(const TMeasurementTable& table);

// The column DefaultVoltageColumn takes, where some column is named for a voltage.
std::optional<std::size_t> VoltageColumn(const TMeasurementTable& table);

// The column a user names: by its name or label in any case, or by the name without its unit
// ("freq" for "Freq [Hz]"); only where no name matches, a number from 1 is its position. A
// column named "300" (for 300 K) is found by "300".
std::optional<std::size_t> FindColumn(const TMeasurementTable& table, std::string_view name);

// A column as the output names it: "'Cp [F]'（9 列目）", "名前のない列（1 列目）".
std::string ColumnNamed(const TMeasurementTable& table, std::size_t column);

// Whether the values of a column can be capacitances: every one below 1 F once in SI, none of
// a sign other than the rest (zeros aside), and not all the same. A column of temperatures,
// voltages or conductances in siemens fails at least one of these.
bool CanBeCapacitance(const TMeasurementTable& table, std::size_t column);

// The first values of a column as the user sees them, for a question about it:
// "2E-11, 2.1E-11, 2.2E-11, …", or "…, 2E-11, …" after leading rows of zeros.
std::string FirstValues(const TMeasurementTable& table, std::size_t column, std::size_t count = 3);

// The columns as a list for a question: one line each, "  3  C[F] 10 kHz  (1E-10, 9.8E-11, …)".
std::string ColumnList(const TMeasurementTable& table, const std::vector<std::size_t>& columns);

// The temperature or the frequency a capacitance column is of, as its name gives it: "300 K",
// "C 300 K [pF]", "C_1kHz", "1 MHz", "T=300K" (in SI: 300 K, 1000 Hz, 1e6 Hz); a bare number
// ("300", "C 300") with the kind Plain, for the user or the table to say what it is.
struct TNamedValue {
    double value = 0;
    TQuantityKind kind = TQuantityKind::Plain;  // Temperature, Frequency or Plain
};
std::optional<TNamedValue> ValueInName(const std::string& name);

// What a table's bare numbers of column names ("Bias/Temp", 6, 10, 30, ...) are: the kind of
// the unit the user gave them (namedValuesUnit), else as the name of its first column says: a
// temperature, a frequency, or nothing known (Plain).
TQuantityKind KindOfNamedValues(const TMeasurementTable& table);
// A bare number of a column name in SI, in the unit the user gave them: "300" in °C is
// 573.15 K, "10" in kHz 10000 Hz; as written otherwise.
double NamedValueInSi(const TMeasurementTable& table, double value);
// The kind of a unit bare names may be given in: Temperature (K, °C), Frequency (Hz, kHz,
// MHz), or nothing for any other.
std::optional<TQuantityKind> KindOfKeyUnit(const std::string& unit);

// The name without its unit, in lower case: "Freq [Hz]" gives "freq".
std::string BaseName(std::string_view name);

// The unit in a column's name, in brackets, in parentheses or after "/": "Freq [Hz]" gives
// "Hz", "Temp. (K)" "K", "Cs/µF" "µF"; "" for none.
std::string UnitOfName(const std::string& name);

}  // namespace scv
