#pragma once

#include <string>
#include <string_view>

namespace scv {

// Writes `value` by a single-section number pattern of the kind axis labels use:
//   "#" and "0" are digit places, the first "." ends the integer places, a "," anywhere turns
//   on grouping by ThousandsMark; "E" or "e" followed by "+" or "-" selects scientific
//   notation, and the "0" and "#" places after that sign belong to the exponent ("0" places
//   give its minimum number of digits).
// "#.##e-###" writes 3.5e-14 as "3.5e-14"; "#,##0.###" writes 1234.5 as "1,234.5". Values of
// 1e18 and more in a fixed pattern, infinities and NaN are written by FormatNumber.
std::string FormatFloatPattern(std::string_view pattern, double value);

}  // namespace scv
