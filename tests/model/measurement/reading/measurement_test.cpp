// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/measurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/model/numeric_mark_fixture.h"
#include "tests/support/failure_of.h"

namespace {

class MeasurementTest : public NumericMarkTest {};

scv::TCapacitanceGuess Guess(const std::string& text) {
    return scv::DefaultCapacitanceColumn(scv::ReadMeasurementTable(text, "f"));
}

// A column is taken without a question only when nothing else could be the capacitance.
TEST_F(MeasurementTest, TheCapacitanceColumnIsGuessedOnlyWhereNothingElseCanBeIt) {
    const struct {
        const char* text;
        std::optional<std::size_t> column;
        std::vector<std::size_t> candidates;
    } cases[] = {
        {"V,C,G\n-1,1e-12,3\n-2,2e-12,4\n", 1, {}},
        // An instrument's abbreviation, with and without its unit.
        {"Bias\tCap\n-1\t1e-12\n-2\t2e-12\n", 1, {}},
        {"Bias,Cap (pF),Time\n-1,1,3\n-2,2,4\n", 1, {}},
        {"V,Cs [F],Cp [F]\n-1,1e-12,2e-12\n-2,2e-12,3e-12\n", {}, {1, 2}},
        // Unnamed: the one column whose values can be capacitances.
        {"-1\t20\t1e-12\t1e-6\n-2\t20.1\t2e-12\t-1e-6\n", 2, {}},
        // Unnamed, none plausible: a temperature, a resistance, a constant.
        {"-1 20 2500 5\n-2 21 2400 5\n", {}, {1, 2, 3}},
        // Unnamed, two plausible: a choice for the user.
        {"-1 1e-12 2e-12\n-2 2e-12 3e-12\n", {}, {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const scv::TCapacitanceGuess guess = Guess(c.text);
        EXPECT_EQ(guess.column, c.column);
        EXPECT_EQ(guess.candidates, c.candidates);
    }
    EXPECT_EQ(FailureOf([] {
                  scv::ExtractMeasurement(
                      scv::ReadMeasurementTable("-1 20 2500\n-2 21 2400\n", "t"), {});
              }),
              "'t': どの列が容量か決められません。容量の列を選んでください:\n"
              "  2  （名前なし）  (20, 21)\n"
              "  3  （名前なし）  (2500, 2400)");
    // A column is shown by its first values past the zeros an instrument logs while it settles.
    EXPECT_EQ(FailureOf([] {
                  scv::ExtractMeasurement(scv::ReadMeasurementTable("V,Cs [F],Cp [F]\n"
                                                                    "0,0,0\n"
                                                                    "-1,1e-12,0\n"
                                                                    "-2,2e-12,3e-12\n"
                                                                    "-3,3e-12,4e-12\n"
                                                                    "-4,4e-12,5e-12\n"
                                                                    "-5,5e-12,6e-12\n",
                                                                    "t"),
                                          {});
              }),
              "'t': どの列が容量か決められません。容量の列を選んでください:\n"
              "  2  Cs [F]  (…, 1E-12, 2E-12, 3E-12, …)\n"
              "  3  Cp [F]  (…, 3E-12, 4E-12, 5E-12, …)");
}

// The voltage column is never the capacitance, whether the choice copies the rows or takes
// them from the table; a table asked for one column twice still gives it twice.
TEST_F(MeasurementTest, TheVoltageColumnIsRefusedAsTheCapacitance) {
    const std::string text = "V,C\n-1,2e-12\n-2,1e-12\n";
    scv::TSweepChoice choice;
    choice.capacitanceColumn = 0;
    const std::string refused = "'f': 列 'V' は電圧の列です。容量の列を選んでください";
    EXPECT_EQ(
        FailureOf([&] { scv::ExtractMeasurement(scv::ReadMeasurementTable(text, "f"), choice); }),
        refused);
    scv::TMeasurementTable table = scv::ReadMeasurementTable(text, "f");
    EXPECT_EQ(FailureOf([&] { scv::TakeMeasurement(table, choice); }), refused);
    const auto [first, second] = table.TakeColumns(1, 1);
    EXPECT_EQ(first, (std::vector<double>{2e-12, 1e-12}));
    EXPECT_EQ(second, first);
}

// A table of C against frequency or temperature, with no voltage column, is no C–V sweep: its
// first column is not taken for the bias.
TEST_F(MeasurementTest, AFirstColumnOfFrequencyOrTemperatureIsNoBias) {
    for (const char* header : {"Frequency [Hz],C [nF]", "Temperature [K],C [nF]"}) {
        SCOPED_TRACE(header);
        const std::string text = std::string(header) + "\n200,24.8\n300,24.7\n400,24.6\n";
        const std::string failure = FailureOf(
            [&] { scv::ExtractMeasurement(scv::ReadMeasurementTable(text, "cf.txt"), {}); });
        EXPECT_EQ(failure.rfind("'cf.txt': 電圧の列がありません。1 列目", 0), 0u) << failure;
        EXPECT_NE(failure.find("C–V の掃引ではありません"), std::string::npos) << failure;
    }
    // Chosen, it is taken as the user says.
    scv::TSweepChoice chosen;
    chosen.voltageColumn = 0;
    EXPECT_EQ(scv::ExtractMeasurement(scv::ReadMeasurementTable(
                                          "Frequency [Hz],C [nF]\n200,24.8\n300,24.7\n", "cf.txt"),
                                      chosen)
                  .voltage.size(),
              2u);
}

TEST_F(MeasurementTest, AFlippedSweepHasNoNegativeZeroAndKeepsItsConditions) {
    const scv::TMeasurementTable table = scv::ReadMeasurementTable(
        "Temperature [K]: 300\nCell Area (cm2)\t0.5\nV\tC\n0\t2e-12\n5\t1e-12\n", "f");
    scv::TSweepChoice choice;
    choice.flipVoltage = true;
    const scv::TMeasurement m = scv::ExtractMeasurement(table, choice);
    EXPECT_EQ(m.voltage, (std::vector<double>{0, -5}));
    EXPECT_FALSE(std::signbit(m.voltage[0]));
    EXPECT_TRUE(m.flipped);
    EXPECT_EQ(m.conditions.temperature, 300);
    EXPECT_DOUBLE_EQ(*m.conditions.area, 0.5e-4);
}

// A column without a unit whose values cannot be farads asks, quoting the values as they are
// (their least and largest, as the reader finds them in the file) and proposing the unit their
// typical size reads best in.
TEST_F(MeasurementTest, TheUnitQuestionQuotesTheValuesAsTheyAre) {
    std::string text = "V,C\n";
    const double values[] = {2.69, 5, 12, 20, 31, 40, 45, 52, 60, 66};
    for (int k = 0; k < 10; ++k) {
        text += std::to_string(-k) + "," + std::to_string(values[k]) + "\n";
    }
    const scv::TMeasurementTable table = scv::ReadMeasurementTable(text, "pf.csv");
    const auto question = scv::CapacitanceUnitQuestion(table, 1);
    ASSERT_TRUE(question.has_value());
    EXPECT_EQ(question->text, "2.69〜66 の値は pF のようです");
    EXPECT_EQ(question->suggestion.name, "pF");
}

// A voltage or capacitance that is no finite number (a workbook's empty or error cell, an
// array's NaN) refuses the sweep at its row, however the sweep is taken out: it is no reading of
// C ≤ 0 to be left out and fitted around. A row outside the chosen sweep does not matter.
TEST_F(MeasurementTest, AValueThatIsNoFiniteNumberRefusesTheSweepAtItsRow) {
    const double nan = std::nan("");
    const double inf = INFINITY;
    const struct {
        std::size_t column;  // 1: the voltage, 2: the capacitance
        std::size_t row;
        double value;
        const char* failure;
    } cases[] = {
        {1, 0, nan, "'book.xlsx' のデータの 1 行目、列 'V': 有限の数値ではありません（NAN）"},
        {1, 5, nan, "'book.xlsx' のデータの 6 行目、列 'V': 有限の数値ではありません（NAN）"},
        {1, 2, -inf, "'book.xlsx' のデータの 3 行目、列 'V': 有限の数値ではありません（-INF）"},
        {2, 3, nan, "'book.xlsx' のデータの 4 行目、列 'C [pF]': 有限の数値ではありません（NAN）"},
        {2, 4, inf, "'book.xlsx' のデータの 5 行目、列 'C [pF]': 有限の数値ではありません（INF）"},
        // Finite as written, beyond a double in SI units.
        {1, 1, 1e307,
         "'book.xlsx' のデータの 2 行目、列 'V': SI 単位にすると有限の数になりま"
         "せん（1E307）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        // Two sweeps of 6 rows by the column "cycle"; the value is in the first.
        std::vector<std::vector<double>> values{{}, {}, {}};
        for (std::size_t r = 0; r < 12; ++r) {
            values[0].push_back(r < 6 ? 1 : 2);
            values[1].push_back(-static_cast<double>(r % 6));
            values[2].push_back(10 + static_cast<double>(r % 6));
        }
        values[c.column][c.row] = c.value;
        scv::TMeasurementTable table;
        table.fileName = "book.xlsx";
        table.SetColumns(
            {scv::ColumnOfName("cycle"), scv::ColumnOfName("V [kV]"), scv::ColumnOfName("C [pF]")},
            values);
        table.columns[1].name = "V";  // named as a volt, scaled as a kilovolt
        scv::TSweepChoice every;
        every.capacitanceColumn = 2;
        every.voltageColumn = 1;
        scv::TSweepChoice first = every;
        first.sweep = scv::TSweepRows(0, 1, 1, 1);
        scv::TSweepChoice second = every;
        second.sweep = scv::TSweepRows(0, 2, 2, 2);
        EXPECT_EQ(FailureOf([&] { scv::ExtractMeasurement(table, every); }), c.failure);
        EXPECT_EQ(FailureOf([&] { scv::ExtractMeasurement(table, first); }), c.failure);
        EXPECT_EQ(FailureOf([&] { scv::TSweepTaker(table, every).Extract(first); }), c.failure);
        EXPECT_EQ(scv::TSweepTaker(table, every).Extract(second).voltage.size(), 6u);
        // Refused before the table hands its values over: it keeps them for another choice.
        EXPECT_EQ(FailureOf([&] { scv::TakeMeasurement(table, every); }), c.failure);
        EXPECT_EQ(table.RowCount(), 12u);
        EXPECT_EQ(scv::ExtractMeasurement(table, second).capacitance.size(), 6u);
    }
}

}  // namespace
