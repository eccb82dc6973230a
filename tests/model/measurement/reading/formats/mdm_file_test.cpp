// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/formats/mdm_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/measurement/reading/formats/lab_table.h"
#include "model/measurement/reading/measurement.h"
#include "model/measurement/reading/measurement_table.h"
#include "model/measurement/reading/sweep_selection.h"
#include "tests/support/failure_of.h"

namespace {

const std::string kFixtures = SCV_MEASUREMENT_FIXTURES;

std::string Mdm(const std::string& inputs, const std::string& values, const std::string& blocks) {
    return "BEGIN_HEADER\n ICCAP_INPUTS\n" + inputs + " ICCAP_OUTPUTS\n  c C G B CM M\n" +
           " ICCAP_VALUES\n" + values + "END_HEADER\n" + blocks;
}

const std::string kBlock = "BEGIN_DB\n ICCAP_VAR vd 0\n #vb c\n -1 1e-12\n 0 2e-12\n END_DB\n";

// The blocks of a model-extraction file become the sweeps of a series keyed by their variable;
// its setup gives the temperature in °C and the area, and a voltage of the bulk against the
// gate is read as the gate's, said so.
TEST(MdmFile, ReadsTheSetupAndEveryBlockAsASweep) {
    const scv::TMeasurementTable table =
        scv::ReadMeasurementFile(kFixtures + "/p_well_bulk_against_gate.mdm");
    ASSERT_EQ(table.ColumnCount(), 3u);
    EXPECT_EQ(table.columns[0].name, "V(G,B) [V]");
    EXPECT_EQ(table.columns[1].name, "cgb [F]");
    EXPECT_EQ(table.columns[2].name, "freq [Hz]");
    EXPECT_EQ(table.columns[2].quantity, scv::TSweepQuantity::Frequency);
    ASSERT_EQ(table.RowCount(), 18u);
    // The file's first row is the bulk at −2 V against the gate: the gate at +2 V.
    EXPECT_EQ(table.Value(0, 0), 2.0);
    EXPECT_EQ(table.header.temperature, 27 + 273.15);
    ASSERT_TRUE(table.header.area.has_value());
    EXPECT_DOUBLE_EQ(*table.header.area, 100e-6 * 100e-6 * 2);
    EXPECT_EQ(table.header.areaSource, "ICCAP_VALUES の W·L·M");
    EXPECT_FALSE(table.header.frequency.has_value());  // two of them: a key of sweeps
    const std::vector<scv::TSweepSelector> keys = scv::SweepSelectors(table, 0, 1);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].values.size(), 2u);
    EXPECT_EQ(
        table.readingChoices,
        (std::vector<std::string>{
            "IC-CAP の測定ファイル（.mdm）として読みました",
            "温度: ICCAP_VALUES の TEMP 27 °C = 300.15 K", "面積: ICCAP_VALUES の W·L·M = 2E-8 m^2",
            "vg: 節点 B の節点 G に対する電圧。ゲートの電圧（G 対 B）として符号を反転して"
            "読みました"}));
}

