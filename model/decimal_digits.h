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

// Reduces `value` to at most `precision` (<= 18) significant digits and at most `decimals`
// digits after the decimal point, rounding half up on the 18-digit decimal form.
TDecimalDigits ToDecimalDigits(double value, int precision, int decimals);

}  // namespace scv
