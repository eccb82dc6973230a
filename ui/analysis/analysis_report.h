// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <vector>

#include "model/report/report.h"

namespace scv {

struct TAnalysisState;
struct TSavedFile;

// The report of the analysis shown, as the command line's --report draws it (ReportOf, then
// ReportPdf): the same pages for the same analysis, its remedies named by the window's
// controls. `files` are the state's files with the hashes taken when they were read.
QByteArray AnalysisReportPdf(const TAnalysisState& state, const std::vector<TSavedFile>& files,
                             const TReportTitle& title);

// What a report of `state` proposes to name: the sample its file's header states.
TReportTitle ProposedReportTitle(const TAnalysisState& state);

}  // namespace scv
