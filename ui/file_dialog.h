// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace scv {

// What every file dialog of the program shares.

// Qt's own dialog, drawn the same on every desktop, starting in the folder last used during
// this run. It tells the kinds of files by their names only: Qt's default sniffs each file's
// first bytes for its type, and in a folder like /proc that read can wait for ever
// (/proc/kmsg), freezing the window.
void PrepareFileDialog(QFileDialog& dialog);

// A file dialog of the program, prepared as above, that takes what its name field says. Qt's
// own takes what its list has selected first, and as a path is typed it selects each folder on
// the way (/tmp, then /tmp/run), letting go of the last one, and leaving the field alone, only
// while the field has the keyboard. When the list of completions held the keyboard long enough
// for the window to lose it (a busy machine, a folder of many names), a folder of the path
// stayed selected and its names were written into the field, and Enter went into that folder
// instead of opening the file typed. Here typing selects nothing, and a name in the field is
// what opens; files picked in the list are named in the field as they are picked.
QFileDialog* NewFileDialog(QWidget& parent, const QString& title);

// The folder the program's file dialogs start in: the one of the last file opened or saved
// during this run, the home folder at first. Nothing is stored. A folder is remembered only
// once a file has been read from it or written into it: a failed save leaves it as it was.
QString LastUsedFolder();
void RememberFolderOf(const QString& file);

}  // namespace scv
