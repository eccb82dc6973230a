// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/terminal_progress.h"

#include <unistd.h>

#include <cstdio>

namespace scv {

// Redraws one line on standard error by returning to its start and erasing the rest; shown_
// records whether a line stands there, so Clear writes nothing when there is none.
TTerminalProgress::TTerminalProgress(const char* program, bool streamed)
    : program_(program),
      terminal_(::isatty(STDERR_FILENO) == 1 && !(streamed && ::isatty(STDOUT_FILENO) == 1)) {}

TTerminalProgress::~TTerminalProgress() {
    Clear();
}

void TTerminalProgress::Show(const char* what, std::size_t done, std::size_t count,
                             const char* unit) {
    if (!terminal_) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // The first line and the final one, done = count, escape the limit; 50 of 100 arriving 40 ms
    // after a redraw is dropped.
    if (shown_ && done < count && now - last_ < std::chrono::milliseconds(100)) {
        return;
    }
    last_ = now;
    std::fprintf(stderr, "\r%s: %s %zu / %zu %s\033[K", program_, what, done, count, unit);
    std::fflush(stderr);
    shown_ = true;
}

void TTerminalProgress::Clear() {
    if (shown_) {
        std::fprintf(stderr, "\r\033[K");
        std::fflush(stderr);
        shown_ = false;
    }
}

}  // namespace scv
