// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/measurement_columns.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "model/format_number.h"
#include "model/measurement/reading/text_lines.h"

namespace scv {
namespace {

bool NamesVoltage(const std::string& name) {
    const std::string base = BaseName(name);
    for (const char* exact : {"v", "u", "e", "ewe", "<ewe>", "dcv", "vdc", "vbias"}) {
        if (base == exact) {
            return true;
        }
    }
    return base.find("voltage") != std::string::npos || base.find("bias") != std::string::npos ||
           base.starts_with("v_") || base.starts_with("v ");
}

bool NamesCapacitance(const std::string& name) {
    const std::string base = BaseName(name);
    if (base.find("-2") != std::string::npos || base.find("^2") != std::string::npos) {
        return false;  // 1/C², not C
    }
    for (const char* exact : {"c", "cp", "cs", "capacitance"}) {
        if (base == exact) {
            return true;
        }
    }
    for (const char* prefix :
         {"c ", "c_", "cp ", "cp_", "cs ", "cs_", "capacitance ", "capacitance_"}) {
        if (base.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string BaseName(std::string_view name) {
    std::string base = LowerAscii(name);
    for (const char mark : {'[', '(', '/'}) {
        if (const std::size_t at = base.find(mark); at != std::string::npos && at > 0) {
            base.erase(at);
        }
    }
    return std::string(Trimmed(base));
}

std::vector<std::size_t> CapacitanceColumns(const TMeasurementTable& table) {
    std::vector<std::size_t> found;
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        if (NamesCapacitance(table.columns[c].name)) {
            found.push_back(c);
        }
    }
    return found;
}

std::optional<std::size_t> VoltageColumn(const TMeasurementTable& table) {
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        if (NamesVoltage(table.columns[c].name)) {
            return c;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> FindColumn(const TMeasurementTable& table, std::string_view name) {
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (error == std::errc() && end == name.data() + name.size()) {
        if (number >= 1 && number <= table.ColumnCount()) {
            return number - 1;
        }
        return std::nullopt;
    }
    const std::string wanted = LowerAscii(Trimmed(name));
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        if (LowerAscii(table.columns[c].name) == wanted ||
            BaseName(table.columns[c].name) == wanted) {
            return c;
        }
    }
    return std::nullopt;
}

bool CanBeCapacitance(const TMeasurementTable& table, std::size_t column) {
    const double scale = table.columns[column].siScale;
    bool positive = false;
    bool negative = false;
    bool varies = false;
    const double first = table.RowCount() > 0 ? table.Value(0, column) : 0;
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        const double value = table.Value(r, column);
        if (std::fabs(value * scale) >= 1) {
            return false;
        }
        positive = positive || value > 0;
        negative = negative || value < 0;
        varies = varies || value != first;
    }
    return varies && !(positive && negative);
}

std::string FirstValues(const TMeasurementTable& table, std::size_t column, std::size_t count) {
    // Instruments log rows of zeros while they settle (an impedance run's rest before its first
    // frequency); the values a user recognises a column by come after them.
    const std::size_t rows = table.RowCount();
    std::size_t first = 0;
    while (first < rows && table.Value(first, column) == 0) {
        ++first;
    }
    if (first == rows) {
        first = 0;
    }
    std::string text = first > 0 ? "…, " : "";
    const std::size_t end = std::min(rows, first + count);
    for (std::size_t r = first; r < end; ++r) {
        text += (r > first ? ", " : "") + FormatSignificant(table.Value(r, column), 6);
    }
    if (rows > end) {
        text += ", …";
    }
    return text;
}

std::string ColumnList(const TMeasurementTable& table, const std::vector<std::size_t>& columns) {
    std::string list;
    for (const std::size_t c : columns) {
        list += "\n  " + std::to_string(c + 1) + "  " +
                (table.columns[c].name.empty() ? "（名前なし）" : table.columns[c].name) + "  (" +
                FirstValues(table, c) + ")";
    }
    return list;
}

}  // namespace scv
