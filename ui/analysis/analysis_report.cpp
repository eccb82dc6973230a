// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/analysis/analysis_report.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "model/measurement/analysis/analysis_state.h"
#include "model/measurement/analysis/saved_analysis.h"
#include "model/report/report_of.h"
#include "ui/analysis/control_wording.h"
#include "ui/report/report_pdf.h"

namespace scv {

// Gathers the analysis on display, the files' paths and hashes, the title and the time into one
// report source, which ReportOf turns into a report and ReportPdf into the bytes of a PDF. The
// source points into the state for its tables and sweeps, so the state must stay alive until the
// call returns.
QByteArray AnalysisReportPdf(const TAnalysisState& state, const std::vector<TSavedFile>& files,
                             const TReportTitle& title) {
    TReportSource source;
    source.tables = state.tables.get();
    source.runs = &state.sweeps;
    source.active = state.active;
    source.keys = state.keys;
    source.settings = state.settings;
    source.carrierSource = state.carrierSource;
    source.deviceSource = state.deviceSource;
    for (const TSavedFile& file : files) {
        source.files.push_back({file.path, file.sha256, {}});
    }
    source.workingFolder = QFile::encodeName(QDir::currentPath()).toStdString();
    // A plain local time is written in ISO form without its offset; fixing the offset first gives
    // 09:30:00+09:00 rather than 09:30:00.
    const std::string date = QDateTime::currentDateTime()
                                 .toOffsetFromUtc(QDateTime::currentDateTime().offsetFromUtc())
                                 .toString(Qt::ISODate)
                                 .toStdString();
    return ReportPdf(
        ReportOf(source, title, ControlWording, date, std::string("schottky-cv ") + SCV_VERSION));
}

TReportTitle ProposedReportTitle(const TAnalysisState& state) {
    return {state.tables->at(state.Active().source.table).header.sample, {}, {}};
}

}  // namespace scv
