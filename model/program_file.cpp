// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/program_file.h"

#include <unistd.h>

#include <algorithm>
#include <climits>

namespace scv {

// Finds the running program's file through the /proc/self/exe link, and cuts a path into folder,
// file name and title purely as text. ApplicationTitle starts from what ProgramFileName returns.
std::string ProgramFilePath() {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length <= 0) {
        return {};
    }
    // readlink writes no terminating zero, so the length must bound the text.
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::string ProgramFileName(std::string_view path) {
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ProgramFolder(std::string_view path) {
    const auto slash = path.rfind('/');
    // "/cv" gives an empty text too, its slash being at 0.
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

namespace {

// Length in bytes of the UTF-8 character that starts with `lead`.
std::size_t Utf8Length(unsigned char lead) {
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

}  // namespace

std::string ApplicationTitle(std::string_view path) {
    std::string title = ProgramFileName(path);
    // A name such as ".cv" leaves nothing, hence the empty check before title[0] is read.
    if (const auto dot = title.find('.'); dot != std::string::npos) {
        title.erase(dot);
    }
    if (title.empty()) {
        return title;
    }
    // Starts past the whole first character; min keeps a cut-off sequence within the title.
    for (std::size_t i = std::min(Utf8Length(static_cast<unsigned char>(title[0])), title.size());
         i < title.size(); ++i) {
        if (title[i] >= 'A' && title[i] <= 'Z') {
            title[i] = static_cast<char>(title[i] - 'A' + 'a');
        }
    }
    return title;
}

}  // namespace scv
