// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/measurement/reading/measurement_table.h"

namespace scv {

// A spreadsheet as its readers hand it over: sheets of cells, each a number, a text or empty.
struct TWorkbookCell {
    std::optional<double> number;
    std::string text;  // a text cell's, or the text a date or time is written as
    bool Empty() const { return !number && text.empty(); }
};

struct TWorksheet {
    std::string name;
    std::vector<std::vector<TWorkbookCell>> rows;  // row by row; a short row lacks its last cells
};

// What a workbook may hold, as a text table may: no more columns than a table, and no more
// cells than fit in memory with room to spare; a reader refuses a sheet beyond either, with a
// sentence naming the file, before it allocates them.
inline constexpr std::size_t kLargestWorkbookCells = std::size_t{1} << 22;  // 4,194,304

struct TWorkbook {
    std::string format;  // "xls", "xlsx": for what reading says it chose
    std::vector<TWorksheet> sheets;
};

// The measurement a workbook holds, as a semiconductor parameter analyser's software writes
// it: data sheets "Run1" … "RunN" (or "Data", or where there are neither, the first sheet
// whose rows are numbers), each a row of names above rows of numbers; beside them sheets such
// as "Calc" and "Settings" that are not data. Several data sheets of the same names become the
// sweeps of a series keyed by a column "Run" (the sheet's number, or 1, 2, … in order). A
// settings sheet's row of a name holding "Freq" and one number beside it is the frequency in
// Hz. Which sheets were read, and what the settings gave, is said in the table's
// readingChoices. Throws Exception naming the sheet and the cell ("Run2 の C5") for a data cell
// that is no number, and a data sheet whose names differ from the first's.
//   sheets Run1 {V, C; -1, 1e-12; 0, 2e-12}, Run2 {V, C; -1, 3e-12}, Settings {Frequency, 1e6}
//   → columns V, C, Run; 3 rows; frequency 1 MHz
TMeasurementTable TableOfWorkbook(const TWorkbook& workbook, const std::string& fileName);

// "A1", "C5", "AA10": a cell's name from its row and column, from 0.
std::string CellName(std::size_t row, std::size_t column);

}  // namespace scv
