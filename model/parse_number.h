// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace scv {

// Reads a decimal number: optional spaces, one optional sign, digits with an optional
// DecimalMark and fraction, an optional exponent ("E" or "e", optional sign, digits), optional
// spaces, nothing else. The value is accumulated digit by digit in the extended format and
// scaled by ScaleByPowerOfTen before its one rounding to double.
// Throws EConvertError ("'<text>' は浮動小数点数ではありません", the text quoted by Quoted, so a
// long one is cut) for anything else or for a value beyond the extended range, and EOverflow
// for a number too large for a double.
double ParseNumber(std::string_view text);

}  // namespace scv
