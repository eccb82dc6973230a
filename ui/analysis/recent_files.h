// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace scv {

// The measurement files opened last, newest first, at most kRecentFiles, kept between runs in
// the user's configuration folder (recent-files.ini under QStandardPaths' AppConfigLocation):
// the only thing the window keeps. A file opened again moves to the front.
inline constexpr qsizetype kRecentFiles = 10;

QStringList RecentFiles();
void RememberRecentFiles(const QStringList& paths);
void ForgetRecentFiles();

}  // namespace scv
