// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/formats/workbook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>

#include "model/measurement/reading/formats/xlsx_workbook.h"
#include "model/measurement/reading/measurement_table.h"
#include "model/measurement/reading/sweep_selection.h"
#include "tests/support/failure_of.h"

namespace {

const std::string kFixtures = SCV_MEASUREMENT_FIXTURES;

// A workbook as a test writes it: sheets of rows of numbers and texts, made into the readers'
// form (each text held once by the workbook, its cells naming it by index).
using TValue = std::variant<double, const char*>;
struct TSheetValues {
    std::string name;
    std::vector<std::vector<TValue>> rows;
};
struct TBookValues {
    std::string format;
    std::vector<TSheetValues> sheets;
};

TValue N(double value) {
    return value;
}
TValue T(const char* text) {
    return text;
}

scv::TWorkbook Book(const TBookValues& values) {
    scv::TWorkbook book;
    book.format = values.format;
    for (const TSheetValues& sheet : values.sheets) {
        scv::TWorksheet& made = book.sheets.emplace_back();
        made.name = sheet.name;
        for (const std::vector<TValue>& row : sheet.rows) {
            auto& cells = made.rows.emplace_back();
            for (const TValue& value : row) {
                cells.push_back(
                    std::holds_alternative<double>(value)
                        ? scv::TWorkbookCell::Number(std::get<double>(value))
                        : scv::TWorkbookCell::Text(book.texts.Add(std::get<const char*>(value))));
            }
        }
    }
    return book;
}

// The same analyser's workbook, saved in either format, gives the same table: its two run
// sheets as sweeps keyed by Run, the frequency from its settings sheet, Calc left alone.
TEST(Workbook, BothFormatsOfOneWorkbookGiveTheSameSweeps) {
    const scv::TMeasurementTable xlsx = scv::ReadMeasurementFile(kFixtures + "/two_runs_mos.xlsx");
    const scv::TMeasurementTable xls = scv::ReadMeasurementFile(kFixtures + "/two_runs_mos.xls");
    for (const scv::TMeasurementTable* table : {&xlsx, &xls}) {
        SCOPED_TRACE(table->fileName);
        ASSERT_EQ(table->RowCount(), 22u);
        std::vector<std::string> names;
        for (const scv::TMeasurementColumn& column : table->columns) {
            names.push_back(column.name);
        }
        EXPECT_EQ(names, (std::vector<std::string>{"Vbias", "Cp", "G", "Run", "Cs(C,G)"}));
        EXPECT_EQ(table->header.frequency, 1e5);
        EXPECT_EQ(scv::SweepSelectors(*table, 0, 1).size(), 1u);
        for (std::size_t row = 0; row < 22; ++row) {
            for (std::size_t column = 0; column < 4; ++column) {
                EXPECT_EQ(table->Value(row, column), xlsx.Value(row, column));
            }
        }
        EXPECT_EQ(table->readingChoices.size(), 3u);
        EXPECT_EQ(table->readingChoices.back(), "周波数: シート Settings の B2 = 100000 Hz");
    }
    EXPECT_EQ(xls.readingChoices.front(), "ブック（xls）のシート Run1、Run2 を読みました");
    EXPECT_EQ(xlsx.Value(0, 0), -2.0);
    EXPECT_EQ(xlsx.Value(11, 3), 2.0);
}

TEST(Workbook, TheDataSheetIsFoundAndWhatIsNoDataIsRefusedByItsCell) {
    TBookValues book{"xlsx",
                     {{"Notes", {{T("made by hand")}}},
                      {"Sheet2", {{T("V"), T("C")}, {N(-1), N(1e-12)}, {N(0), N(2e-12)}}},
                      {"Settings", {{T("Frequency"), N(1e3)}, {T("freq 2"), N(2e3)}}}}};
    const scv::TMeasurementTable table = scv::TableOfWorkbook(Book(book), "b.xlsx");
    EXPECT_EQ(table.RowCount(), 2u);
    EXPECT_FALSE(table.header.frequency.has_value());  // two of them: neither is chosen
    EXPECT_EQ(table.readingChoices.back(),
              "周波数: 設定のシートに値が 2 つあり、どれとも決めませんでした");

    book.sheets[1].rows.push_back({N(1), T("n/a")});
    EXPECT_EQ(FailureOf([&] { scv::TableOfWorkbook(Book(book), "b.xlsx"); }),
              "'b.xlsx': シート Sheet2 の B4 が数値ではありません: 'n/a'");
    TBookValues runs{"xls",
                     {{"Run1", {{T("V"), T("C")}, {N(-1), N(1)}, {N(0), N(2)}}},
                      {"Run2", {{T("V"), T("Cp")}, {N(-1), N(1)}, {N(0), N(2)}}}}};
    EXPECT_EQ(FailureOf([&] { scv::TableOfWorkbook(Book(runs), "r.xls"); }),
              "'r.xls': シート Run2 の B1 の列の名前がシート Run1 と違います");
    EXPECT_EQ(FailureOf([] {
                  scv::TableOfWorkbook(Book({"xls", {{"Calc", {{T("x")}}}}}), "c.xls");
              }),
              "'c.xls': 列の名前の下に数値が並ぶシートがありません");
}

TEST(Workbook, CellsAreNamedAsASpreadsheetNamesThem) {
    const struct {
        std::size_t row;
        std::size_t column;
        const char* name;
    } cases[] = {{0, 0, "A1"},    {4, 2, "C5"},    {9, 25, "Z10"},
                 {9, 26, "AA10"}, {0, 701, "ZZ1"}, {0, 702, "AAA1"}};
    for (const auto& c : cases) {
        EXPECT_EQ(scv::CellName(c.row, c.column), c.name);
    }
}

TEST(Workbook, AZipThatIsNoWorkbookIsRefused) {
    std::ifstream in(kFixtures + "/two_runs_mos.xlsx", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string broken = bytes.str();
    broken.resize(broken.size() / 2);
    EXPECT_EQ(FailureOf([&] {
                  scv::ReadXlsxWorkbook(broken, "half.xlsx");
              }).rfind("'half.xlsx': ブック（xlsx）として読めません: zip として開けません", 0),
              0u);
    EXPECT_EQ(FailureOf([] {
                  scv::ReadMeasurementTable(std::string("PK\x03\x04", 4), "z.xlsx");
              }).rfind("'z.xlsx': ブック（xlsx）として読めません", 0),
              0u);
    const std::string ole = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 and nothing of a workbook";
    EXPECT_EQ(FailureOf([&] { scv::ReadMeasurementTable(ole, "o.xls"); }),
              "'o.xls': ブック（xls）として読めません: FreeXL が開けません");
}

}  // namespace

namespace {

// A workbook is outside input: a cell far to the right, or sheets that end a million rows down,
// are refused by a sentence before their cells are made, as a text table of too many columns is.
// Each of those sheets costs its 1,048,576 rows and its one cell: the fourth goes beyond.
TEST(Workbook, AWorkbookLargerThanAnyMeasurementIsRefusedBeforeItIsHeld) {
    const struct {
        const char* file;
        const char* refusal;
    } cases[] = {
        {"far_column.xlsx", "ブック（xlsx）として読めません: シート S1 の列が 1000 を超えています"},
        {"million_rows.xlsx", "ブック（xlsx）として読めません: シート S4 のセルが多すぎます"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string failure =
            FailureOf([&] { scv::ReadMeasurementFile(kFixtures + "/" + c.file); });
        EXPECT_NE(failure.find(c.refusal), std::string::npos) << failure;
    }
}

}  // namespace

namespace {

// The readers hand over finite numbers only; a workbook made otherwise is refused by its cell
// before a sweep is sorted, grouped or fitted on it, and a settings sheet's frequency that is
// not finite is no frequency.
TEST(Workbook, ANumberThatIsNotFiniteIsRefusedByItsCellHoweverTheWorkbookWasMade) {
    const struct {
        std::size_t row;
        std::size_t column;
        double value;
        const char* refusal;
    } cases[] = {
        {2, 0, std::nan(""), "'b.xls': シート Run1 の A3 が有限の数値ではありません"},
        {1, 1, HUGE_VAL, "'b.xls': シート Run1 の B2 が有限の数値ではありません"},
        {2, 1, -HUGE_VAL, "'b.xls': シート Run1 の B3 が有限の数値ではありません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        TBookValues values{"xls",
                           {{"Run1", {{T("V"), T("C")}, {N(-1), N(1e-12)}, {N(0), N(2e-12)}}}}};
        values.sheets[0].rows[c.row][c.column] = c.value;
        EXPECT_EQ(FailureOf([&] { scv::TableOfWorkbook(Book(values), "b.xls"); }), c.refusal);
    }
    const TBookValues infinite{"xls",
                               {{"Data", {{T("V"), T("C")}, {N(-1), N(1e-12)}, {N(0), N(2e-12)}}},
                                {"Settings", {{T("Frequency"), N(HUGE_VAL)}}}}};
    EXPECT_FALSE(scv::TableOfWorkbook(Book(infinite), "f.xls").header.frequency.has_value());
}

// A text is held once, however many cells name it, and read back as it was added.
TEST(Workbook, TextsAreHeldOnceAndReadBackByIndex) {
    scv::TWorkbookTexts texts;
    const std::string large(100000, 'x');
    EXPECT_EQ(texts.Add("V"), 0u);
    EXPECT_EQ(texts.Add(""), 1u);
    EXPECT_EQ(texts.Add(large), 2u);
    EXPECT_EQ(texts.Add("µ"), 3u);
    EXPECT_EQ(texts[0], "V");
    EXPECT_EQ(texts[1], "");
    EXPECT_EQ(texts[2], large);
    EXPECT_EQ(texts[3], "µ");
    EXPECT_EQ(texts.Count(), 4u);
    EXPECT_EQ(texts.Bytes(), 1 + large.size() + 2);
}

}  // namespace
