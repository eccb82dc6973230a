// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line_files.h"

#include <QTimer>

#include "ui/analysis/measurement_analysis.h"
#include "ui/guard.h"

namespace scv {

QStringList FilesOfArguments(const QStringList& arguments) {
    QStringList files;
    bool options = true;
    for (qsizetype k = 1; k < arguments.size(); ++k) {
        const QString& argument = arguments[k];
        if (options && argument == QStringLiteral("--")) {
            options = false;
        } else if (!options || !argument.startsWith('-')) {
            files << argument;
        }
    }
    return files;
}

void OpenFilesOfCommandLine(TMeasurementAnalysis& analysis, const QStringList& arguments) {
    const QStringList files = FilesOfArguments(arguments);
    if (files.isEmpty()) {
        return;
    }
    // After the window's first show, from the event loop: a file that cannot be read shows its
    // box over the window, not before it.
    QTimer::singleShot(0, &analysis,
                       [&analysis, files] { Guarded([&] { analysis.OpenFiles(files); }); });
}

}  // namespace scv
