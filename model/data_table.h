// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace scv {

// A table of results for other programs: named columns, each cell a number, a count or a text.
// A count is written as the integer it is ("600000", never "6e+05").
struct TDataTable {
    using Cell = std::variant<double, std::string, std::uint64_t>;
    std::vector<std::string> header;
    std::vector<std::vector<Cell>> rows;
};

// A CSV field: as it is, or quoted with its quotes doubled where it holds a comma, a quote or
// a line end.
std::string CsvField(const std::string& text);

// A cell as CSV writes it: a number in its shortest round-trip form with "." as the decimal
// point, a count as an integer, a text as it is (not quoted).
std::string CellText(const TDataTable::Cell& cell);

// The fields joined by commas, without a line end.
std::string CsvLine(const std::vector<std::string>& fields);

// The cells as one CSV line, without a line end, appended to `line`: each as CellText gives
// it, made a CsvField. What CsvLine of their texts gives, without a text for each.
void AppendCsvCells(std::string& line, const std::vector<TDataTable::Cell>& cells);

// Comma-separated values: numbers in their shortest round-trip form with "." as the decimal
// point, texts as they are, or quoted with their quotes doubled where they hold a comma, a
// quote or a line end; every line ends in "\n".
std::string TableCsv(const TDataTable& table);

// Tab-separated values: numbers with `decimalMark` as their decimal point (the locale's, for a
// spreadsheet that reads the cells as numbers; "." for a file other programs read), texts with
// their tabs and line ends turned into spaces; every line ends in "\n".
std::string TableTsv(const TDataTable& table, char decimalMark);

}  // namespace scv
