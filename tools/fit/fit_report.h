// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "model/report/report.h"

namespace scv {

// --report: the report drawn and saved by schottky-cv-report, the small program beside this
// one (a build tree) or in its libexec folder (an installed one), found from this program's
// own file, never from PATH. The report goes to it as JSON on its standard input; this program
// never loads Qt. Throws Exception where it cannot be found or run; where it fails, it has said
// why on standard error and this throws EReportFailed.
class EReportFailed {};
void WriteReport(const std::string& path, const TReport& report);

}  // namespace scv
