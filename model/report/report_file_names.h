// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace scv {

// The files of a report as its pages name them: the folder they are in, said once, and each
// file by its name within that folder, so that a page never repeats a long folder on every row
// nor wraps a path across its lines. The folder is the deepest that holds every file; a name
// that is not absolute is within `workingFolder` (the command line's; the window's names are
// absolute). Names are cleaned as written, as the window's own names are (QFileInfo): "." and
// doubled slashes dropped, ".." taken away with the name before it, so that both front ends
// name a file alike however it was typed.
//   /data/cv/a.csv, /data/cv/b.csv  → folder "/data/cv"; "a.csv", "b.csv"
//   /data/cv/a.csv, /data/iv/b.csv  → folder "/data"; "cv/a.csv", "iv/b.csv"
//   ./a.csv in /home/u              → folder "/home/u"; "a.csv"
//   ../shared/t/a.csv in /w/main    → folder "/w/shared/t"; "a.csv"
//   -                               → "標準入力" (no folder of its own)
// Control characters of a name are shown as their pictures (Printable).
class TReportFileNames {
public:
    TReportFileNames(const std::vector<std::string>& names, const std::string& workingFolder);

    // Empty where no file has one (standard input only).
    const std::string& Folder() const { return folder_; }
    // `name` within the folder; a name outside it (not among those given) whole.
    std::string Shown(const std::string& name) const;

private:
    std::vector<std::string> Parts(const std::string& name) const;

    std::string workingFolder_;
    std::vector<std::string> folderParts_;
    std::string folder_;
};

}  // namespace scv
