// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/analysis/saved_analysis.h"

#include <QFile>
#include <QFileInfo>

namespace scv {

// Recognises an analysis file by its last suffix in any letter case, and pairs each of a state's
// measurement files with its stored hash.
bool IsAnalysisFile(const QString& path) {
    return QFileInfo(path).suffix().compare(kAnalysisSuffix, Qt::CaseInsensitive) == 0;
}

std::vector<TSavedFile> SavedFilesOf(const TAnalysisState& state) {
    std::vector<TSavedFile> files;
    for (const TMeasurementTable& table : *state.tables) {
        // A relative name is resolved against the current directory.
        const QString file =
            QFileInfo(QFile::decodeName(table.fileName.c_str())).absoluteFilePath();
        files.push_back({QFile::encodeName(file).toStdString(), table.sha256});
    }
    return files;
}

}  // namespace scv
