// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "model/report/report.h"

namespace scv {

// A report as JSON, for the program that draws it: the command line never loads Qt, and hands
// its report to schottky-cv-report on that program's standard input. Read back field by field;
// what is not a report is refused with one sentence.
inline constexpr std::size_t kLargestReportJson = 256 << 20;  // 256 MiB

std::string ReportJson(const TReport& report);

// Throws Exception "レポートの内容を読めません: …" for what is no report of this program.
TReport ReadReportJson(std::string_view json);

}  // namespace scv
