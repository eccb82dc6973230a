// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/formats/gamry_file.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "model/measurement/reading/measurement_table.h"
#include "tests/support/failure_of.h"

namespace {

const std::string kFixtures = SCV_MEASUREMENT_FIXTURES;

// A Mott–Schottky run written with decimal commas: the table with its units, the area from
// its setup line, the capacitances made of Zreal and Zimag at the table's frequency.
TEST(GamryFile, ReadsTheTableTheAreaAndAnElectrodesPotential) {
    const scv::TMeasurementTable table =
        scv::ReadMeasurementFile(kFixtures + "/decimal_comma_mott_schottky.DTA");
    ASSERT_EQ(table.RowCount(), 8u);
    std::vector<std::string> names;
    for (const scv::TMeasurementColumn& column : table.columns) {
        names.push_back(column.name);
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"Pt", "Time [s]", "Freq [Hz]", "Zreal [ohm]", "Zimag [ohm]",
                                        "Vdc [V]", "IERange", "Cs(Z)", "Cp(Z)"}));
    EXPECT_EQ(table.Value(0, 5), -0.2);
    EXPECT_EQ(table.Value(0, 4), -749.797);
    EXPECT_DOUBLE_EQ(*table.header.area, 0.2e-4);
    EXPECT_EQ(table.header.frequency, 1e3);
    EXPECT_EQ(table.header.device, scv::TDeviceKind::Electrochemical);
    // Cs = −1/(ωX), X = Zimag.
    EXPECT_NEAR(table.Value(0, 7), 1 / (2 * std::numbers::pi * 1e3 * 749.797), 1e-15);
    EXPECT_EQ(table.readingChoices,
              (std::vector<std::string>{"電気化学測定の DTA ファイルとして読みました",
                                        "面積: AREA 0.2 cm^2 = 2E-5 m^2", "小数点はコンマ"}));
}

