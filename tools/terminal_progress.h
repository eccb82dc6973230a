// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace scv {

// How far a long run has come, as one line on standard error that updates in place, only where
// standard error is a terminal (a log or a pipe gets nothing of it), at most ten times a second;
// the line is cleared before anything else is printed and when the run ends. Where the results
// are streamed to standard output as they come (`streamed`) and that is the same terminal, no
// line is shown: it would stand among the rows.
//   "schottky-cv-fit: 読み込み 3200 / 10000 ファイル"
class TTerminalProgress {
public:
    explicit TTerminalProgress(const char* program, bool streamed = false);
    ~TTerminalProgress();
    TTerminalProgress(const TTerminalProgress&) = delete;
    TTerminalProgress& operator=(const TTerminalProgress&) = delete;

    // `what` of `done` out of `count` ("読み込み", "ファイル").
    void Show(const char* what, std::size_t done, std::size_t count, const char* unit);
    void Clear();

private:
    const char* program_;
    bool terminal_ = false;
    bool shown_ = false;
    std::chrono::steady_clock::time_point last_{};
};

}  // namespace scv
