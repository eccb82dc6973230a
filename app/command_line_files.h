// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace scv {

class TMeasurementAnalysis;

// The measurement files named on the command line (`schottky-cv FILE…`, as a file manager
// starts it): every argument after the program's name that Qt did not take as its own,
// opened once the window is shown, as the dialog would open them. "--" ends the options; an
// argument beginning with "-" before it is no file.
QStringList FilesOfArguments(const QStringList& arguments);
void OpenFilesOfCommandLine(TMeasurementAnalysis& analysis, const QStringList& arguments);

}  // namespace scv
