// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <limits>

namespace scv {

// The arithmetic of this program is the x87 extended format, read and set through the x87 and
// SSE status and control registers: it builds for x86 processors only.
#if defined(__x86_64__) || defined(__i386__)
inline constexpr bool kTargetIsX86 = true;
#else
inline constexpr bool kTargetIsX86 = false;
#endif
static_assert(kTargetIsX86,
              "schottky-cv computes with the x87 floating-point unit: build it for x86");
static_assert(std::numeric_limits<long double>::digits == 64,
              "schottky-cv needs long double to be the x87 extended format (64-bit significand)");

// The arithmetic setting every computation of the program runs in, as an x87 control word:
// invalid operations, zero divides and overflows are faults; denormal operands, underflows
// and inexact results are silent; 64-bit significand; round to nearest, ties to even.
inline constexpr std::uint16_t DefaultFpuControlWord = 0x1332;

// Loads the arithmetic setting and clears every pending exception flag. The processor's own
// traps stay masked: faults are read from the status flags by RaiseOnFpuFault, so that a
// fault becomes an ordinary C++ exception at a known point instead of a signal.
void EstablishFpuEnvironment();

// Clears the exception flags only.
void ClearFpuFlags();

// If an invalid operation, a zero divide or an overflow has been flagged since the flags were
// last cleared, re-establishes the arithmetic setting and throws EInvalidOp, EZeroDivide or
// EOverflow (checked in that order). Otherwise does nothing.
void RaiseOnFpuFault();

// Returns `value` after forcing it to be computed and stored at this point of the program.
// The compiler does not know that floating-point operations write the status flags, so
// without this it may move the operation past the RaiseOnFpuFault that should see its fault.
template <class T>
[[nodiscard]] inline T Settled(T value) {
    asm volatile("" : "+m"(value) : : "memory");
    return value;
}

}  // namespace scv
