// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "model/measurement/reading/formats/workbook.h"

namespace scv {

// The program that reads a legacy workbook, and how long it is waited for.
struct TXlsChild {
    std::vector<std::string> command;  // the program's path, then its arguments
    std::chrono::milliseconds wait;    // from its start to its stream's end
};

// The workbook `bytes` hold, read by `child` in a process of its own: started with
// posix_spawn (the callers have threads: no fork without exec), the bytes its standard input as
// an anonymous file in memory, its cells read back from a pipe as a cells stream
// (cells_stream.h), checked and bounded as they come. The stream's end mark decides, never the
// process's status alone (a host that ignores SIGCHLD has none to give); the process is killed
// and reaped when the stream has ended, however it ended. A signal, a program that ends half
// way, a broken stream, a wait beyond `wait`, or a program that cannot be started is one
// sentence naming the file:
//   "'m.xls': ブック（xls）として読めません: 読み取りのプログラムがシグナル SIGSEGV で止まりました"
TWorkbook ReadXlsInChild(std::string_view bytes, const std::string& fileName,
                         const TXlsChild& child);

}  // namespace scv
