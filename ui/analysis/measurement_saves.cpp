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
#include "ui/analysis/measurement_dialogs.h"
#include "ui/analysis/saved_analysis.h"
#include "ui/background_work.h"
#include "ui/export/save_dialogs.h"
#include "ui/export/save_file.h"

namespace scv {
namespace {

// The files a save must not replace: the measurements the analysis was made of.
QStringList InputsOf(const TAnalysisState& state) {
    QStringList inputs;
    for (const TMeasurementTable& table : *state.tables) {
        inputs << QFile::decodeName(table.fileName.c_str());
    }
    return inputs;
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
                       // The hashes were taken when the files were read: nothing is read again.
                       SaveFileAtomically(
                           path,
                           QByteArray::fromStdString(AnalysisJson(*state_, SavedFilesOf(*state_))),
                           InputsOf(*state_));
                   });
}

void TMeasurementAnalysis::SaveMeasured() {
    if (state_ == nullptr) {
        return;
    }
    ChooseDataTarget(
        form_, QStringLiteral("schottky-cv-measured.csv"),
        [state = state_](const TDataTarget& target) {
            const TDataTable table = MeasuredTable(*state);
            SaveFileAtomically(
                target.path,
                QByteArray::fromStdString(target.format == TDataFormat::Csv ? TableCsv(table)
                                                                            : TableTsv(table, '.')),
                InputsOf(*state));
        });
}

void TMeasurementAnalysis::SaveReport() {
    if (state_ == nullptr) {
        return;
    }
    ChooseReportTitle(form_, ProposedReportTitle(*state_), [this](const TReportTitle& title) {
        ChooseSavePath(
            form_, QStringLiteral("レポートを保存"), kPdfFilter,
            QStringLiteral("schottky-cv-report.pdf"), [this, title](const QString& path) {
                if (state_ == nullptr) {
                    return;
                }
                SaveFileAtomically(path, AnalysisReportPdf(*state_, SavedFilesOf(*state_), title),
                                   InputsOf(*state_));
            });
    });
}

}  // namespace scv
