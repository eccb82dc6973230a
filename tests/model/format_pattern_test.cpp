// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/format_pattern.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/model/numeric_mark_fixture.h"

namespace {

// Pins FormatFloatPattern, which writes a number by a pattern of digit places, grouping and an
// optional exponent part. Most cases use one of the two axis patterns below, and the expected text
// rests on the global decimal and thousands marks, which one test changes.
class FormatPatternTest : public NumericMarkTest {};

// Up to two mantissa places, with trailing zeros dropped. The exponent shows a sign only when
// negative and is not padded, so 1.5 gives 1.5e0; "E+00" in the table instead forces the sign and
// two digits, as in 3.14E+04.
constexpr const char* kCapacitanceAxis = "#.##e-###";
// Grouped thousands and up to three places. Large values leave the pattern for exponent notation:
// 1.2e17 is still written out in groups, 1e18 becomes 1E18. A value that rounds to zero loses its
// minus, so -1e-16 gives 0.
constexpr const char* kDefaultAxis = "#,##0.###";

TEST_F(FormatPatternTest, WritesAxisLabelsByTheirPatterns) {
    const struct {
        const char* pattern;
        double value;
        const char* text;
    } cases[] = {
        {kCapacitanceAxis, 3.5e-14, "3.5e-14"},
        {kCapacitanceAxis, 1.25e-13, "1.25e-13"},
        {kCapacitanceAxis, 4e-14, "4e-14"},
        {kCapacitanceAxis, 4.00000000000001e-14, "4e-14"},
        {kCapacitanceAxis, -2e-14, "-2e-14"},
        {kCapacitanceAxis, 0.0, "0e0"},
        {kCapacitanceAxis, 6.000000000000001e-14, "6e-14"},  // a tick a little off its step
        {kCapacitanceAxis, 1.5, "1.5e0"},
        {kCapacitanceAxis, 2.5e10, "2.5e10"},
        {kDefaultAxis, -5, "-5"},
        {kDefaultAxis, -4.5, "-4.5"},
        {kDefaultAxis, 1234.5, "1,234.5"},
        {kDefaultAxis, 12.3456, "12.346"},
        {kDefaultAxis, 8e25, "8E25"},
        {kDefaultAxis, 7.95e26, "7.95E26"},
        {kDefaultAxis, 0.0, "0"},
        {kDefaultAxis, -1e-16, "0"},  // a bias tick that should have been zero
        {kDefaultAxis, 0.25, "0.25"},
        {kDefaultAxis, 0.0004, "0"},
        {kDefaultAxis, 1234567.0, "1,234,567"},
        {kDefaultAxis, 123456789012345678.0, "123,456,789,012,345,680"},
        {kDefaultAxis, 1e18, "1E18"},
        {"0.00", 0.5, "0.5"},
        {"#.##E+00", 31400.0, "3.14E+04"},
        {"#.##E+00", 0.00314, "3.14E-03"},
        {kDefaultAxis, std::numeric_limits<double>::infinity(), "INF"},
        {kCapacitanceAxis, std::numeric_limits<double>::quiet_NaN(), "NAN"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scv::FormatFloatPattern(c.pattern, c.value), c.text)
            << c.pattern << " " << c.value;
    }
}

TEST_F(FormatPatternTest, ExponentPlacesNeverTakeMantissaDigits) {
    // 3.125e-14 as a double lies just below 3.125e-14: three mantissa places give 3.12.
    EXPECT_EQ(scv::FormatFloatPattern(kCapacitanceAxis, 3.125e-14), "3.12e-14");
    // Only the two # before the e count as places; counting the three after it as well would let
    // 1.234 through whole.
    EXPECT_EQ(scv::FormatFloatPattern(kCapacitanceAxis, 1.234e-13), "1.23e-13");
    // Rounding 9.999 to two places gives 10.00, which must carry into the exponent: 1e-13, not
    // 10e-14.
    EXPECT_EQ(scv::FormatFloatPattern(kCapacitanceAxis, 9.999e-14), "1e-13");
}

TEST_F(FormatPatternTest, UsesTheLocaleMarks) {
    scv::DecimalMark = ',';
    // The point now groups and the comma divides, so a mark has to be chosen by its role in the
    // pattern, not by the character that stands there.
    scv::ThousandsMark = '.';
    EXPECT_EQ(scv::FormatFloatPattern(kDefaultAxis, 1234.5), "1.234,5");
    EXPECT_EQ(scv::FormatFloatPattern(kCapacitanceAxis, 3.5e-14), "3,5e-14");
}

// All seven cases also occur in the tests above, so a change of format that fails here fails there
// too.
TEST_F(FormatPatternTest, TheExamplesOfItsHeaderHold) {
    EXPECT_EQ(scv::FormatFloatPattern(kCapacitanceAxis, 3.5e-14), "3.5e-14");
    EXPECT_EQ(scv::FormatFloatPattern(kCapacitanceAxis, 3.125e-14), "3.12e-14");
    EXPECT_EQ(scv::FormatFloatPattern(kCapacitanceAxis, 4e-14), "4e-14");
    EXPECT_EQ(scv::FormatFloatPattern(kCapacitanceAxis, 0.0), "0e0");
    EXPECT_EQ(scv::FormatFloatPattern(kDefaultAxis, 1234.5), "1,234.5");
    EXPECT_EQ(scv::FormatFloatPattern(kDefaultAxis, 12.3456), "12.346");
    EXPECT_EQ(scv::FormatFloatPattern(kDefaultAxis, 8e25), "8E25");
}

}  // namespace
