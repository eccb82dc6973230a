// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace scv {

// Where the xls program is, for the code running now: the program that reads a legacy
// workbook with FreeXL in a process of its own, so that a damaged file takes down that process
// and not the window, the command line or Python.
//
// It is decided by the file this code was loaded from (an executable, or the Python module):
// one that lies in the build tree this code was built in uses that build's program, and only
// it; one that does not is an installed one and uses the program installed beside it, in
// libexec/schottky-cv under its prefix (from bin/ for the programs, from the module's folder
// for the module). So a build never runs an installed copy, nor an installed program a build's.
// SCV_XLS_PROGRAM in the environment, where it is set, names the program instead.
struct TXlsProgramPlaces {
    std::string buildTree;     // the build tree's real path
    std::string inBuildTree;   // the program there
    std::string fromPrograms;  // from an installed executable's folder to the program's
    std::string fromModule;    // from the installed module's folder to the program's
};

// The program for code loaded from `image` (a real path), an executable where `isExecutable`,
// else a shared object.
//   "/usr/bin/schottky-cv-fit", true, {…, fromPrograms "../libexec/schottky-cv"}
//   → "/usr/libexec/schottky-cv/schottky-cv-xls"
std::string XlsProgramFor(const std::string& image, bool isExecutable,
                          const TXlsProgramPlaces& places);

// The program for the code running now, by the rule above; empty where the file this code was
// loaded from cannot be told.
std::string XlsProgram();

// The name the program is installed under.
inline constexpr const char* kXlsProgramName = "schottky-cv-xls";

}  // namespace scv
