// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace scv {

// What the xls program may spend on one workbook. A legacy workbook holds at most 65,536 rows
// of 256 columns, which FreeXL reads in well under a second: these bounds are for a file that
// makes it loop or grow, so that it ends as a sentence and never as a machine out of memory.
inline constexpr int kXlsCpuSeconds = 20;   // the program's own limit (SIGXCPU)
inline constexpr int kXlsWaitSeconds = 30;  // the caller's wait, from start to end mark
// Address space beside twice the workbook's bytes (FreeXL holds its sheets' cells and
// strings); not set in a sanitizer's build, whose shadow memory is reserved up front.
inline constexpr std::size_t kXlsAddressSpace = std::size_t{2} << 30;

}  // namespace scv
