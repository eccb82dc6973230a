// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>

namespace scv {

// Running out of memory, wherever it happens (reading a file, the sweeps analysed on every core,
// a report drawn), ends the work it happened in and is this one sentence in every front end:
// the command line's last line with exit status 1, the window's stop box, Python's MemoryError.
// The program goes on where it can: the window stays as it was.
inline constexpr const char* kOutOfMemoryMessage = "メモリが足りなくなったので中止しました";

// Whether `error` says that memory ran out: std::bad_alloc, or std::length_error, an array
// larger than any memory holds.
//   std::bad_alloc() → true;  std::vector<double>(SIZE_MAX) → true;  scv::Exception("…") → false
bool IsOutOfMemory(const std::exception& error) noexcept;

}  // namespace scv
