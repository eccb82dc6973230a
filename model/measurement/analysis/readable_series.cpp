// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/analysis/readable_series.h"

#include "model/format_number.h"
#include "model/measurement/reading/sweep_selection.h"
#include "model/measurement/reading/value_text.h"

namespace scv {
namespace {

std::string Text(double value) {
    return FormatNumber(value);
}

// Multiplies a density per m² to give one per cm²: 1E14 becomes 1E10.
constexpr double kSquareCentimetresPerSquareMetre = 1e-4;

// A column's symbol as a terminal shows it.
std::string AsciiSymbol(const std::string& symbol) {
    // Only these two symbols are rewritten; any other passes unchanged, whatever characters it
    // has.
    if (symbol == "V₀") {
        return "V0";
    }
    if (symbol == "Φ_B") {
        return "Phi_B";
    }
    return symbol;
}

// "N_D (m^-3)", "V_d (V)", "D_it (cm^-2 eV^-1)", "substrate".
std::string Heading(const TResultColumn& column) {
    const std::string symbol = AsciiSymbol(column.symbol);
    switch (column.unit) {
        case TResultUnit::Density:
            return symbol + " (m^-3)";
        case TResultUnit::Voltage:
            return symbol + " (V)";
        case TResultUnit::Capacitance:
            return symbol + " (F)";
        // Both length units are headed in metres, matching Cell, which does not scale lengths.
        case TResultUnit::Length:
        case TResultUnit::ThinLength:
            return symbol + " (m)";
        case TResultUnit::Resistance:
            return symbol + " (ohm)";
        case TResultUnit::TrapDensity:
            return symbol + " (cm^-2 eV^-1)";
        case TResultUnit::SheetDensity:
            return symbol + " (m^-2)";
        case TResultUnit::None:
        // A count or a quantity without a unit is headed by its bare symbol.
        case TResultUnit::Count:
            break;
    }
    return symbol;
}

// A value as the readable table shows it: with its σ, or in the digits it is read to.
std::string Cell(const TResultColumn& column, const TResultValue& value) {
    // Text comes first, so a value that has both is shown by its text.
    if (!value.text.empty()) {
        return value.text;
    }
    if (!value.value) {
        return "-";
    }
    // The conversion has to match the cm^-2 in Heading. As this stands before the test for an
    // error, a trap density is shown to three digits without its σ.
    if (column.unit == TResultUnit::TrapDensity) {
        return FormatValue(*value.value * kSquareCentimetresPerSquareMetre, 3);
    }
    if (value.error) {
        return FormatWithError(*value.value, *value.error);
    }
    return FormatSignificant(*value.value, 6);
}

// The series' few columns, R², the range and the points aside: those come last, in that order.
bool Shown(const TResultColumn& column) {
    // The header and the cells of ReadableSeries are both filtered by this test, which keeps them
    // in step. A quantity excluded here needs its own place among the closing columns if it is to
    // appear.
    return column.inSeries && column.quantity != TQuantity::RSquared &&
           column.quantity != TQuantity::From && column.quantity != TQuantity::To &&
           column.quantity != TQuantity::Points;
}

std::string Joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        text += (i > 0 ? separator : "") + parts[i];
    }
    return text;
}

}  // namespace

// A cell that holds no number is shown as its text, or as "-" when that is empty, so a missing key
// value leaves no blank in the row.
std::string KeyValueText(const TSeriesKey& key, const TDataTable::Cell& cell) {
    const double* value = std::get_if<double>(&cell);
    if (value == nullptr) {
        const std::string text = CellText(cell);
        return text.empty() ? "-" : text;
    }
    if (key.quantity) {
        switch (*key.quantity) {
            case TSweepQuantity::Temperature:
                return FormatSignificant(*value, 6) + " K";
            case TSweepQuantity::Frequency:
                // Seven digits keep a frequency such as 1234567 Hz whole, where six would round
                // it.
                return FormatSignificant(*value, 7) + " Hz";
            case TSweepQuantity::Area:
                return FormatSignificant(*value, 6) + " m^2";
            case TSweepQuantity::Cycle:
            // These have no unit and fall through to the plain number, as does a key without a
            // quantity.
            case TSweepQuantity::Code:
                break;
        }
    }
    return FormatNumber(*value);
}

