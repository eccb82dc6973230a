// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace scv {

// Writes `contents` to the file `path`, whole or not at all: into a temporary file in the same
// folder, flushed to the disk and checked at every step, then renamed into place. A failure
// (a full disk, a folder that takes no files) throws Exception
//   "'<path>' に保存できません: <reason>"
// with the system's own reason, and leaves the old file as it was and no temporary file.
//
// Over an existing file, the new one keeps its owner, group and mode; where that cannot be
// done (the user may not give a file to another), nothing is written and the reason says so.
// Anything but a regular file (a FIFO, a device, a folder) is refused by its kind, without
// opening it, and so is the file of any of `inputs` (a report saved onto the measurement it was
// made of). Links on the path are resolved one hop at a time, each checked before it is
// followed: the file's own name (at every hop) is saved through only when both the link and the
// folder it is in belong to the user, and any other link as the system's own protection
// (fs.protected_symlinks) would follow it. In a shared folder another user's link could
// otherwise lead the save to a file of the user's elsewhere, even behind a link of the user's.
void SaveFileAtomically(const std::string& path, std::string_view contents,
                        const std::vector<std::string>& inputs = {});

}  // namespace scv
