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

}  // namespace
