// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace scv {

// Writes `contents` to the file `path`, whole or not at all: into a temporary file in the same
// folder, flushed to the disk and checked at every step, then renamed into place. A failure
// (a full disk, a folder that takes no files) throws Exception
//   "'<path>' に保存できません: <reason>"
// with the system's own reason, and leaves the old file as it was and no temporary file.
//
// Over an existing file, the new one keeps its owner, group and mode; where that cannot be
// done (the user may not give a file to another), nothing is written and the reason says so.
// A symbolic link is saved through only when both the link and the folder it is in belong to
// the user: in a shared folder another user's link could otherwise lead the save to a file of
// the user's elsewhere, which the system's own protection (fs.protected_symlinks) refuses to a
// shell's redirect.
void SaveFileAtomically(const QString& path, const QByteArray& contents);

}  // namespace scv
