// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QFileDialog;

namespace scv {

// What every file dialog of the program shares.

// Qt's own dialog, drawn the same on every desktop, starting in the folder last used during
// this run. It tells the kinds of files by their names only: Qt's default sniffs each file's
// first bytes for its type, and in a folder like /proc that read can wait for ever
// (/proc/kmsg), freezing the window.
void PrepareFileDialog(QFileDialog& dialog);

// The folder the program's file dialogs start in: the one of the last file opened or saved
// during this run, the home folder at first. Nothing is stored. A folder is remembered only
// once a file has been read from it or written into it: a failed save leaves it as it was.
QString LastUsedFolder();
void RememberFolderOf(const QString& file);

}  // namespace scv
