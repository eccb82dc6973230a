// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace scv {

// A double as 0.DigitText * 10^DecimalExponent.
struct TDecimalDigits {
    std::string DigitText;  // up to 18 digits, never ending in '0'; empty for 0, INF, NaN
    std::int16_t DecimalExponent = 0;  // kInfinityExponent and kNaNExponent mark those values
    bool IsNegative = false;           // false for zero and NaN
};

inline constexpr std::int16_t kInfinityExponent = 32767;
inline constexpr std::int16_t kNaNExponent = -32768;

// The `decimals` that sets no limit on the digits after the decimal point.
inline constexpr int kNoDecimalLimit = 9999;

// Reduces `value` to at most `precision` (<= 18) significant digits and at most `decimals`
// digits after the decimal point, rounding half up on the 18-digit decimal form. For example:
//   ToDecimalDigits(2.0 / 3, 15, kNoDecimalLimit)  gives "666666666666667", exponent 0
//   ToDecimalDigits(1234.5678, 18, 2)              gives "123457", exponent 4 (1234.57)
//   ToDecimalDigits(0.0006, 18, 3)                 gives "1", exponent -2 (0.001: the carry
//                                                  runs past the first kept place)
//   ToDecimalDigits(-0.0004, 18, 3)                gives "", exponent -3, not negative (zero)
TDecimalDigits ToDecimalDigits(double value, int precision, int decimals);

}  // namespace scv
