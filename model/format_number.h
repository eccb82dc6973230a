// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace scv {

// The general format with 15 significant digits: fixed notation from 0.0001 up to 10^15,
// otherwise one digit, DecimalMark, the rest and "E" with the exponent ("1E-5", "7.8125E26").
// No thousands mark, no trailing zeros. "NAN", "INF" and "-INF" for the special values.
std::string FormatNumber(double value);

// The same general format with `precision` (1 to 18) significant digits: a short figure for a
// message, FormatSignificant(0.97912, 3) is "0.979".
std::string FormatSignificant(double value, int precision);

}  // namespace scv
