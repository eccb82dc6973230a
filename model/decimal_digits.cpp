// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/decimal_digits.h"

#include <algorithm>
#include <cmath>

#include "model/power_of_ten.h"

namespace scv {
namespace {

constexpr int kFullDigits = 18;
constexpr std::uint64_t kTenToThe18 = 1'000'000'000'000'000'000ULL;

// Rounds an unsigned integer divided by ten to nearest, ties to even.
std::uint64_t DivideByTenRoundingEven(std::uint64_t m) {
    std::uint64_t quotient = m / 10;
    const std::uint64_t remainder = m % 10;
    if (remainder > 5 || (remainder == 5 && quotient % 2 == 1)) {
        ++quotient;
    }
    return quotient;
}

// Keeps the first `keep` of the 18 digits, rounding half up on digit keep + 1. Returns false
// when the carry ran past the first digit (the digits are then "1" and the exponent grows).
bool RoundDigitsHalfUp(char (&digits)[kFullDigits], int keep, int& length) {
    length = keep;
    if (digits[keep] < '5') {
        return true;
    }
    for (int i = keep - 1; i >= 0; --i) {
        if (digits[i] != '9') {
            ++digits[i];
            return true;
        }
        length = i;  // a nine that becomes ten is dropped with the carry
    }
    digits[0] = '1';
    length = 1;
    return false;
}

}  // namespace

TDecimalDigits ToDecimalDigits(double value, int precision, int decimals) {
    TDecimalDigits result;
    if (std::isnan(value)) {
        result.DecimalExponent = kNaNExponent;
        return result;
    }
    if (std::isinf(value)) {
        result.DecimalExponent = kInfinityExponent;
        result.IsNegative = std::signbit(value);
        return result;
    }
    if (value == 0) {
        return result;
    }

    const double magnitude = std::fabs(value);
    int exponent = DecimalExponentOf(magnitude);
    auto m = static_cast<std::uint64_t>(
        std::llrint(ScaleByPowerOfTen(magnitude, kFullDigits - exponent)));
    if (m >= kTenToThe18) {
        m = DivideByTenRoundingEven(m);
        ++exponent;
    }
    char digits[kFullDigits];
    for (int i = kFullDigits - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + m % 10);
        m /= 10;
    }

    if (exponent + decimals < 0) {
        return result;  // rounds to nothing: zero
    }
    const int keep = std::min(exponent + decimals, precision);
    int length = kFullDigits;
    if (keep < kFullDigits && !RoundDigitsHalfUp(digits, keep, length)) {
        ++exponent;
    }
    while (length > 0 && digits[length - 1] == '0') {
        --length;
    }
    result.DecimalExponent = static_cast<std::int16_t>(exponent);
    if (length == 0) {
        return result;
    }
    result.DigitText.assign(digits, static_cast<std::size_t>(length));
    result.IsNegative = std::signbit(value);
    return result;
}

}  // namespace scv
