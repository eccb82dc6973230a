// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/formats/easy_expert_file.h"

#include <gtest/gtest.h>

#include <string>

#include "model/measurement/reading/measurement_table.h"
#include "model/measurement/reading/sweep_selection.h"
#include "tests/support/failure_of.h"

namespace {

// Checks the reader of parameter-analyzer exports, where DataName lines name the columns and
// DataValue lines carry the rows. One test reads a fixture from disk through the general file
// entry point, and the others pass short texts straight to the format's own reader. The refusal
// tests compare the whole message, so a changed wording, line number or column number fails them.
const std::string kFixtures = SCV_MEASUREMENT_FIXTURES;

// Every setup of the export a sweep keyed by "Setup"; its frequency from a TestParameter, so
// the series capacitance is made of Cp and G.
TEST(EasyExpertFile, ReadsEverySetupAsASweepWithItsFrequency) {
    // Going through the general entry point also checks that the file is recognised as this
    // format; the first reading choice below confirms it.
    const scv::TMeasurementTable table =
        scv::ReadMeasurementFile(kFixtures + "/two_setups.easyexpert.csv");
    // An assertion rather than an expectation, so a shorter table stops the test before row 6 is
    // read.
    ASSERT_EQ(table.RowCount(), 12u);
    std::vector<std::string> names;
    for (const scv::TMeasurementColumn& column : table.columns) {
        names.push_back(column.name);
    }
    // The order fixes the indices used below: 0 is Vbias and 3 is Setup. The derived Cs(C,G) comes
    // after the key column.
    EXPECT_EQ(names, (std::vector<std::string>{"Vbias", "Cp", "G", "Setup", "Cs(C,G)"}));
    EXPECT_EQ(table.header.frequency, 1e6);
    // Row 6, the seventh of the twelve, already belongs to setup 2.
    EXPECT_EQ(table.Value(6, 3), 2.0);
    EXPECT_EQ(table.Value(0, 0), -5.0);
    ASSERT_EQ(scv::SweepSelectors(table, 0, 1).size(), 1u);
    EXPECT_EQ(table.readingChoices,
              (std::vector<std::string>{
                  "パラメータ・アナライザの CSV（DataName / DataValue）として読みました",
                  "周波数: TestParameter の Measurement.Secondary.Frequency = 1000000 Hz",
                  "2 回の測定を列 Setup（1〜2）で分けました"}));
}

TEST(EasyExpertFile, AnExportThatDoesNotAddUpIsRefusedNamingTheLine) {
    const std::string head = "SetupTitle, CV\nTestParameter, Measurement.Temp, 25\n";
    const struct {
        std::string text;
        const char* failure;
    } cases[] = {
        {head + "DataName, V, C\nDataValue, -1, 1e-12\nDataValue, -2\n",
         "'e.csv' の 5 行: 値が 1 個あります（DataName は 2 列）"},
        {head + "DataName, V, C\nDataValue, -1, x\n",
         "'e.csv' の 4 行: 3 列目が数値ではありません: 'x'"},
        {head + "DataName, V, C\nDataValue, -1, 1\nSetupTitle, CV\nDataName, V, G\n",
         "'e.csv' の 6 行: DataName の列が 3 行のものと違います"},
        {head + "DataValue, -1, 1\nDataName, V, C\n",
         "'e.csv' の 3 行: DataName の行より前に DataValue の行があります"},
        {head + "DataName, V, C\n", "'e.csv': データ行がありません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FailureOf([&] { scv::ReadEasyExpertText(c.text, "e.csv"); }), c.failure);
    }
    const scv::TMeasurementTable warm =
        scv::ReadEasyExpertText(head + "DataName, V, C\nDataValue, -1, 1\n", "e.csv");
    // Without a unit the temperature is taken in °C: 25 + 273.15 = 298.15 K.
    EXPECT_DOUBLE_EQ(*warm.header.temperature, 298.15);
    // A DataName line further down is not enough when the text opens with a plain column row.
    EXPECT_FALSE(scv::IsEasyExpertText("V,C\nDataName, V, C\n"));
    EXPECT_TRUE(scv::IsEasyExpertText(head + "DataName, V, C\n"));
}

// The setup's temperature and frequency, and every value, held to the rule every reader holds
// a value to in SI: refused by its line, a cell by its line and column.
TEST(EasyExpertFile, AValueNoMeasurementHasIsRefusedByItsLine) {
    const std::string names = "DataName, V, C\nDataValue, -1, 1e-12\n";
    // Limits apply after conversion to SI: -300 °C becomes -26.85 K, and 1e305 MOhm becomes 1e311
    // ohm, beyond the range of a double. A long setup line is cut in the message and its full
    // length given.
    const struct {
        std::string text;
        const char* failure;
    } cases[] = {
        {"SetupTitle, CV\nTestParameter, Measurement.Temp, -300\n" + names,
         "'e.csv' の 2 行（'TestParameter, Measurement.Temp, -300'）: 温度は 0 K より高くなければ"
         "なりません（-26.85 K）"},
        {"SetupTitle, CV\nTestParameter, Measurement.Temp (K), 0\n" + names,
         "'e.csv' の 2 行（'TestParameter, Measurement.Temp (K), 0'）: 温度は 0 K より高くなけれ"
         "ばなりません（0 K）"},
        {"SetupTitle, CV\nTestParameter, Measurement.Secondary.Frequency, 0\n" + names,
         "'e.csv' の 2 行（'TestParameter, Measurement.Secon…' (49 文字)）: 周波数は正の数でなけ"
         "ればなりません"},
        {"SetupTitle, CV\nTestParameter, Measurement.Secondary.Frequency, 1e400\n" + names,
         "'e.csv' の 2 行（'TestParameter, Measurement.Secon…' (53 文字)）: 周波数は正の数でなけ"
         "ればなりません"},
        {"SetupTitle, CV\nDataName, V, C\nDataValue, -1, inf\n",
         "'e.csv' の 3 行 3 列目: 有限の数値ではありません: 'inf'"},
        {"SetupTitle, CV\nDataName, V, C, Rp [MOhm]\nDataValue, -1, 1e-12, 1e305\n",
         "'e.csv' の 3 行 4 列目: 有限の数値ではありません: '1e305 MOhm'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FailureOf([&] { scv::ReadEasyExpertText(c.text, "e.csv"); }), c.failure);
    }
    // Only the parameter taken is held to it: a later frequency stands beside the first.
    const scv::TMeasurementTable two = scv::ReadEasyExpertText(
        "SetupTitle, CV\nTestParameter, Measurement.Secondary.Frequency, 1000\n"
        "TestParameter, Measurement.Secondary.Frequency, 0\n" +
            names,
        "e.csv");
    EXPECT_EQ(two.header.frequency, 1000);
}

}  // namespace
