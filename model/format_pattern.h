// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace scv {

// Writes `value` by a single-section number pattern of the kind axis labels use:
//   "#" and "0" are digit places, the first "." ends the integer places, a "," anywhere turns
//   on grouping by ThousandsMark; "E" or "e" followed by "+" or "-" selects scientific
//   notation, and the "0" and "#" places after that sign belong to the exponent ("0" places
//   give its minimum number of digits).
// Values of 1e18 and more in a fixed pattern, infinities and NaN are written by FormatNumber.
// For example, with "." and "," as the marks:
//   "#.##e-###"  3.5e-14 gives "3.5e-14", 3.125e-14 gives "3.12e-14" (three digit places
//                before the exponent), 4e-14 gives "4e-14", 0 gives "0e0"
//   "#,##0.###"  1234.5 gives "1,234.5", 12.3456 gives "12.346", 8e25 gives "8E25"
std::string FormatFloatPattern(std::string_view pattern, double value);

}  // namespace scv
