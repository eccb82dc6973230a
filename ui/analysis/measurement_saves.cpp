// SPDX-License-Identifier: GPL-3.0-or-later
// What leaves the analysis shown: the analysis itself (to open again), the measured points and
// the report; each asked where, written off the GUI thread where it reads files, and saved whole
// or not at all.
#include <QFile>
#include <QFileInfo>

#include "model/data_table.h"
#include "ui/Unit1.h"
#include "ui/analysis/analysis_report.h"
#include "ui/analysis/measurement_analysis.h"
#include "ui/analysis/saved_analysis.h"
#include "ui/background_work.h"
#include "ui/export/save_dialogs.h"
#include "ui/export/save_file.h"

namespace scv {
namespace {

// The files of `state` with their hashes, read off the GUI thread: they may be 50 MB each.
std::vector<TSavedFile> HashedFiles(const TAnalysisState& state) {
    std::vector<TSavedFile> files;
    for (const TMeasurementTable& table : *state.tables) {
        const QString file =
            QFileInfo(QFile::decodeName(table.fileName.c_str())).absoluteFilePath();
        files.push_back({file, FileHash(file)});
    }
    return files;
}

}  // namespace

void TMeasurementAnalysis::SaveAnalysis() {
    if (state_ == nullptr) {
        return;
    }
    ChooseSavePath(form_, QStringLiteral("解析を保存"), kAnalysisFilter,
                   QStringLiteral("schottky-cv.") + kAnalysisSuffix, [this](const QString& path) {
                       if (state_ == nullptr) {
                           return;
                       }
                       work_->Start(
                           [state = state_, path](TWorkProgress&) -> TDelivery {
                               const QByteArray json = AnalysisJson(*state, HashedFiles(*state));
                               return [path, json] { SaveFileAtomically(path, json); };
                           },
                           QStringLiteral("解析を保存しています…"));
                   });
}

void TMeasurementAnalysis::SaveMeasured() {
    if (state_ == nullptr) {
        return;
    }
    ChooseDataTarget(form_, QStringLiteral("schottky-cv-measured.csv"),
                     [state = state_](const TDataTarget& target) {
                         const TDataTable table = MeasuredTable(*state);
                         SaveFileAtomically(target.path, QByteArray::fromStdString(
                                                             target.format == TDataFormat::Csv
                                                                 ? TableCsv(table)
                                                                 : TableTsv(table, '.')));
                     });
}

void TMeasurementAnalysis::SaveReport() {
    if (state_ == nullptr) {
        return;
    }
    ChooseSavePath(form_, QStringLiteral("レポートを保存"), kPdfFilter,
                   QStringLiteral("schottky-cv-report.pdf"), [this](const QString& path) {
                       if (state_ == nullptr) {
                           return;
                       }
                       work_->Start(
                           [this, state = state_, path](TWorkProgress&) -> TDelivery {
                               const std::vector<TSavedFile> files = HashedFiles(*state);
                               // The charts and the panel are drawn on the GUI thread.
                               return [this, state, path, files] {
                                   SaveFileAtomically(
                                       path, AnalysisReportPdf(form_, Panel(), *state, files));
                               };
                           },
                           QStringLiteral("レポートを作っています…"));
                   });
}

}  // namespace scv
