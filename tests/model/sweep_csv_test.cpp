// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/sweep_csv.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "tests/model/numeric_mark_fixture.h"

namespace {

// Checks the text written for sweep points, from single numbers up to whole tables. The file form
// keeps "." and commas under either decimal mark, while the clipboard form follows the mark and
// separates by tabs. Tests may change the mark freely, since the fixture sets it before each one
// and restores it afterwards.
class SweepCsvTest : public NumericMarkTest {};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST_F(SweepCsvTest, NumbersAreTheShortestTextsThatReadBackToTheSameDouble) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {-5.0, "-5"},
        {-4.800000000000001, "-4.800000000000001"},
        {3.545621041711673e-14, "3.545621041711673e-14"},
        {7.954545454545456e26, "7.954545454545456e+26"},
        {-1.0269562977782698e-15, "-1.0269562977782698e-15"},
        {0.0, "0"},
        {-0.0, "-0"},
        {kNaN, "nan"},
        {-kNaN, "nan"},
        {kInf, "inf"},
        {-kInf, "-inf"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
    };
    // Texts are compared, not values: NaN equals nothing, and 0.0 == -0.0 would hide a lost sign.
    // A NaN's own sign is dropped.
    for (const auto& c : cases) {
        EXPECT_EQ(scv::ShortestRoundTrip(c.value), c.text) << c.text;
    }
}

TEST_F(SweepCsvTest, TheFileHasAHeaderAndOneRowPerPointWhateverTheDecimalMark) {
    const std::vector<scv::TSweepPoint> points = {
        {-5.0, 3.545621041711673e-14, 7.954545454545456e26},
        {-1.0, kNaN, kNaN},
    };
    const std::string expected =
        "V,C,InverseSquare\n"
        "-5,3.545621041711673e-14,7.954545454545456e+26\n"
        "-1,nan,nan\n";
    EXPECT_EQ(scv::SweepCsv(points), expected);
    scv::DecimalMark = ',';
    EXPECT_EQ(scv::SweepCsv(points), expected);
    // No points still give the header line.
    EXPECT_EQ(scv::SweepCsv({}), "V,C,InverseSquare\n");
}

TEST_F(SweepCsvTest, ClipboardTextSeparatesByTabsAndUsesTheLocaleDecimalMark) {
    // The third value is 1/C²: 3.5777e-14 squared is 1.28e-27, whose inverse is 7.8125e26.
    const std::vector<scv::TSweepPoint> points = {{-4.9, 3.577708763999663e-14, 7.8125e26}};
    EXPECT_EQ(scv::SweepTabSeparated(points),
              "V\tC\tInverseSquare\n-4.9\t3.577708763999663e-14\t7.8125e+26\n");
    // With "," as the mark, only the tabs still separate the columns.
    scv::DecimalMark = ',';
    EXPECT_EQ(scv::SweepTabSeparated(points),
              "V\tC\tInverseSquare\n-4,9\t3,577708763999663e-14\t7,8125e+26\n");
}

}  // namespace
