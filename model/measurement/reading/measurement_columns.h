// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/measurement/reading/measurement_table.h"

namespace scv {

// What the columns of a measurement table hold, told by their names and, where the names say
// nothing, by their values.

// The columns whose names say they hold a capacitance ("C", "Cp", "Cs [F]", "Capacitance",
// "C 1000 Hz", "C[F] 10 kHz", ...), in file order; not those of 1/C² ("Cs-2/µF-2").
std::vector<std::size_t> CapacitanceColumns(const TMeasurementTable& table);

// The column whose name says it holds the bias voltage ("V", "Voltage", "Bias", "VBias",
// "DCV", "<Ewe>", ...): the first such one.
std::optional<std::size_t> VoltageColumn(const TMeasurementTable& table);

// The column a user names: its number from 1, or its name or label, in any case.
std::optional<std::size_t> FindColumn(const TMeasurementTable& table, std::string_view name);

// Whether the values of a column can be capacitances: every one below 1 F once in SI, none of
// a sign other than the rest (zeros aside), and not all the same. A column of temperatures,
// voltages or conductances in siemens fails at least one of these.
bool CanBeCapacitance(const TMeasurementTable& table, std::size_t column);

// The first values of a column as the user sees them, for a question about it:
// "2E-11, 2.1E-11, 2.2E-11, …", or "…, 2E-11, …" after leading rows of zeros.
std::string FirstValues(const TMeasurementTable& table, std::size_t column, std::size_t count = 3);

// The columns as a list for a question: one line each, "  3  C[F] 10 kHz  (1E-10, 9.8E-11, …)".
std::string ColumnList(const TMeasurementTable& table, const std::vector<std::size_t>& columns);

// The name without its unit, in lower case: "Freq [Hz]" gives "freq".
std::string BaseName(std::string_view name);

}  // namespace scv
