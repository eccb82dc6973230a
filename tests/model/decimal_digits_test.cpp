// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/decimal_digits.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Runs ToDecimalDigits over two tables of inputs with their expected digits, exponent and sign.
// The digits read as a fraction, 0.DIGITS times ten to the exponent, so "12346" with 3 is 123.46.
// Precision limits the significant digits, decimals the places after the point, and the tighter
// limit decides.
struct Case {
    double value;
    int precision;
    int decimals;
    const char* digits;
    int exponent;
    bool negative;
};

// 123.456 with two decimals keeps 3 + 2 = 5 digits, and the 6 after them turns 12345 into 12346.
// 0.006 keeps -2 + 2 = 0 digits, and its 6 rounds up to one unit, 0.01, written as "1" with
// exponent -1. Trailing zeros are dropped, and zero and NaN carry no sign.
TEST(ToDecimalDigits, ReducesToPrecisionAndDecimalsRoundingHalfUp) {
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {3.545621041711673e-14, 15, 9999, "354562104171167", -13, false},
        {7.812500000000002e26, 15, 9999, "78125", 27, false},
        {-2.5, 15, 9999, "25", 1, true},
        {1000000000000005.0, 15, 9999, "100000000000001", 16, false},  // half up
        {999999999999999.9, 15, 9999, "1", 16, false},                 // carry past d1
        {123.456, 18, 2, "12346", 3, false},                           // limited by decimals
        {0.004, 18, 2, "", -2, false},   // rounds to nothing: exponent kept, no sign
        {0.006, 18, 2, "1", -1, false},  // k = 0 rounds up to one unit
        {-0.0004, 18, 2, "", 0, false},  // E + decimals < 0: zero
        {1.0 / 3, 18, 9999, "333333333333333315", 0, false},  // all 18 digits kept
        {0.0, 15, 9999, "", 0, false},
        {-0.0, 15, 9999, "", 0, false},
        {inf, 15, 9999, "", scv::kInfinityExponent, false},
        {-inf, 15, 9999, "", scv::kInfinityExponent, true},
        {std::numeric_limits<double>::quiet_NaN(), 15, 9999, "", scv::kNaNExponent, false},
        {-std::numeric_limits<double>::quiet_NaN(), 15, 9999, "", scv::kNaNExponent, false},
        {std::numeric_limits<double>::denorm_min(), 15, 9999, "494065645841247", -323, false},
    };
    for (const auto& c : cases) {
        const scv::TDecimalDigits result = scv::ToDecimalDigits(c.value, c.precision, c.decimals);
        EXPECT_EQ(result.DigitText, c.digits) << c.value;
        EXPECT_EQ(result.DecimalExponent, c.exponent) << c.value;
        EXPECT_EQ(result.IsNegative, c.negative) << c.value;
    }
}

// -0.0004 with three decimals keeps -3 + 3 = 0 digits and rounds down, so its exponent stays -3;
// with two decimals, in the table above, the sum is negative and the exponent becomes 0.
TEST(ToDecimalDigits, TheExamplesOfItsHeaderHold) {
    const Case cases[] = {
        {2.0 / 3, 15, scv::kNoDecimalLimit, "666666666666667", 0, false},
        {1234.5678, 18, 2, "123457", 4, false},
        {0.0006, 18, 3, "1", -2, false},
        {-0.0004, 18, 3, "", -3, false},
    };
    for (const auto& c : cases) {
        const scv::TDecimalDigits result = scv::ToDecimalDigits(c.value, c.precision, c.decimals);
        EXPECT_EQ(result.DigitText, c.digits) << c.value;
        EXPECT_EQ(result.DecimalExponent, c.exponent) << c.value;
        EXPECT_EQ(result.IsNegative, c.negative) << c.value;
    }
}

}  // namespace
