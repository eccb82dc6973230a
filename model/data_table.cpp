// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/data_table.h"

#include <algorithm>
#include <charconv>

#include "model/sweep_csv.h"

namespace scv {
namespace {

// Turns a table of number, count and text cells into CSV or tab-separated text, one line for the
// header and one for each row. CSV keeps a text exact by quoting it where needed, while the
// tab-separated form replaces tabs and line breaks with spaces and so cannot be turned back
// exactly. Numbers take their digits from the shortest round-trip functions in both forms, and
// only the tab-separated one can change the decimal mark.
std::string NumberText(double value, char decimalMark) {
    std::string text = ShortestRoundTrip(value);
    std::replace(text.begin(), text.end(), '.', decimalMark);
    return text;
}

// Header names are wrapped as cells so that one `cellText` formats them and the rows alike. Each
// row is written at its own length, neither padded nor cut to the header's.
template <class CellText>
std::string Joined(const TDataTable& table, char separator, CellText cellText) {
    std::string text;
    for (std::size_t k = 0; k < table.header.size(); ++k) {
        text +=
            (k > 0 ? std::string(1, separator) : "") + cellText(TDataTable::Cell(table.header[k]));
    }
    text += '\n';
    for (const auto& row : table.rows) {
        for (std::size_t k = 0; k < row.size(); ++k) {
            text += (k > 0 ? std::string(1, separator) : "") + cellText(row[k]);
        }
        text += '\n';
    }
    return text;
}

}  // namespace

// A text without a comma, quote or line break comes back unchanged, an empty one too. Otherwise it
// is wrapped and its quotes doubled: a"b becomes "a""b".
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

void AppendCsvCells(std::string& line, const std::vector<TDataTable::Cell>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) {
            line += ',';
        }
        const TDataTable::Cell& cell = cells[i];
        if (const double* number = std::get_if<double>(&cell)) {
            AppendShortestRoundTrip(line, *number);
        } else if (const std::uint64_t* count = std::get_if<std::uint64_t>(&cell)) {
            // The largest 64-bit count has 20 digits, so to_chars always has room; it writes no
            // terminator, and the returned end gives the length.
            char buffer[24];
            line.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, *count).ptr);
        } else {
            const std::string& text = std::get<std::string>(cell);
            if (text.find_first_of(",\"\r\n") == std::string::npos) {
                line += text;
            } else {
                line += CsvField(text);
            }
        }
    }
}

std::string CsvLine(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            line += ',';
        }
        if (fields[i].find_first_of(",\"\r\n") == std::string::npos) {
            line += fields[i];  // most fields need no quotes: no copy of their own
        } else {
            line += CsvField(fields[i]);
        }
    }
    return line;
}

// The plain text of a cell, without CSV quoting, so a comma or a quote in it stays as it is.
std::string CellText(const TDataTable::Cell& cell) {
    if (const double* number = std::get_if<double>(&cell)) {
        return ShortestRoundTrip(*number);
    }
    if (const std::uint64_t* count = std::get_if<std::uint64_t>(&cell)) {
        return std::to_string(*count);
    }
    return std::get<std::string>(cell);
}

std::string TableCsv(const TDataTable& table) {
    std::string text = CsvLine(table.header) + '\n';
    for (const std::vector<TDataTable::Cell>& row : table.rows) {
        AppendCsvCells(text, row);
        text += '\n';
    }
    return text;
}

// The decimal mark applies to double cells only: with a comma, 0.5 becomes 0,5, while counts and
// texts keep their characters.
std::string TableTsv(const TDataTable& table, char decimalMark) {
    return Joined(table, '\t', [decimalMark](const TDataTable::Cell& cell) {
        if (const double* number = std::get_if<double>(&cell)) {
            return NumberText(*number, decimalMark);
        }
        if (const std::uint64_t* count = std::get_if<std::uint64_t>(&cell)) {
            return std::to_string(*count);
        }
        std::string text = std::get<std::string>(cell);
        // A tab or line break left in a text would start a new cell or row.
        std::replace_if(
            text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; },
            ' ');
        return text;
    });
}

}  // namespace scv
