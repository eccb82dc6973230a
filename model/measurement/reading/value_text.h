// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace scv {

// A result and its standard error as a reader wants them: the error rounded to two
// significant digits and the value to the same decimal place, with DecimalMark, in fixed
// notation for values from 0.001 to 999999 and with one shared exponent otherwise:
//   FormatWithError(0.447974403964053, 0.00551856554120443)  gives "0.4480 ± 0.0055"
//   FormatWithError(1.74044809165826e22, 9.69557431840655e19) gives "(1.7404 ± 0.0097)E22"
// An error that is zero or not finite leaves the value in the general format.
std::string FormatWithError(double value, double error);

// A value without an error, to `digits` significant digits, in the same notations:
// FormatValue(2.50512e12, 4) gives "2.505E12", FormatValue(0.84417, 3) "0.844".
std::string FormatValue(double value, int digits);

}  // namespace scv
