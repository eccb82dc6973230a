// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/format_pattern.h"

#include <cmath>
#include <string>

#include "model/decimal_digits.h"
#include "model/format_number.h"
#include "model/numeric_settings.h"

namespace scv {
namespace {

constexpr int kMaxPrecision = 18;
constexpr int kMaxExponentDigits = 4;

// What a pattern asks for.
struct PatternLayout {
    int integerPlaces = 0;
    int fractionPlaces = 0;
    bool grouping = false;
    bool scientific = false;
    char exponentLetter = 'E';
    bool exponentPlus = false;  // "+" after the letter: positive exponents get a sign too
    // ReadPattern stops counting at kMaxExponentDigits, so a long run of "0" cannot pad the
    // exponent beyond four digits.
    int minExponentDigits = 0;
};

// Reads the pattern in one pass from left to right. Characters that match no branch are skipped,
// among them a second "." and an "E" without a sign after it: "0E0" therefore counts as two
// integer places of a fixed pattern.
PatternLayout ReadPattern(std::string_view pattern) {
    PatternLayout layout;
    bool afterPoint = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '#' || c == '0') {
            (afterPoint ? layout.fractionPlaces : layout.integerPlaces) += 1;
        } else if (c == '.' && !afterPoint) {
            afterPoint = true;
        } else if (c == ',') {
            layout.grouping = true;
        } else if ((c == 'E' || c == 'e') && i + 1 < pattern.size() &&
                   (pattern[i + 1] == '+' || pattern[i + 1] == '-')) {
            layout.scientific = true;
            layout.exponentLetter = c;
            layout.exponentPlus = pattern[i + 1] == '+';
            // The places after the sign are the exponent's own, never the mantissa's.
            for (i += 2; i < pattern.size() && (pattern[i] == '0' || pattern[i] == '#'); ++i) {
                // "#" is stepped over without raising the minimum, so "e-###" leaves it at 0 and
                // "e-#00" makes it 2.
                if (pattern[i] == '0' && layout.minExponentDigits < kMaxExponentDigits) {
                    ++layout.minExponentDigits;
                }
            }
            break;
        }
    }
    return layout;
}

void AppendExponent(std::string& out, const PatternLayout& layout, int exponent) {
    out += layout.exponentLetter;
    if (exponent < 0) {
        out += '-';
    } else if (layout.exponentPlus) {
        out += '+';
    }
    // The sign is already written, so only the magnitude is padded: -14 with a minimum of three
    // digits becomes "-014".
    std::string digits = std::to_string(std::abs(exponent));
    if (static_cast<int>(digits.size()) < layout.minExponentDigits) {
        digits.insert(0, static_cast<std::size_t>(layout.minExponentDigits) - digits.size(), '0');
    }
    out += digits;
}

// The integer and fraction places together set how many significant digits are asked for. With
// "#.##e-###", 3.125e-14 gives the digits "312" and a decimal exponent of -13; one integer place
// puts the mark after the 3 and lowers the exponent to -14.
std::string WriteScientific(const PatternLayout& layout, double value) {
    const int places = layout.integerPlaces + layout.fractionPlaces;
    const TDecimalDigits decimal =
        ToDecimalDigits(value, std::min(places, kMaxPrecision), kNoDecimalLimit);
    std::string out;
    if (decimal.IsNegative) {
        out += '-';
    }
    if (decimal.DigitText.empty()) {
        out += '0';  // zero writes its first place
        AppendExponent(out, layout, 0);
        return out;
    }
    for (int place = 0; place < places && place < static_cast<int>(decimal.DigitText.size());
         ++place) {
        // The mark is written only when a digit follows it, so 4e-14 comes out as "4e-14" with no
        // mark left hanging.
        if (place == layout.integerPlaces) {
            out += DecimalMark;
        }
        out += decimal.DigitText[static_cast<std::size_t>(place)];
    }
    AppendExponent(out, layout, decimal.DecimalExponent - layout.integerPlaces);
    return out;
}

std::string GroupedInteger(const std::string& digits, bool grouping) {
    if (!grouping) {
        return digits;
    }
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A mark goes in where the digits still to come are a multiple of three: in "1234567"
        // before the 2 and the 5. The test on i keeps "123" from starting with one.
        if (i != 0 && (digits.size() - i) % 3 == 0) {
            out += ThousandsMark;
        }
        out += digits[i];
    }
    return out;
}

std::string WriteFixed(const PatternLayout& layout, double value) {
    const TDecimalDigits decimal = ToDecimalDigits(value, kMaxPrecision, layout.fractionPlaces);
    // DecimalExponent counts integer digits, so 10^18, with 19 of them, is the first power of ten
    // to take this way out.
    if (decimal.DecimalExponent > kMaxPrecision) {
        return FormatNumber(value);
    }
    std::string integerDigits = "0";
    std::string fractionDigits;
    const std::string& digits = decimal.DigitText;
    if (!digits.empty()) {
        const int exponent = decimal.DecimalExponent;
        if (exponent >= 1) {
            const auto count = static_cast<std::size_t>(exponent);
            integerDigits = digits.substr(0, count);
            // substr stops at the end of the digits, and the zeros make up the rest: "12" with
            // exponent 4 becomes "1200".
            integerDigits.append(count - integerDigits.size(), '0');
            if (digits.size() > count) {
                fractionDigits = digits.substr(count);
            }
        } else {
            // The exponent is zero or negative here: "5" with exponent -2 becomes the fraction
            // "005" behind the preset integer 0.
            fractionDigits = std::string(static_cast<std::size_t>(-exponent), '0') + digits;
        }
    }
    std::string out;
    if (decimal.IsNegative) {
        out += '-';
    }
    out += GroupedInteger(integerDigits, layout.grouping);
    if (!fractionDigits.empty()) {
        out += DecimalMark;
        out += fractionDigits;
    }
    return out;
}

}  // namespace

std::string FormatFloatPattern(std::string_view pattern, double value) {
    if (std::isnan(value) || std::isinf(value)) {
        return FormatNumber(value);
    }
    const PatternLayout layout = ReadPattern(pattern);
    return layout.scientific ? WriteScientific(layout, value) : WriteFixed(layout, value);
}

}  // namespace scv
