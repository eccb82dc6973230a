// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/formats/xlsx_workbook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/measurement/reading/formats/workbook_budget.h"
#include "tests/model/measurement/reading/formats/zipped_parts.h"
#include "tests/support/failure_of.h"

namespace {

using scv_test::OneSheetXlsx;
using scv_test::SheetXml;
using scv_test::TZippedPart;
using scv_test::WorkbookParts;
using scv_test::ZippedParts;

// Opening of the refusals the first two tests expect. The name in it has to be the one handed to
// ReadXlsxWorkbook, since whole sentences are compared.
const std::string kRefused = "'b.xlsx': ブック（xlsx）として読めません: ";

// The final length is reserved first, so that building a long text doesn't copy it again and again
// as it grows.
std::string Repeated(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// `depth` elements nested inside one another.
std::string Nested(std::size_t depth) {
    // All opening tags come before all closing ones: Nested(2) is <x><x></x></x>. What surrounds
    // it adds to the depth, so Nested(63) inside a worksheet and its sheetData is 65 deep, one
    // beyond the 64 allowed.
    return Repeated("<x>", depth) + Repeated("</x>", depth);
}

// The text lies in the cell A1 itself and not among the shared strings. It is put in unescaped, so
// it must hold no '<' or '&'.
std::string InlineText(const std::string& text) {
    return "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + text + "</t></is></c></row>";
}

// The sheet is handed on as head, piece and count, not as one string, so a sheet of a gigabyte
// costs only its piece and its deflated bytes. WorkbookParts places "worksheets/s1.xml" relative
// to xl/, hence the longer name of the part itself.
std::string SheetOfParts(const std::string& head, const std::string& piece, std::size_t times,
                         const std::string& tail) {
    std::vector<TZippedPart> parts = WorkbookParts({{"S1", "worksheets/s1.xml"}});
    parts.push_back({"xl/worksheets/s1.xml", head, piece, times, tail});
    return ZippedParts(parts);
}

// Leaves worksheet and sheetData open for the rows that follow; kSheetTail closes them in reverse.
// A case may add the start of a row or tag to this head, as the one with the 17 MiB attribute
// does.
const std::string kSheetHead =
    "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
    "2006/main\"><sheetData>";
const std::string kSheetTail = "</sheetData></worksheet>";
// Leaves sst open; SharedStringsOfParts closes it in the part's tail.
const std::string kStringsHead =
    "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
    "main\">";

// The only cell is the number 1, which names no shared string, so a refusal can come only from the
// strings' own part.
std::string SharedStringsOfParts(const std::string& piece, std::size_t times) {
    std::vector<TZippedPart> parts = WorkbookParts({{"S1", "worksheets/s1.xml"}});
    parts.push_back(
        {"xl/worksheets/s1.xml", SheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")});
    parts.push_back({"xl/sharedStrings.xml", kStringsHead, piece, times, "</sst>"});
    return ZippedParts(parts);
}

// Each shape of workbook that would make the reader hold more than any measurement is refused
// by a sentence before it is held: counts of rows, texts, sheets and bytes, a cell's length,
// the depth of the XML, one tag beyond any, a document type, and one part named by two sheets.
TEST(XlsxWorkbook, WhatWouldMakeTheReaderHoldTooMuchIsRefusedBeforeItIsHeld) {
    // S1 and S3 reach one part by different spellings, relative to xl/ and absolute from the root
    // of the zip. The two have to be resolved before they are compared, or the repetition goes
    // unseen.
    std::vector<TZippedPart> oneSheetTwice = WorkbookParts({{"S1", "worksheets/s1.xml"},
                                                            {"S2", "worksheets/s2.xml"},
                                                            {"S3", "/xl/worksheets/s1.xml"}});
    oneSheetTwice.push_back({"xl/worksheets/s1.xml", SheetXml("")});
    oneSheetTwice.push_back({"xl/worksheets/s2.xml", SheetXml("")});
    std::vector<scv_test::TSheetEntry> manySheets;
    std::vector<TZippedPart> manySheetParts;
    // One sheet more than the limit: with 4096, s runs to 4097. The sheets' own parts are not
    // added, so the refusal has to come from their count and not from a part that can't be found.
    for (std::size_t s = 1; s <= scv::kLargestWorkbookSheets + 1; ++s) {
        manySheets.push_back(
            {"S" + std::to_string(s), "worksheets/s" + std::to_string(s) + ".xml"});
    }
    manySheetParts = WorkbookParts(manySheets);
    // Sizes are picked to pass one bound each. Row 1048576 counts with the empty rows before it,
    // so the unnumbered rows after it need only make up the rest plus one. 16384 characters beyond
    // U+FFFF are 32768 UTF-16 units, one over 32767. 2100 strings of 32000 bytes are 67200000
    // bytes, over the 67108864 of 64 MiB, though each string fits a cell.
    const struct {
        const char* shape;
        // The zip's bytes. The array is filled before the loop starts, so all these archives are
        // in memory together, but deflated.
        std::string workbook;
        std::string refusal;
    } cases[] = {
        {"rows without their numbers, each a cell",
         SheetOfParts(kSheetHead, "<row/>", scv::kLargestWorkbookCells + 1, kSheetTail),
         "シート S1 のセルが多すぎます"},
        {"rows with and without numbers",
         SheetOfParts(kSheetHead + "<row r=\"1048576\"/>", "<row/>",
                      scv::kLargestWorkbookCells - 1048576 + 1, kSheetTail),
         "シート S1 のセルが多すぎます"},
        {"empty shared strings, each a text",
         SharedStringsOfParts("<si/>", scv::kLargestWorkbookTexts + 1),
         "文字列が 4194304 個を超えています"},
        {"shared strings of more bytes than a workbook's texts",
         SharedStringsOfParts("<si><t>" + std::string(32000, 'a') + "</t></si>", 2100),
         "文字列が合わせて 64 MiB を超えています"},
        {"a shared string longer than a cell",
         OneSheetXlsx("", "<si><t>" + std::string(32768, 'a') + "</t></si>"),
         "共有の文字列 0 番が 32767 文字を超えています"},
        {"a shared string of characters beyond U+FFFF, two units each",
         OneSheetXlsx("", "<si><t>" + Repeated("\U0001D449", 16384) + "</t></si>"),
         "共有の文字列 0 番が 32767 文字を超えています"},
        {"a shared string in runs longer than a cell together",
         OneSheetXlsx("", "<si><r><t>" + std::string(20000, 'a') + "</t></r><r><t>" +
                              std::string(20000, 'b') + "</t></r></si>"),
         "共有の文字列 0 番が 32767 文字を超えています"},
        {"an inline text longer than a cell", OneSheetXlsx(InlineText(std::string(32768, 'a'))),
         "シート S1 の A1 の文字列が 32767 文字を超えています"},
        {"a value of 900 kB",
         OneSheetXlsx("<row r=\"1\"><c r=\"B1\"><v>" + std::string(900000, '1') + "</v></c></row>"),
         "シート S1 の B1 の文字列が 32767 文字を超えています"},
        {"a sheet nested thousands deep", OneSheetXlsx(Nested(12000)),
         "xl/worksheets/s1.xml の要素の入れ子が 64 段を超えています"},
        {"a sheet nested one beyond the deepest", OneSheetXlsx(Nested(63)),
         "xl/worksheets/s1.xml の要素の入れ子が 64 段を超えています"},
        {"shared strings nested too deep", OneSheetXlsx("", "<si>" + Nested(80) + "</si>"),
         "xl/sharedStrings.xml の要素の入れ子が 64 段を超えています"},
        {"a document type with entities",
         SheetOfParts("<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY a \"aaaa\">]>"
                      "<worksheet><sheetData>",
                      "", 0, kSheetTail),
         "xl/worksheets/s1.xml の XML に文書型の宣言があります"},
        // What expat holds is counted between the pieces it is given, 64 KiB each.
        {"one tag beyond 16 MiB",
         SheetOfParts(kSheetHead + "<row r=\"1\"><c r=\"", "A", std::size_t{17} << 20,
                      "\"/></row>" + kSheetTail),
         "xl/worksheets/s1.xml の XML に 16 MiB を超える一つのタグがあります"},
        {"one part named by two sheets", ZippedParts(oneSheetTwice),
         "シート S3 はシート S1 と同じ xl/worksheets/s1.xml を指しています"},
        {"more sheets than any lab writes", ZippedParts(manySheetParts),
         "シートが 4096 枚を超えています"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        // The whole sentence is compared, so a workbook refused for some other reason, or at
        // another cell or part, fails the test as well.
        EXPECT_EQ(FailureOf([&] { scv::ReadXlsxWorkbook(c.workbook, "b.xlsx"); }),
                  kRefused + c.refusal);
    }
}

// What is unpacked is counted over the whole workbook, before a part is unpacked by what the
// zip says of its size and as it comes whatever the zip says: a part said to be larger than
// 1 GiB, one that is larger than it says, and two parts larger together, are refused.
TEST(XlsxWorkbook, AWorkbookThatUnpacksToMoreThanAGibibyteIsRefused) {
    // One MiB of spaces, so the repeat counts below read as MiB. Blanks between the tags make no
    // row and no text, which leaves the unpacked size as the only bound these sheets can pass.
    const std::string blanks(1 << 20, ' ');
    const std::string refusal =
        kRefused + "展開した大きさが xl/worksheets/s1.xml で合わせて 1 GiB を超えます";
    // About 1 MiB in truth, so only the stated size can have it refused. 0xFFFFFFF0 is just under
    // 4 GiB and is still a plain size; 0xFFFFFFFF would point to a ZIP64 field instead.
    const std::string small = SheetOfParts(kSheetHead, blanks, 1, kSheetTail);
    EXPECT_EQ(FailureOf([&] {
                  scv::ReadXlsxWorkbook(
                      scv_test::WithStatedSize(small, "xl/worksheets/s1.xml", 0xFFFFFFF0u),
                      "b.xlsx");
              }),
              refusal);
    // The reverse: 1025 MiB that claim to be 1024 bytes. The claim passes, so the bytes have to be
    // counted as they come out.
    const std::string large = SheetOfParts(kSheetHead, blanks, 1025, kSheetTail);
    EXPECT_EQ(FailureOf([&] {
                  scv::ReadXlsxWorkbook(
                      scv_test::WithStatedSize(large, "xl/worksheets/s1.xml", 1024), "b.xlsx");
              }),
              refusal);
    // Each sheet has 513 MiB and would pass alone. Together they make 1026 MiB, and the bound is
    // crossed in the second part, which is why the refusal names s2.xml.
    std::vector<TZippedPart> two =
        WorkbookParts({{"S1", "worksheets/s1.xml"}, {"S2", "worksheets/s2.xml"}});
    two.push_back({"xl/worksheets/s1.xml", kSheetHead, blanks, 513, kSheetTail});
    two.push_back({"xl/worksheets/s2.xml", kSheetHead, blanks, 513, kSheetTail});
    EXPECT_EQ(FailureOf([&] { scv::ReadXlsxWorkbook(ZippedParts(two), "b.xlsx"); }),
              kRefused + "展開した大きさが xl/worksheets/s2.xml で合わせて 1 GiB を超えます");
}

// The bounds are bounds, not one short of them: a cell's longest text, the deepest nesting, and
// a shared string that a hundred thousand cells show, held once.
TEST(XlsxWorkbook, AWorkbookAtTheBoundsIsReadWithItsTextsHeldOnce) {
    // ASCII letters, so that bytes, characters and UTF-16 units are the same number.
    const std::string longest(scv::kLargestCellText, 'a');
    const scv::TWorkbook inlineText =
        scv::ReadXlsxWorkbook(OneSheetXlsx(InlineText(longest)), "b.xlsx");
    // Stops the test here if the row is missing, because rows[0] below is not bounds-checked.
    ASSERT_EQ(inlineText.sheets.at(0).rows.size(), 1u);
    EXPECT_EQ(inlineText.Text(inlineText.sheets[0].rows[0].at(0)), longest);

    // The worksheet and its sheetData, then 62 more: 64 deep.
    const std::string deepest = "<row r=\"1\"><c r=\"A1\"><v>2.5</v></c></row>" + Nested(62);
    // The row stands before the nested elements, so this also shows that a cell is kept when
    // unknown elements follow it. 2.5 is exact in binary and can be compared with ==.
    const scv::TWorkbook deep = scv::ReadXlsxWorkbook(OneSheetXlsx(deepest), "b.xlsx");
    EXPECT_EQ(deep.sheets.at(0).rows.at(0).at(0).Number(), 2.5);

    std::string rows;
    // Has to be even: the loop writes kCells / 2 rows of two cells each, and the count at the end
    // expects exactly kCells.
    constexpr std::size_t kCells = 100000;
    for (std::size_t r = 1; r <= kCells / 2; ++r) {
        const std::string n = std::to_string(r);
        // With t="s" the value is an index into the shared strings, so both cells of each row name
        // string 0, the longest text.
        rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"s\"><v>0</v></c><c r=\"B" + n +
                "\" t=\"s\"><v>0</v></c></row>";
    }
    // The second string is empty and no cell names it. It still counts as a text but adds no
    // bytes, hence a count of 2 and the bytes of one text.
    const scv::TWorkbook shared = scv::ReadXlsxWorkbook(
        OneSheetXlsx(rows, "<si><t>" + longest + "</t></si><si><t/></si>"), "b.xlsx");
    EXPECT_EQ(shared.texts.Count(), 2u);
    // A copy for each cell would come to 100000 times 32767 bytes, over 3 GB.
    EXPECT_EQ(shared.texts.Bytes(), longest.size());
    std::size_t naming = 0;
    for (const auto& row : shared.sheets.at(0).rows) {
        for (const scv::TWorkbookCell& cell : row) {
            // Adds 1 for a cell that names string 0, else 0. IsText() is asked first, so a cell
            // without a text is never asked for its index.
            naming += cell.IsText() && cell.TextIndex() == 0;
        }
    }
    EXPECT_EQ(naming, kCells);
}

}  // namespace
