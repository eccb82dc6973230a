// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/formats/xls/cells_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "model/measurement/reading/formats/workbook_budget.h"
#include "tests/support/failure_of.h"

namespace {

const std::string kRefused = "'s.xls': ブック（xls）として読めません: ";

scv::TWorkbook Read(const std::string& bytes) {
    scv::TTextSource source(bytes, "s.xls");
    return scv::ReadCellsStream(source, "s.xls");
}

// A stream of two sheets as the xls program writes one.
std::string TwoSheets() {
    scv::TCellsStreamWriter out;
    out.Book(2);
    out.Sheet("Run1", 3, 2);
    out.Text(0, 0, "Vbias");
    out.Text(0, 1, "Cp");
    out.Number(1, 0, -1.5);
    out.Number(1, 1, 7.5e-11);
    out.Number(2, 0, 0);
    out.Sheet("設定", 1, 2);
    out.Text(0, 0, "Frequency");
    out.Number(0, 1, 1e5);
    out.End();
    return out.Take();
}

TEST(CellsStream, AWorkbookComesBackAsItWasWritten) {
    const scv::TWorkbook book = Read(TwoSheets());
    EXPECT_EQ(book.format, "xls");
    ASSERT_EQ(book.sheets.size(), 2u);
    const scv::TWorksheet& run = book.sheets[0];
    EXPECT_EQ(run.name, "Run1");
    ASSERT_EQ(run.rows.size(), 3u);
    for (const auto& row : run.rows) {
        EXPECT_EQ(row.size(), 2u);  // every row as wide as the sheet, as FreeXL gives it
    }
    EXPECT_EQ(book.Text(run.rows[0][0]), "Vbias");
    EXPECT_EQ(book.Text(run.rows[0][1]), "Cp");
    EXPECT_EQ(run.rows[1][0].Number(), -1.5);
    EXPECT_EQ(run.rows[1][1].Number(), 7.5e-11);
    EXPECT_TRUE(run.rows[2][0].IsNumber());
    EXPECT_TRUE(run.rows[2][1].Empty());
    EXPECT_EQ(book.sheets[1].name, "設定");
    EXPECT_EQ(book.sheets[1].rows[0][1].Number(), 1e5);
    EXPECT_EQ(book.texts.Count(), 3u);
}

// A program that died half way gave neither its end mark nor a failure: every cut of a whole
// stream is said to be one, however much it holds.
TEST(CellsStream, EveryCutOfAStreamIsSaidToBeCut) {
    const std::string whole = TwoSheets();
    for (std::size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        bool cut = false;
        try {
            Read(whole.substr(0, size));
        } catch (const scv::ECellsStreamCut&) {
            cut = true;
        }
        EXPECT_TRUE(cut);
    }
}

// The fields of a record, as the reader expects them, for streams a test breaks on purpose.
template <class Field>
std::string Raw(Field field) {
    std::string bytes(sizeof field, '\0');
    std::memcpy(bytes.data(), &field, sizeof field);
    return bytes;
}

std::string Mark() {
    return std::string(scv::kCellsStreamMark);
}
std::string BookOf(std::uint32_t sheets) {
    return Mark() + "B" + Raw(sheets);
}
std::string SheetOf(const std::string& name, std::uint32_t rows, std::uint32_t columns) {
    return "S" + Raw(std::uint64_t{name.size()}) + name + Raw(rows) + Raw(columns);
}
std::string NumberAt(std::uint32_t row, std::uint32_t column, double value) {
    return "N" + Raw(row) + Raw(column) + Raw(value);
}
std::string TextAt(std::uint32_t row, std::uint32_t column, std::uint64_t length,
                   const std::string& text) {
    return "T" + Raw(row) + Raw(column) + Raw(length) + text;
}

// A stream that breaks its own form, goes beyond the bounds or reports a failure is refused by
// a sentence before what it claims is held: a length or a count beyond a bound is refused by
// itself, without the bytes it announces.
TEST(CellsStream, AStreamBeyondItsFormOrTheBoundsIsRefusedBeforeItIsHeld) {
    const std::string wide(scv::kLargestCellText + 1, 'a');
    const struct {
        const char* shape;
        std::string stream;
        std::string refusal;
    } cases[] = {
        {"another program's output", "PK\x03\x04 and more of a zip than a stream of cells",
         "読み取りのプログラムの出力が壊れています（始まりの印がありません）"},
        {"no book", Mark() + "S",
         "読み取りのプログラムの出力が壊れています（ブックの記録がありません）"},
        {"an unknown record", BookOf(1) + "Z",
         "読み取りのプログラムの出力が壊れています（知らない記録 90 があります）"},
        {"a cell before any sheet", BookOf(1) + NumberAt(0, 0, 1),
         "読み取りのプログラムの出力が壊れています（シートの前にセルがあります）"},
        {"a cell outside its sheet", BookOf(1) + SheetOf("S", 2, 2) + NumberAt(2, 0, 1),
         "読み取りのプログラムの出力が壊れています（シート S の A3 がシートの外です）"},
        {"more sheets than the book said", BookOf(1) + SheetOf("S", 1, 1) + SheetOf("T", 1, 1),
         "読み取りのプログラムの出力が壊れています（シートが 1 枚より多くあります）"},
        {"fewer sheets than the book said", BookOf(2) + SheetOf("S", 1, 1) + "E",
         "読み取りのプログラムの出力が壊れています（シートが 2 枚のはずが 1 枚です）"},
        {"more sheets than any lab writes", BookOf(4097), "シートが 4096 枚を超えています"},
        {"a column beyond the 1,000th", BookOf(1) + SheetOf("S", 1, 1001),
         "シート S の列が 1000 を超えています"},
        {"a sheet of more cells than a workbook holds", BookOf(1) + SheetOf("S", 0xFFFFFFFF, 1000),
         "シート S のセルが多すぎます"},
        {"sheets of more cells together",
         BookOf(2) + SheetOf("S", 4000, 999) + SheetOf("T", 200, 999),
         "シート T のセルが多すぎます"},
        {"a text said to be of a terabyte",
         BookOf(1) + SheetOf("S", 1, 1) + TextAt(0, 0, 1ull << 40, ""),
         "シート S の A1 の文字列が 32767 文字を超えています"},
        {"a text longer than a cell",
         BookOf(1) + SheetOf("S", 1, 1) + TextAt(0, 0, wide.size(), wide),
         "シート S の A1 の文字列が 32767 文字を超えています"},
        {"a sheet's name said to be of a terabyte", BookOf(1) + "S" + Raw(std::uint64_t{1} << 40),
         "シート 1 の名前が 32767 文字を超えています"},
        {"a number that is not a number",
         BookOf(1) + SheetOf("Run1", 2, 2) + NumberAt(1, 1, std::nan("")),
         "シート Run1 の B2 が有限の数値ではありません（NaN）"},
        {"an infinite number", BookOf(1) + SheetOf("Run1", 3, 1) + NumberAt(2, 0, HUGE_VAL),
         "シート Run1 の A3 が有限の数値ではありません（+inf）"},
        {"a negative infinite number",
         BookOf(1) + SheetOf("Run1", 3, 1) + NumberAt(0, 0, -HUGE_VAL),
         "シート Run1 の A1 が有限の数値ではありません（-inf）"},
        {"FreeXL cannot open the file", Mark() + "F" + Raw(std::uint8_t{1}) + Raw(std::uint32_t{0}),
         "FreeXL が開けません"},
        {"FreeXL cannot count the sheets",
         Mark() + "F" + Raw(std::uint8_t{2}) + Raw(std::uint32_t{0}), "シートの数がわかりません"},
        {"FreeXL cannot read a sheet",
         BookOf(3) + "F" + Raw(std::uint8_t{3}) + Raw(std::uint32_t{1}), "シート 2 を読めません"},
        {"an unknown failure", BookOf(3) + "F" + Raw(std::uint8_t{9}) + Raw(std::uint32_t{1}),
         "読み取りのプログラムの出力が壊れています（知らない失敗 9 があります）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        EXPECT_EQ(FailureOf([&] { Read(c.stream); }), kRefused + c.refusal);
    }
}

// An empty text is an empty cell, as in the other readers; a text at the bound is held.
TEST(CellsStream, AnEmptyTextIsAnEmptyCellAndTheLongestTextIsHeld) {
    const std::string longest(scv::kLargestCellText, 'a');
    const scv::TWorkbook book = Read(BookOf(1) + SheetOf("S", 1, 2) + TextAt(0, 0, 0, "") +
                                     TextAt(0, 1, longest.size(), longest) + "E");
    EXPECT_TRUE(book.sheets.at(0).rows.at(0).at(0).Empty());
    EXPECT_EQ(book.Text(book.sheets[0].rows[0].at(1)), longest);
}

}  // namespace
