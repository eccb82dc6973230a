// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/format_number.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "model/decimal_digits.h"
#include "model/numeric_settings.h"

namespace scv {
namespace {

constexpr int kGeneralPrecision = 15;
// Decimal exponents (of 0.D form) that are written in fixed notation.
constexpr int kLowestFixedExponent = -3;
// The bound counts integer digits: 10^15 is 0.1 times 10^16, so its exponent of 16 already goes to
// AppendScientific.
constexpr int kHighestFixedExponent = 15;

// Places the mark inside the value 0.D times 10^exponent: digits "12345" with exponent 3 give 123,
// the mark and 45; "5" with exponent 3 gives 500; "5" with exponent -1 gives 0, the mark and 05.
void AppendFixed(std::string& out, const std::string& digits, int exponent) {
    if (exponent >= 1) {
        const auto integerDigits = static_cast<std::size_t>(exponent);
        if (digits.size() <= integerDigits) {
            out += digits;
            out.append(integerDigits - digits.size(), '0');
        } else {
            out.append(digits, 0, integerDigits);
            out += DecimalMark;
            out.append(digits, integerDigits);
        }
    } else {
        out += '0';
        out += DecimalMark;
        out.append(static_cast<std::size_t>(-exponent), '0');
        out += digits;
    }
}

// Needs at least one digit for digits[0]; FormatSignificant returns early when there is none.
void AppendScientific(std::string& out, const std::string& digits, int exponent) {
    out += digits[0];
    if (digits.size() > 1) {
        out += DecimalMark;
        out.append(digits, 1);
    }
    out += 'E';
    // Moving the point behind the first digit takes one off the exponent: 0.00001 is 0.1 times
    // 10^-4 and is shown as 1E-5.
    const int shown = exponent - 1;
    if (shown < 0) {
        out += '-';
    }
    char buffer[8];
    // to_chars writes no terminating null, so the returned end marks where the text stops.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::abs(shown)).ptr;
    out.append(buffer, end);
}

}  // namespace

std::string FormatNumber(double value) {
    return FormatSignificant(value, kGeneralPrecision);
}

std::string FormatSignificant(double value, int precision) {
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-INF" : "INF";
    }
    const TDecimalDigits decimal = ToDecimalDigits(value, precision, kNoDecimalLimit);
    // Leaving before the sign is looked at keeps a zero from being written as "-0".
    if (decimal.DigitText.empty()) {
        return "0";
    }
    std::string out;
    out.reserve(24);
    if (decimal.IsNegative) {
        out += '-';
    }
    const int exponent = decimal.DecimalExponent;
    if (exponent >= kLowestFixedExponent && exponent <= kHighestFixedExponent) {
        AppendFixed(out, decimal.DigitText, exponent);
    } else {
        AppendScientific(out, decimal.DigitText, exponent);
    }
    return out;
}

}  // namespace scv