// The readable table's heading of a key: "温度", "周波数", or a code column's own name.

std::string KeyHeading(const TSeriesKey& key) {
    // A code column, like a key without a quantity, has no common name to show and goes by its
    // own.
    if (key.quantity && *key.quantity != TSweepQuantity::Code) {
        return SweepQuantityName(*key.quantity);
    }
    return key.name;
}

// Each line break becomes one space and swallows the indentation after it: "a", a break and four
// spaces before "b" give "a b". Spaces elsewhere stay as they are.
std::string OneLine(const std::string& text) {
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n') {
            line += text[i];
            continue;
        }
        while (i + 1 < text.size() && text[i + 1] == ' ') {
            ++i;
        }
        line += ' ';
    }
    return line;
}

// The header is completed first because its size sets the width of the rows for sweeps that were
// not fitted. Every row then follows the same order: file, keys, shown columns, and the four
// closing columns.
TReadableTable ReadableSeries(const TResultTable& results, const std::vector<TSeriesKey>& keys,
                              const TRemedyWording& wording) {
    TReadableTable table;
    std::vector<std::string>& header = table.header;
    header.push_back("file");
    for (const TSeriesKey& key : keys) {
        header.push_back(KeyHeading(key));
    }
    if (keys.empty()) {
        header.push_back("sweep");
    }
    for (const TResultColumn& column : results.columns) {
        if (Shown(column)) {
            header.push_back(Heading(column));
        }
    }
    header.insert(header.end(), {"R^2", "range (V)", "points", "warnings"});
    for (const TResultTable::Row& row : results.rows) {
        std::vector<std::string> line = {row.file};
        // Where the series has no keys, a cell in the row's keys has no TSeriesKey to format it
        // and is printed as it stands, under "sweep".
        for (std::size_t k = 0; k < row.keys.size(); ++k) {
            line.push_back(k < keys.size() ? KeyValueText(keys[k], row.keys[k])
                                           : CellText(row.keys[k]));
        }
        if (row.values.empty()) {
            // Pads up to the last column and leaves that for the reason. With one key and two
            // shown columns the header has 8 entries, so a line of 2 grows to 7 and the reason is
            // the eighth.
            line.resize(header.size() - 1, "-");
            line.push_back("not fitted: " + OneLine(row.failure.Worded(wording)));
            table.rows.push_back(std::move(line));
            // The code below indexes `row.values` by column, which is not possible for a row
            // without values.
            continue;
        }
        // `row.values` runs parallel to all the columns, shown or not, so the index must count the
        // hidden ones too.
        for (std::size_t k = 0; k < results.columns.size(); ++k) {
            if (Shown(results.columns[k])) {
                line.push_back(Cell(results.columns[k], row.values[k]));
            }
        }
        // Looks a quantity up by what it is and not by position; one that is absent or has no
        // value reads as 0.
        const auto value = [&](TQuantity quantity) {
            const TResultValue* found = FindValue(results.columns, row.values, quantity);
            return found != nullptr && found->value ? *found->value : 0.0;
        };
        line.push_back(FormatSignificant(value(TQuantity::RSquared), 5));
        line.push_back(Text(value(TQuantity::From)) + " to " + Text(value(TQuantity::To)));
        // The count is held as a double, and the cast makes it print as 51 instead of 51.000000.
        line.push_back(std::to_string(static_cast<std::size_t>(value(TQuantity::Points))));
        std::vector<std::string> warnings;
        for (const TWarning& warning : row.warnings) {
            warnings.push_back(warning.text.Worded(wording));
        }
        // A sweep without warnings gets an empty last cell, which keeps the row as long as the
        // header.
        line.push_back(Joined(warnings, "; "));
        table.rows.push_back(std::move(line));
    }
    return table;
}

}  // namespace scv
