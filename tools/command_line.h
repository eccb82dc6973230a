#pragma once

#include <string>

namespace scv {

// How the command-line programs report: every message starts with the program's name, and
// the exit status says what went wrong.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // an input or computation error
inline constexpr int kExitUsage = 2;    // wrong usage

// "<program>: <message>" and a pointer to --help on standard error; returns kExitUsage.
int UsageError(const char* program, const std::string& message);

// "<program>: <message>" on standard error, with the error box's closing full stop, after
// whatever was printed so far; returns kExitFailure.
int Failure(const char* program, const std::string& message);

// Reports each math error on standard error, in order with the lines printed so far.
void ReportMathErrorsOnStandardError();

}  // namespace scv
