// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace scv {

// The full path of the running program's file, or an empty text when it cannot be read.
std::string ProgramFilePath();

// The file name part of `path`, extension and case kept: the caption of the math-error box.
std::string ProgramFileName(std::string_view path);

// The folder part of `path`, without the final "/"; empty when `path` names no folder.
std::string ProgramFolder(std::string_view path);

// The application's title: the file name cut before its first full stop, every character
// after the first in lower case ("SAMPLE.EXE" gives "Sample", "cv.plot.exe" gives "cv").
std::string ApplicationTitle(std::string_view path);

}  // namespace scv
