// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/report/report_file_names.h"

#include <algorithm>
#include <optional>

#include "model/quoted_text.h"

namespace scv {
namespace {

// Finds the deepest folder that a list of files shares and shows each file relative to it. The
// constructor splits every name with Parts, drops the file's own name and shortens the common
// prefix; Shown splits a name the same way and strips that prefix. Both work on the text of the
// paths alone, without asking the file system, so symbolic links are not resolved.
constexpr const char* kStandardInput = "-";

// Parts joined by "/"; a first part "/" is the root.
std::string Joined(std::vector<std::string>::const_iterator from,
                   std::vector<std::string>::const_iterator to) {
    std::string path;
    for (auto part = from; part != to; ++part) {
        path += (path.empty() || path == "/" ? "" : "/") + *part;
    }
    return path;
}

}  // namespace

// With the working folder "/a/b", the name "../c/./d.csv" becomes "/", "a", "c", "d.csv".
std::vector<std::string> TReportFileNames::Parts(const std::string& name) const {
    const std::string path =
        name.starts_with('/') || workingFolder_.empty() ? name : workingFolder_ + "/" + name;
    std::vector<std::string> parts;
    if (path.starts_with('/')) {
        parts.emplace_back("/");
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, slash - start);
        if (part == "..") {
            if (parts.empty() || parts.back() == "..") {
                parts.push_back(part);  // above a relative name's folder: kept
            } else if (parts.back() != "/") {
                parts.pop_back();  // the root's parent is the root
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    return parts;
}

TReportFileNames::TReportFileNames(const std::vector<std::string>& names,
                                   const std::string& workingFolder)
    : workingFolder_(workingFolder) {
    std::optional<std::vector<std::string>> common;
    for (const std::string& name : names) {
        if (name == kStandardInput) {
            continue;
        }
        std::vector<std::string> folder = Parts(name);
        if (!folder.empty()) {
            folder.pop_back();  // the file's own name
        }
        if (!common) {
            common = std::move(folder);
            continue;
        }
        // Whole parts are compared, not characters: "/a/b" and "/a/bc" share only "/a". The match
        // ends with the shorter list, so the prefix can only shrink.
        const auto shared = std::ranges::mismatch(*common, folder);
        common->erase(shared.in1, common->end());
    }
    // Without names, or with standard input alone, there is no common folder to store.
    if (common) {
        folderParts_ = std::move(*common);
        // folderParts_ keeps the raw parts for the comparison in Shown; only the text to display
        // goes through Printable.
        folder_ = Printable(Joined(folderParts_.begin(), folderParts_.end()));
    }
}

std::string TReportFileNames::Shown(const std::string& name) const {
    if (name == kStandardInput) {
        return "標準入力";
    }
    const std::vector<std::string> parts = Parts(name);
    // The size must be strictly greater, so that at least one part is left to show after the
    // prefix.
    const bool within = parts.size() > folderParts_.size() &&
                        std::equal(folderParts_.begin(), folderParts_.end(), parts.begin());
    if (!within) {
        return Printable(name);
    }
    return Printable(
        Joined(parts.begin() + static_cast<std::ptrdiff_t>(folderParts_.size()), parts.end()));
}

}  // namespace scv