TEST(GamryFile, TablesOfOneKindAreCurvesAndAnyOtherShapeIsRefused) {
    const std::string head = "EXPLAIN\nTAG\tCV\nAREA\tQUANT\t1\tSample &Area\n";
    const std::string table = "CURVE\tTABLE\n\tPt\tVf\tC\n\t#\tV\tF\n\t0\t-1\t1e-9\n\t1\t0\t2e-9\n";
    const scv::TMeasurementTable two = scv::ReadGamryText(head + table + table, "g.DTA");
    ASSERT_EQ(two.RowCount(), 4u);
    EXPECT_EQ(two.columns.back().name, "Curve");
    EXPECT_EQ(two.Value(3, 3), 2.0);
    EXPECT_DOUBLE_EQ(*two.header.area, 1e-4);  // cm² where the description states no unit
    EXPECT_EQ(two.readingChoices[1], "面積: AREA 1 cm2 = 0.0001 m^2（単位の記載なし、cm² として）");
    const struct {
        std::string text;
        const char* failure;
    } cases[] = {
        {head + table + "CURVE\tTABLE\n\tPt\tVf\tG\n",
         "'g.DTA' の 10 行: この表の列が 5 行の表と違います"},
        {head + "CURVE\tTABLE\n\tPt\tVf\tC\n\t#\tV\tF\n\t0\t-1\n",
         "'g.DTA' の 7 行: 列が足りません（3 列のはずが 2 列）"},
        {head + "CURVE\tTABLE\n\tPt\tVf\tC\n\t#\tV\tF\n\t0\t-1\tx\n",
         "'g.DTA' の 7 行: 4 列目が数値ではありません: 'x'"},
        {head, "'g.DTA': データ行がありません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FailureOf([&] { scv::ReadGamryText(c.text, "g.DTA"); }), c.failure);
    }
    EXPECT_TRUE(scv::IsGamryText("EXPLAIN\r\nTAG\tEIS\r\n"));
    EXPECT_FALSE(scv::IsGamryText("EXPLAIN\nV\tC\n"));
}

// Each table is read in its own units row's units, turned into the first table's: a second
// table of potentials in mV holds the same potentials as a first in V, and keys its own curve.
// Units that cannot be turned into each other are refused by the second table's units row.
TEST(GamryFile, EachTableIsReadInItsOwnUnits) {
    const std::string head = "EXPLAIN\nTAG\tMOTTSCHOTTKY\n";
    const std::string volts =
        "ZCURVE\tTABLE\n\tPt\tVdc\tC\n\t#\tV\tF\n\t0\t-0.2\t1e-9\n\t1\t0.5\t2e-9\n";
    const std::string millivolts =
        "ZCURVE\tTABLE\n\tPt\tVdc\tC\n\t#\tmV\tnF\n\t0\t-200\t1,5\n\t1\t500\t2,5\n";
    const scv::TMeasurementTable table = scv::ReadGamryText(head + volts + millivolts, "g.DTA");
    ASSERT_EQ(table.RowCount(), 4u);
    EXPECT_EQ(table.columns[1].name, "Vdc [V]");
    EXPECT_EQ(table.columns[3].name, "Curve");
    const double potentials[] = {-0.2, 0.5, -0.2, 0.5};
    const double capacitances[] = {1e-9, 2e-9, 1.5e-9, 2.5e-9};
    for (std::size_t r = 0; r < 4; ++r) {
        EXPECT_EQ(table.Value(r, 1), potentials[r]) << r;
        EXPECT_DOUBLE_EQ(table.Value(r, 2), capacitances[r]) << r;
        EXPECT_EQ(table.Value(r, 3), r < 2 ? 1.0 : 2.0) << r;
    }
    EXPECT_EQ(table.readingChoices[1],
              "10 行の表の単位を 5 行の表の単位に換えて読みました: Vdc mV → V、C nF → F");
    const struct {
        std::string text;
        const char* failure;
    } cases[] = {
        {head + volts + "ZCURVE\tTABLE\n\tPt\tVdc\tC\n\t#\tmA\tF\n\t0\t1\t1e-9\n",
         "'g.DTA' の 10 行: 列 'Vdc' の単位（'mA'）が 5 行の表（'V'）と違い、換算できません"},
        {head + volts + "ZCURVE\tTABLE\n\tPt\tVdc\tC\n\tN\tV\tF\n\t0\t1\t1e-9\n",
         "'g.DTA' の 10 行: 列 'Pt' の単位（'N'）が 5 行の表（単位なし）と違い、換算できません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FailureOf([&] { scv::ReadGamryText(c.text, "g.DTA"); }), c.failure);
    }
}

// The setup's area and frequency, and every cell, held to the rule every reader holds a value
// to in SI; a setup value that cannot be read is left out, said in a warning.
TEST(GamryFile, ASetupValueNoMeasurementHasIsRefusedByItsLine) {
    const std::string table = "CURVE\tTABLE\n\tPt\tVf\tC\n\t#\tV\tF\n\t0\t-1\t1e-9\n";
    const struct {
        std::string setup;
        std::string table;
        const char* failure;
    } cases[] = {
        {"AREA\tQUANT\t0\tSample &Area (cm^2)\n", table,
         "'g.DTA' の 3 行（'AREA\tQUANT\t0\tSample &Area (cm^2)'）: 電極面積は正の数でなければ"
         "なりません"},
        {"AREA\tQUANT\t1E+400\tSample &Area (cm^2)\n", table,
         "'g.DTA' の 3 行（'AREA\tQUANT\t1E+400\tSample &Area (cm^2)'）: 電極面積は正の数で"
         "なければなりません"},
        {"FREQ\tQUANT\t-1,0E+03\tAC &Freq. (Hz)\n", table,
         "'g.DTA' の 3 行（'FREQ\tQUANT\t-1,0E+03\tAC &Freq. (Hz)'）: 周波数は正の数でなければ"
         "なりません"},
        {"", "CURVE\tTABLE\n\tPt\tVf\tC\n\t#\tV\tF\n\t0\tnan\t1e-9\n",
         "'g.DTA' の 6 行 3 列目: 有限の数値ではありません: 'nan'"},
        {"", "CURVE\tTABLE\n\tPt\tVf\tR\n\t#\tV\tMohm\n\t0\t-1\t1e305\n",
         "'g.DTA' の 6 行 4 列目: 有限の数値ではありません: '1e305 Mohm'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setup + c.table);
        EXPECT_EQ(FailureOf([&] {
                      scv::ReadGamryText("EXPLAIN\nTAG\tCV\n" + c.setup + c.table, "g.DTA");
                  }),
                  c.failure);
    }
    const scv::TMeasurementTable unread = scv::ReadGamryText(
        "EXPLAIN\nTAG\tCV\nAREA\tQUANT\tone\tSample &Area\nAREA\tQUANT\t1\tSample (in^2)\n" + table,
        "g.DTA");
    EXPECT_FALSE(unread.header.area.has_value());
    EXPECT_EQ(unread.header.warnings,
              (std::vector<std::string>{
                  "ヘッダーの 3 行 'AREA\tQUANT\tone\tSample &Area': 電極面積として読めませんで"
                  "した",
                  "ヘッダーの 4 行 'AREA\tQUANT\t1\tSample (in^2)': 単位がわからないので電極面積"
                  "には使いません"}));
}

}  // namespace
