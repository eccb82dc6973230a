// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace scv {

class TAnalysisPanel;
class TForm1;
struct TAnalysisState;
struct TSavedFile;

// The report of an analysis as one A4 PDF: the files with their SHA-256 hashes, the program's
// version and the date; both charts of the main window as they stand (the measurement, the
// fit and the theory); the results with their standard errors, the constants and where each
// came from, and the warnings, as the panel shows them; for a series, its table and plots.
QByteArray AnalysisReportPdf(TForm1& form, TAnalysisPanel& panel, const TAnalysisState& state,
                             const std::vector<TSavedFile>& files);

}  // namespace scv
