// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/measurement/reading/measurement_table.h"

namespace scv {

// The texts of a workbook, each held once, in the order they were added: a cell names its text
// by index, so a text that many cells show (a shared string) costs its bytes once, not once a
// cell.
//   Add("V") → 0, Add("C") → 1; [1] → "C"; Count() → 2, Bytes() → 2
class TWorkbookTexts {
public:
    std::uint32_t Add(std::string_view text);
    std::string_view operator[](std::uint32_t index) const;
    std::size_t Count() const { return ends_.size(); }
    std::size_t Bytes() const { return bytes_.size(); }

private:
    std::string bytes_;              // every text, one after the other
    std::vector<std::size_t> ends_;  // where each ends in bytes_
};

// One cell as the readers hand it over: a number, a text (by its index among its workbook's
// texts; never an empty one, which is an empty cell) or empty.
class TWorkbookCell {
public:
    TWorkbookCell() = default;  // empty
    static TWorkbookCell Number(double value);
    static TWorkbookCell Text(std::uint32_t index);

    bool Empty() const { return kind_ == Kind::Empty; }
    bool IsNumber() const { return kind_ == Kind::Number; }
    bool IsText() const { return kind_ == Kind::Text; }
    double Number() const { return number_; }
    std::uint32_t TextIndex() const { return text_; }

private:
    enum class Kind : std::uint8_t { Empty, Number, Text };
    double number_ = 0;
    std::uint32_t text_ = 0;
    Kind kind_ = Kind::Empty;
};

struct TWorksheet {
    std::string name;
    std::vector<std::vector<TWorkbookCell>> rows;  // row by row; a short row lacks its last cells
};

struct TWorkbook {
    std::string format;  // "xls", "xlsx": for what reading says it chose
    TWorkbookTexts texts;
    std::vector<TWorksheet> sheets;

    // A cell's text; empty for a number or an empty cell.
    std::string_view Text(const TWorkbookCell& cell) const {
        return cell.IsText() ? texts[cell.TextIndex()] : std::string_view();
    }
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
