// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/value_text.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/numeric_settings.h"
#include "tests/model/numeric_mark_fixture.h"

namespace {

class ValueTextTest : public NumericMarkTest {};

TEST_F(ValueTextTest, AValueIsRoundedToItsErrorsTwoSignificantDigits) {
    const struct {
        double value;
        double error;
        const char* text;
    } cases[] = {
        {0.447974403964053, 0.00551856554120443, "0.4480 ± 0.0055"},
        {1.74044809165826e22, 9.69557431840655e19, "(1.7404 ± 0.0097)E22"},
        {-0.4410, 0.0061, "-0.4410 ± 0.0061"},
        {25712.4, 312, "25710 ± 310"},
        {2.2520e16, 1.2e14, "(2.252 ± 0.012)E16"},
        {0.6, 0.996, "0.6 ± 1.0"},  // 0.996 rounds up to 1.0, and the value with it
        {3e-14, 4e-12, "(0.0 ± 4.0)E-12"},
        {1e21, 0, "1E21 ± 0"},
        {1, NAN, "1 ± NAN"},
        // An error below what the value's double holds: no more than its 17 digits.
        {1, 1e-300, "1.0000000000000000 ± 0.0000000000000000"},
        {1e21, 1.2e5, "(1.0000000000000000 ± 0.0000000000000001)E21"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scv::FormatWithError(c.value, c.error), c.text) << c.value << " " << c.error;
    }
    // A value near the top of the double range beside a small error: 17 digits, never a
    // text cut short by the converter's buffer.
    const std::string huge = scv::FormatWithError(8.62906e303, 0.0051);
    EXPECT_TRUE(huge.starts_with("(8.62906") || huge.starts_with("(8.629059")) << huge;
    EXPECT_TRUE(huge.ends_with(" ± 0.0000000000000000)E303")) << huge;
    EXPECT_EQ(huge.size(), std::string("(8.6290600000000000 ± 0.0000000000000000)E303").size());
    scv::DecimalMark = ',';
    EXPECT_EQ(scv::FormatWithError(0.447974403964053, 0.00551856554120443), "0,4480 ± 0,0055");
}

TEST_F(ValueTextTest, AValueWithoutAnErrorKeepsItsSignificantDigits) {
    const struct {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {2.50512e12, 4, "2.505E12"},
        {0.84417, 3, "0.844"},
        {-0.0995, 2, "-0.10"},
        {99996, 4, "100000"},
        {4.2e-11, 3, "4.20E-11"},
        {123456, 3, "123000"},
        {0, 3, "0"},
        {1e15, 2, "1.0E15"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scv::FormatValue(c.value, c.digits), c.text) << c.value;
    }
}

}  // namespace