TEST(MdmFile, AVoltageIsTakenAsTheFileDefinesIt) {
    const struct {
        const char* input;
        const char* name;
        double first;
        const char* choice;
    } cases[] = {
        {"  vb V B D GROUND SMU1 0.1 LIN 1 -1 0 2\n", "vb [V]", -1,
         "vb: 節点 B の節点 D に対する電圧（ファイルの定義のまま）"},
        {"  vb V G GROUND GROUND SMU1 0.1 LIN 1 -1 0 2\n", "vb [V]", -1,
         "vb: 節点 G の接地に対する電圧（ファイルの定義のまま）"},
        {"  vb V SUB GATE GROUND SMU1 0.1 LIN 1 -1 0 2\n", "V(GATE,SUB) [V]", 1,
         "vb: 節点 SUB の節点 GATE に対する電圧。ゲートの電圧（GATE 対 SUB）として符号を反転"
         "して読みました"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const scv::TMeasurementTable table =
            scv::ReadMdmText(Mdm(c.input, "  AD \"1.5n\"\n", kBlock), "a.mdm");
        EXPECT_EQ(table.columns[0].name, c.name);
        EXPECT_EQ(table.Value(0, 0), c.first);
        EXPECT_EQ(table.readingChoices.back(), c.choice);
        EXPECT_DOUBLE_EQ(*table.header.area, 1.5e-9);
        EXPECT_EQ(table.header.areaSource, "ICCAP_VALUES の AD");
    }
}

TEST(MdmFile, ABrokenFileIsRefusedNamingTheLine) {
    const std::string input = "  vb V B D GROUND SMU1 0.1 LIN 1 -1 0 2\n";
    const struct {
        std::string text;
        const char* failure;
    } cases[] = {
        {Mdm(input, "", kBlock + "BEGIN_DB\n ICCAP_VAR vd 1\n #vb g\n -1 1\n END_DB\n"),
         "'a.mdm' の 16 行: この BEGIN_DB（14 行）の列か ICCAP_VAR が最初のブロックと違います"},
        {Mdm(input, "", "BEGIN_DB\n #vb c\n -1 1e-12\n 0\n END_DB\n"),
         "'a.mdm' の 11 行: 列が足りません（2 列のはずが 1 列）"},
        {Mdm(input, "", "BEGIN_DB\n #vb c\n -1 1e-12\n"),
         "'a.mdm' の 10 行: END_DB がないままファイルが終わりました"},
        {"BEGIN_HEADER\n ICCAP_INPUTS\n" + input,
         "'a.mdm' の 3 行: END_HEADER がないままファイルが終わりました"},
        {Mdm(input, "", ""), "'a.mdm': データ行がありません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FailureOf([&] { scv::ReadMdmText(c.text, "a.mdm"); }), c.failure);
    }
}

// Names every column of a table, then its values row by row, for comparing readings.
std::string Cells(const scv::TMeasurementTable& table) {
    std::string cells;
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        cells += table.columns[c].name + ":";
        for (const double value : table.ColumnValues(c)) {
            cells += " " + std::to_string(value);
        }
        cells += "\n";
    }
    return cells;
}

// A block's variables and its names line may come in either order before its rows: every block
// is read into the same columns. A block whose variables differ from the first block's, or
// that names one after its rows have begun, has no place in them and is refused by its line.
TEST(MdmFile, ABlocksVariablesMayComeBeforeOrAfterItsNames) {
    const std::string input = "  vb V B D GROUND SMU1 0.1 LIN 1 -1 0 2\n";
    const std::string before =
        "BEGIN_DB\n ICCAP_VAR vd 0\n #vb c\n -1 1e-12\n 0 2e-12\n END_DB\n"
        "BEGIN_DB\n ICCAP_VAR vd 1\n #vb c\n -1 3e-12\n 0 4e-12\n END_DB\n";
    const std::string after =
        "BEGIN_DB\n #vb c\n ICCAP_VAR vd 0\n -1 1e-12\n 0 2e-12\n END_DB\n"
        "BEGIN_DB\n #vb c\n ICCAP_VAR vd 1\n -1 3e-12\n 0 4e-12\n END_DB\n";
    const scv::TMeasurementTable expected = scv::ReadMdmText(Mdm(input, "", before), "a.mdm");
    ASSERT_EQ(expected.ColumnCount(), 3u);
    EXPECT_EQ(expected.columns[2].name, "vd");
    EXPECT_EQ(expected.Value(3, 2), 1.0);
    EXPECT_EQ(Cells(scv::ReadMdmText(Mdm(input, "", after), "a.mdm")), Cells(expected));
    const struct {
        std::string blocks;
        const char* failure;
    } cases[] = {
        // A later block with a variable the first lacks, before or after its names.
        {kBlock + "BEGIN_DB\n ICCAP_VAR vd 1\n ICCAP_VAR vg 2\n #vb c\n -1 1e-12\n END_DB\n",
         "'a.mdm' の 17 行: この BEGIN_DB（14 行）の列か ICCAP_VAR が最初のブロックと違います"},
        {kBlock + "BEGIN_DB\n ICCAP_VAR vd 1\n #vb c\n ICCAP_VAR vg 2\n -1 1e-12\n END_DB\n",
         "'a.mdm' の 16 行: この BEGIN_DB（14 行）の列か ICCAP_VAR が最初のブロックと違います"},
        // The first block's own variable named after its rows, or twice.
        {"BEGIN_DB\n #vb c\n -1 1e-12\n ICCAP_VAR vd 0\n 0 2e-12\n END_DB\n",
         "'a.mdm' の 11 行: ICCAP_VAR の行がこのブロック（8 行の BEGIN_DB）の数値の行のあとにあり"
         "ます"},
        {"BEGIN_DB\n ICCAP_VAR vd 0\n #vb c\n ICCAP_VAR vd 1\n -1 1e-12\n END_DB\n",
         "'a.mdm' の 11 行: ICCAP_VAR 'vd' がこのブロックに 2 度あります"},
        {"BEGIN_DB\n #vb c\n #vb g\n -1 1e-12\n END_DB\n",
         "'a.mdm' の 10 行: このブロックの列の名前が 9 行のものと違います"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blocks);
        EXPECT_EQ(FailureOf([&] { scv::ReadMdmText(Mdm(input, "", c.blocks), "a.mdm"); }),
                  c.failure);
    }
}

// The setup's values in SI once their suffix has scaled them, a block's variables and every
// cell, held to the rule every reader holds a value to: refused by their line. A value that is
// no number is left out, said in a warning.
TEST(MdmFile, AValueNoMeasurementHasIsRefusedByItsLine) {
    const std::string input = "  vb V B D GROUND SMU1 0.1 LIN 1 -1 0 2\n";
    const std::string frequency = "  freq F LIST 2 1e5 1e6\n";
    const struct {
        std::string inputs;
        std::string values;
        std::string blocks;
        const char* failure;
    } cases[] = {
        {input, "  AD \"1e308meg\"\n", kBlock,
         "'a.mdm' の 7 行（'AD \"1e308meg\"'）: 電極面積は正の数でなければなりません"},
        {input, "  AD \"-1.5n\"\n", kBlock,
         "'a.mdm' の 7 行（'AD \"-1.5n\"'）: 電極面積は正の数でなければなりません"},
        {input, "  W \"1e200\"\n  L \"1e200\"\n", kBlock,
         "'a.mdm' の 7 行（'W \"1e200\"'）: 電極面積は正の数でなければなりません（ICCAP_VALUES の "
         "W·L = INF m^2）"},
        {input, "  TEMP \" -300 \"\n", kBlock,
         "'a.mdm' の 7 行（'TEMP \" -300 \"'）: 温度は 0 K より高くなければなりません（-26.85 K）"},
        {input, "  TEMP \"1e308k\"\n", kBlock,
         "'a.mdm' の 7 行（'TEMP \"1e308k\"'）: 温度が有限の数ではありません"},
        {input, "  FREQ \"0\"\n", kBlock,
         "'a.mdm' の 7 行（'FREQ \"0\"'）: 周波数は正の数でなければなりません"},
        {input + frequency, "", "BEGIN_DB\n ICCAP_VAR freq 1e308meg\n #vb c\n -1 1e-12\n END_DB\n",
         "'a.mdm' の 10 行（'ICCAP_VAR freq 1e308meg'）: 周波数は正の数でなければなりません"},
        {input, "", "BEGIN_DB\n ICCAP_VAR vd inf\n #vb c\n -1 1e-12\n END_DB\n",
         "'a.mdm' の 9 行（'ICCAP_VAR vd inf'）: 有限の数値ではありません"},
        {input, "", "BEGIN_DB\n #vb c\n -1 1e400\n END_DB\n",
         "'a.mdm' の 10 行 2 列目: 有限の数値ではありません: '1e400'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values + c.blocks);
        EXPECT_EQ(FailureOf([&] { scv::ReadMdmText(Mdm(c.inputs, c.values, c.blocks), "a.mdm"); }),
                  c.failure);
    }
    // A zero is a geometry the setup does not set: AD 0 gives way to W·L, W 0 gives no area.
    const scv::TMeasurementTable unset =
        scv::ReadMdmText(Mdm(input, "  AD \"0\"\n  W \"10u\"\n  L \"20u\"\n", kBlock), "a.mdm");
    ASSERT_TRUE(unset.header.area.has_value());
    EXPECT_DOUBLE_EQ(*unset.header.area, 10e-6 * 20e-6);
    EXPECT_EQ(unset.header.areaSource, "ICCAP_VALUES の W·L");
    EXPECT_FALSE(scv::ReadMdmText(Mdm(input, "  W \"0\"\n  L \"20u\"\n", kBlock), "a.mdm")
                     .header.area.has_value());
    const scv::TMeasurementTable unread =
        scv::ReadMdmText(Mdm(input, "  TEMP \"warm\"\n", kBlock), "a.mdm");
    EXPECT_FALSE(unread.header.temperature.has_value());
    EXPECT_EQ(
        unread.header.warnings,
        std::vector<std::string>{"ヘッダーの 7 行 'TEMP \"warm\"': 温度として読めませんでした"});
}

TEST(LabTable, SpiceNumbersAreReadWithTheirSuffixes) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"37.50n", 37.5e-9},
        {"160.0u", 160e-6},
        {" 27.0000 ", 27.0},
        {"1.5meg", 1.5e6},
        {"2e-6", 2e-6},
        {"10pF", 10e-12},
        {"3k", 3e3},
        {"1.0V", 1.0},
        {"abc", {}},
        {"", {}},
        {"1.5n#", {}},
        // Not finite as written or once scaled: read as such, for the rule to refuse.
        {"1e308meg", INFINITY},
        {"-1e400", -INFINITY},
        {"inf", INFINITY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> value = scv::SpiceNumber(c.text);
        ASSERT_EQ(value.has_value(), c.value.has_value());
        if (value) {
            EXPECT_DOUBLE_EQ(*value, *c.value);
        }
    }
}

}  // namespace
