// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/analysis/recent_files.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace scv {
namespace {

// Keeps a list of file paths under one key of an ini file, which each call opens for itself.
// Remembering reads the list, moves the new paths to its front and writes it back, cut to
// kRecentFiles.
const QString kKey = QStringLiteral("files");

QSettings Store() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return QSettings(QDir(folder).filePath(QStringLiteral("recent-files.ini")),
                     QSettings::IniFormat);
}

}  // namespace

QStringList RecentFiles() {
    QStringList files = Store().value(kKey).toStringList();
    files.removeAll(QString());
    return files.mid(0, kRecentFiles);
}

void RememberRecentFiles(const QStringList& paths) {
    QStringList files = RecentFiles();
    // The first file of those opened together ends at the front, as the dialog listed them.
    for (auto path = paths.crbegin(); path != paths.crend(); ++path) {
        // Made absolute so that a file named relatively matches its earlier entry, which is
        // removed first: adding b to [a, b] gives [b, a].
        const QString absolute = QFileInfo(*path).absoluteFilePath();
        files.removeAll(absolute);
        files.prepend(absolute);
    }
    QSettings store = Store();
    store.setValue(kKey, files.mid(0, kRecentFiles));
}

void ForgetRecentFiles() {
    QSettings store = Store();
    store.remove(kKey);
}

}  // namespace scv
