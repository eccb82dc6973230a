// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/value_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "model/format_number.h"
#include "model/numeric_settings.h"

namespace scv {
namespace {

constexpr int kLowestFixedExponent = -3;
constexpr int kHighestFixedExponent = 5;

constexpr int kMostSignificantDigits = 17;  // what a double holds, and more than it means

// `value` with `decimals` digits after the mark, whatever the C locale says.
std::string Fixed(long double value, int decimals) {
    // A number too long for the buffer makes to_chars report an error, and the general format is
    // used instead.
    char buffer[128];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::fixed, std::max(decimals, 0));
    if (result.ec != std::errc()) {
        return FormatNumber(static_cast<double>(value));
    }
    std::string text(buffer, result.ptr);
    // A value such as -0.004 at two decimals comes out with no digit but 0, and then its sign is
    // dropped.
    if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1);  // no "-0.00"
    }
    std::replace(text.begin(), text.end(), '.', DecimalMark);
    return text;
}

// The value must be finite and not zero, since log10(0) is minus infinity and has no int. The
// floor makes 0.0055 give -3, not -2.
int DecimalExponent(long double value) {
    return static_cast<int>(std::floor(std::log10(std::fabs(value))));
}

}  // namespace

std::string FormatWithError(double value, double error) {
    if (!std::isfinite(value) || !std::isfinite(error) || !(error > 0)) {
        return FormatNumber(value) + " ± " + FormatNumber(error);
    }
    // The error's two significant digits decide the last place shown.
    int errorExponent = DecimalExponent(error);
    // For 9.96 the exponent is 0 and 9.96 / 0.1 rounds to 100, three digits; raising the exponent
    // to 1 makes the last place the units, so the error shows as 10.
    if (std::roundl(error / std::pow(10.0L, errorExponent - 1)) >= 100) {
        ++errorExponent;  // 9.96 rounds to 10
    }
    const int valueExponent = value != 0 ? DecimalExponent(value) : errorExponent;
    // With 0.447974 and 0.0055186 the exponents are -1 and -3, so the shared one is -1, the last
    // place is -4 and both numbers get four decimals.
    const int shared = std::max(valueExponent, errorExponent);
    // An error far below the value's own precision shows as 0 in the value's last digit.
    const int lastPlace = std::max(errorExponent - 1, shared - kMostSignificantDigits + 1);
    const long double placeUnit = std::pow(10.0L, lastPlace);
    const long double roundedValue = std::roundl(value / placeUnit) * placeUnit;
    const long double roundedError = std::roundl(error / placeUnit) * placeUnit;
    if (shared >= kLowestFixedExponent && shared <= kHighestFixedExponent) {
        // For an error of 250 the last place is the tens, so -lastPlace is -1; Fixed takes that as
        // no decimals, and the rounding has already been done above.
        return Fixed(roundedValue, -lastPlace) + " ± " + Fixed(roundedError, -lastPlace);
    }
    const long double scale = std::pow(10.0L, shared);
    // For 1.74044809165826e22 with an error of 9.69557431840655e19, the shared exponent is 22 and
    // the last place 18, which leaves four decimals.
    const int decimals = shared - lastPlace;
    return "(" + Fixed(roundedValue / scale, decimals) + " ± " +
           Fixed(roundedError / scale, decimals) + ")E" + std::to_string(shared);
}

std::string FormatValue(double value, int digits) {
    if (!std::isfinite(value) || value == 0) {
        return FormatNumber(value);
    }
    int exponent = DecimalExponent(value);
    const long double placeUnit = std::pow(10.0L, exponent - digits + 1);
    const long double rounded = std::roundl(value / placeUnit) * placeUnit;
    exponent = DecimalExponent(rounded);  // 9.9996 rounds to 10
    // 0.84417 to three digits has exponent -1, so it needs 3 - 1 + 1 = 3 decimals.
    const int decimals = std::max(0, digits - 1 - exponent);
    if (exponent >= kLowestFixedExponent && exponent <= kHighestFixedExponent) {
        return Fixed(rounded, exponent >= digits - 1 ? 0 : decimals);
    }
    return Fixed(rounded / std::pow(10.0L, exponent), digits - 1) + "E" + std::to_string(exponent);
}

}  // namespace scv
