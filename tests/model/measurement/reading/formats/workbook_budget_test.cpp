// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/formats/workbook_budget.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/failure_of.h"

namespace {

// A cell's length as a spreadsheet counts it: UTF-16 units, a character beyond U+FFFF two.
TEST(WorkbookBudget, ACellsTextIsCountedInUtf16Units) {
    // The expected counts differ from the UTF-8 byte counts: "µ" is two bytes but one unit, "容量"
    // six bytes but two units, and "a\U0001F600b" six bytes but 1 + 2 + 1 = 4 units.
    const struct {
        const char* text;
        std::size_t units;
    } cases[] = {{"", 0},     {"V", 1},          {"Cp [pF]", 7},     {"µ", 1},
                 {"容量", 2}, {"\U0001D449", 2}, {"a\U0001F600b", 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(scv::Utf16Length(c.text), c.units) << c.text;
    }
}

// The bounds hold at their value and refuse one beyond, each with its sentence.
TEST(WorkbookBudget, EachBoundHoldsAtItsValueAndRefusesOneBeyond) {
    {
        scv::TWorkbookBudget budget("xlsx", "b.xlsx");
        scv::TWorkbookTexts texts;
        const std::string longest(scv::kLargestCellText, 'a');
        // The callable supplies the cell's place, which begins the refusal's sentence; the
        // returned value is the text's index in texts.
        EXPECT_EQ(budget.AddText(texts, longest, [] { return std::string("A1 の文字列"); }), 0u);
        EXPECT_EQ(
            FailureOf([&] {
                budget.AddText(texts, longest + "a", [] { return std::string("A2 の文字列"); });
            }),
            "'b.xlsx': ブック（xlsx）として読めません: A2 の文字列が 32767 文字を超えています");
        // Three bytes a character, still 32,767 characters: held.
        std::string japanese;
        for (std::size_t i = 0; i < scv::kLargestCellText; ++i) {
            japanese += "容";
        }
        // The text is 3 * 32,767 = 98,301 bytes long, so a bound on bytes would refuse it. Index
        // 1, not 2, shows that the refused text before it took no place in texts.
        EXPECT_EQ(budget.AddText(texts, japanese, [] { return std::string("A3 の文字列"); }), 1u);
    }
    {
        scv::TWorkbookBudget budget("xls", "b.xls");
        budget.AddCells(scv::kLargestWorkbookCells - 1, "S1");
        budget.AddCells(1, "S1");
        // The cells of S1 already fill the bound, so one cell of S2 is refused: the count runs
        // over the whole workbook, and the sentence names the sheet of the failing call.
        EXPECT_EQ(FailureOf([&] { budget.AddCells(1, "S2"); }),
                  "'b.xls': ブック（xls）として読めません: シート S2 のセルが多すぎます");
    }
    {
        scv::TWorkbookBudget budget("xls", "b.xls");
        budget.AddCells(5, "S1");
        // The largest std::size_t added to the 5 cells already counted wraps round to 4, which a
        // plain comparison of the sum would let through.
        EXPECT_EQ(FailureOf([&] { budget.AddCells(static_cast<std::size_t>(-1), "S1"); }),
                  "'b.xls': ブック（xls）として読めません: シート S1 のセルが多すぎます");
    }
    {
        scv::TWorkbookBudget budget("xls", "b.xls");
        for (std::size_t s = 0; s < scv::kLargestWorkbookSheets; ++s) {
            // The same name each time: a sheet counts by the call, not by a distinct name.
            budget.AddSheet("S");
        }
        EXPECT_EQ(FailureOf([&] { budget.AddSheet("S"); }),
                  "'b.xls': ブック（xls）として読めません: シートが 4096 枚を超えています");
    }
    {
        scv::TWorkbookBudget budget("xls", "b.xls");
        budget.CheckColumns(1000, "S1");
        EXPECT_EQ(FailureOf([&] { budget.CheckColumns(1001, "S1"); }),
                  "'b.xls': ブック（xls）として読めません: シート S1 の列が 1000 を超えています");
    }
    {
        scv::TWorkbookBudget budget("xlsx", "b.xlsx");
        // This total is bounded apart from a single cell's length, so one call may use all of it.
        budget.AddTextBytes(scv::kLargestWorkbookTextBytes);
        EXPECT_EQ(
            FailureOf([&] { budget.AddTextBytes(1); }),
            "'b.xlsx': ブック（xlsx）として読めません: 文字列が合わせて 64 MiB を超えています");
    }
}

}  // namespace
