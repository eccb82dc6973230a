// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/parse_number.h"

#include <cmath>
#include <string>

#include "model/exceptions.h"
#include "model/fpu_environment.h"
#include "model/numeric_settings.h"
#include "model/power_of_ten.h"
#include "model/quoted_text.h"

namespace scv {
namespace {

// Exponent digits are read until the exponent reaches this; later digits stay unread.
constexpr int kExponentReadLimit = 500;
// Scaling by 10^n with |n| this large or larger saturates anyway.
constexpr long long kScaleSaturation = 5120;

[[noreturn]] void RejectAsNotANumber(std::string_view text) {
    throw EConvertError(Quoted(text) + " は浮動小数点数ではありません");
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The pieces of a number found in its text.
struct NumberSyntax {
    bool negative = false;
    std::string_view integerDigits;
    std::string_view fractionDigits;
    int exponent = 0;
};

bool ReadSyntax(std::string_view text, NumberSyntax& syntax) {
    std::size_t i = 0;
    const std::size_t end = text.size();
    const auto skipSpaces = [&] {
        while (i < end && text[i] == ' ') {
            ++i;
        }
    };
    const auto readDigits = [&] {
        const std::size_t start = i;
        while (i < end && IsDigit(text[i])) {
            ++i;
        }
        return text.substr(start, i - start);
    };

    skipSpaces();
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        syntax.negative = text[i] == '-';
        ++i;
    }
    syntax.integerDigits = readDigits();
    bool hasMark = false;
    if (i < end && text[i] == DecimalMark) {
        hasMark = true;
        ++i;
        syntax.fractionDigits = readDigits();
    }
    if (syntax.integerDigits.empty() && !hasMark) {
        return false;
    }
    if (i < end && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < end && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        int exponent = 0;
        while (i < end && IsDigit(text[i]) && exponent < kExponentReadLimit) {
            exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        syntax.exponent = negativeExponent ? -exponent : exponent;
    }
    skipSpaces();
    return i == end;
}

// The digits of a number as one integer in the extended format, every digit used. Infinity
// when they leave the extended range (about 4,933 significant digits or more).
long double AccumulateDigits(const NumberSyntax& syntax) {
    long double accumulator = 0;
    for (const char digit : syntax.integerDigits) {
        accumulator = accumulator * 10 + (digit - '0');
    }
    for (const char digit : syntax.fractionDigits) {
        accumulator = accumulator * 10 + (digit - '0');
    }
    return accumulator;
}

// Scales the accumulated digits by the exponent less the fraction digits, and applies the sign.
long double ScaleDigits(const NumberSyntax& syntax, long double accumulator) {
    long long scale = static_cast<long long>(syntax.exponent) -
                      static_cast<long long>(syntax.fractionDigits.size());
    if (scale < -kScaleSaturation) {
        scale = -kScaleSaturation;
    }
    const long double x = ScaleByPowerOfTen(accumulator, static_cast<int>(scale));
    return syntax.negative ? -x : x;
}

}  // namespace

double ParseNumber(std::string_view text) {
    NumberSyntax syntax;
    if (!ReadSyntax(text, syntax)) {
        RejectAsNotANumber(text);
    }
    // Building the value may leave the extended range, either while the digits are
    // accumulated or while they are scaled. Both are read from the values, not as faults: an
    // accumulation that overflowed can be scaled back to zero by a large negative exponent,
    // so the accumulator is tested before the scaling and the result after it.
    const long double digits = Settled(AccumulateDigits(syntax));
    const long double x = std::isinf(digits) ? digits : Settled(ScaleDigits(syntax, digits));
    if (std::isinf(x)) {
        EstablishFpuEnvironment();  // no overflow flag may outlive the rejected text
        RejectAsNotANumber(text);
    }
    EstablishFpuEnvironment();
    const double rounded = Settled(static_cast<double>(x));
    RaiseOnFpuFault();
    return rounded;
}

}  // namespace scv
