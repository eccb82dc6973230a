// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace scv {

// How the command-line programs report: every message starts with the program's name, and
// the exit status says what went wrong.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // an input or computation error
inline constexpr int kExitUsage = 2;    // wrong usage

// A message as a sentence on a terminal: one in Japanese ends in "。", one in English in "."
// (unless it ends in punctuation already), as the window's error box ends its messages.
std::string Sentence(const std::string& message);

// "<program>: <message>" and a pointer to --help on standard error; returns kExitUsage. A
// message in Japanese is ended as a sentence; an English one ("FILE is needed") is not.
int UsageError(const char* program, const std::string& message);

// "<program>: <message>" on standard error, ended as a sentence, after whatever was printed so
// far; returns kExitFailure.
int Failure(const char* program, const std::string& message);

// Ends a program that wrote its results to standard output: flushes it and, when anything of
// it was lost (a full disk, /dev/full, a closed output), says so on standard error and returns
// kExitFailure instead of `status`.
int FinishOutput(const char* program, int status);

// A note on standard error that does not stop the program: "<program>: <message>", after what
// was printed so far.
void Note(const char* program, const std::string& message);

// Sets up what every command-line program computes in: the arithmetic setting, the default
// math-error handler with its reports on standard error (in order with the lines printed so
// far), and the number marks of the user's locale.
void StartCommandLineProgram();

// Prints `help` or "<program> <version>" when asked for; returns the exit status then.
std::optional<int> AnswerHelpOrVersion(const char* program, const char* help, bool helpAsked,
                                       bool versionAsked);

}  // namespace scv
