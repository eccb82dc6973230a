#pragma once

#include <string>

namespace scv {

// The general format with 15 significant digits: fixed notation from 0.0001 up to 10^15,
// otherwise one digit, DecimalMark, the rest and "E" with the exponent ("1E-5", "7.8125E26").
// No thousands mark, no trailing zeros. "NAN", "INF" and "-INF" for the special values.
std::string FormatNumber(double value);

}  // namespace scv
