// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/byte_source.h"
#include "model/measurement/reading/measurement_table.h"

namespace scv {

// What the readers of lab formats share: the whole input, and a table made of named columns.

// Every byte of `source`, from the first; progress as it is read.
std::string WholeInput(TByteSource& source, const TReadProgress& progress);

// A table of `names` (units and quantities read from them as from a text table's header) and
// `columns` of values, one vector a column, each as long as the first; the model
// capacitances added as for any table. Throws Exception naming `fileName` for a table without
// rows or with columns of different lengths.
TMeasurementTable LabTable(const std::string& fileName, const std::vector<std::string>& names,
                           std::vector<std::vector<double>> columns, TFileHeader header,
                           std::vector<std::string> choices);

// The fields of `line` between each `mark`, trimmed, empty ones kept ("a,,b" gives three).
std::vector<std::string_view> FieldsAt(std::string_view line, char mark);

// A number and nothing else ("-1.5e-12"); with `decimalComma`, a comma in place of the point
// too ("1,5E-3"), never both. "inf", "nan" and a number beyond a double's range either way
// ("1e400", "1e-400") are read as not finite (±infinity, NaN), for the rule of
// physical_value.h to refuse by their place. Nothing for any other text.
std::optional<double> NumberOfText(std::string_view text, bool decimalComma = false);

// Throws Exception "'<file>' の <line> 行: <what>".
[[noreturn]] void FailLine(const std::string& fileName, std::size_t line, const std::string& what);

// A number as a simulator writes it: "37.50n", "160.0u", "1.5meg", "2e-6", "1.0" (SPICE
// suffixes f p n u m k meg g t, any letters after them a unit: "10pF"), scaled by its suffix.
// Not finite where it is not as written or once scaled ("inf", "1e308meg"), as NumberOfText
// reads, for the rule to refuse. Nothing for any other text.
std::optional<double> SpiceNumber(std::string_view text);

}  // namespace scv
