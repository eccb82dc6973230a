// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/format_number.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/model/numeric_mark_fixture.h"

namespace {

// Pins FormatNumber's text for doubles, from the smallest subnormal to the largest finite value,
// the infinities and NaN. The first test covers rounding and the choice between plain and exponent
// notation, the second the global scv::DecimalMark that the formatter reads at each call.
class FormatNumberTest : public NumericMarkTest {};

// Rounding to fifteen digits comes before the choice of notation: 999999999999999.9 becomes 1E15,
// and 9.999999999999999e-5 becomes 0.0001 instead of keeping an exponent. Ties go away from zero,
// so 1000000000000025 ends in 3, where rounding half to even would give 2.
TEST_F(FormatNumberTest, WritesTheGeneralFormatWithFifteenDigits) {
    const double inf = std::numeric_limits<double>::infinity();
    // A NaN loses its sign, so both signs give NAN, while infinity keeps its minus.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {3.5456254518624e-14, "3.5456254518624E-14"},
        {3.545621041711673e-14, "3.54562104171167E-14"},
        {7.954545454545456e26, "7.95454545454546E26"},
        {7.812500000000002e26, "7.8125E26"},
        {7.95e26, "7.95E26"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {-0.00001, "-1E-5"},
        {0.000001, "1E-6"},
        {9.99999999999999e-5, "9.99999999999999E-5"},
        {9.999999999999999e-5, "0.0001"},
        {0.000123456789012345678, "0.000123456789012346"},
        {1e14, "100000000000000"},
        {999999999999999.0, "999999999999999"},
        {999999999999999.9, "1E15"},
        {1e15, "1E15"},
        {123456789012345.6, "123456789012346"},
        {123456789012345678.0, "1.23456789012346E17"},
        {1000000000000005.0, "1.00000000000001E15"},
        {1000000000000025.0, "1.00000000000003E15"},
        {0.1 + 0.2, "0.3"},
        {2.0 / 3, "0.666666666666667"},
        {-2.5, "-2.5"},
        {0.0, "0"},
        {-0.0, "0"},
        {9.924161033296096e-265, "9.9241610332961E-265"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {std::numeric_limits<double>::max(), "1.79769313486232E308"},
        {nan, "NAN"},
        {-nan, "NAN"},
        {inf, "INF"},
        {-inf, "-INF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scv::FormatNumber(c.value), c.text) << c.text;
    }
}

TEST_F(FormatNumberTest, UsesTheLocaleDecimalMark) {
    // The mark replaces the point in plain and exponent notation alike.
    scv::DecimalMark = ',';
    EXPECT_EQ(scv::FormatNumber(2.5), "2,5");
    EXPECT_EQ(scv::FormatNumber(3.5456254518624e-14), "3,5456254518624E-14");
    EXPECT_EQ(scv::FormatNumber(0.0001), "0,0001");
    EXPECT_EQ(scv::FormatNumber(1234567.0), "1234567");  // never a thousands mark
}

}  // namespace
