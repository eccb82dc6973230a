// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the xls program that ends each way the real one might when a workbook makes
// FreeXL misbehave, so that the reader's side is tested on each:   fake_xls_program HOW
//   hang     starts a stream, then never ends it
//   linger   starts a stream, closes its output, and never ends
//   cut      starts a stream and exits with status 0 half way
//   abort    starts a stream and dies of SIGABRT
//   garbage  writes what is no stream
//   flood    writes one text cell again and again, without end
//   huge     declares a sheet larger than any workbook
//   echo     gives its standard input back as the one text cell of a sheet
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/measurement/reading/formats/xls/cells_stream.h"

namespace {

void Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            std::exit(3);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void Started(scv::TCellsStreamWriter& out) {
    out.Book(2);
    out.Sheet("Run1", 2, 2);
    out.Text(0, 0, "V");
    out.Number(1, 0, -1);
    Write(out.Take());
}

[[noreturn]] void Forever() {
    while (true) {
        pause();
    }
}

}  // namespace

int main(int argc, char** argv) {
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const std::string how = argc > 1 ? argv[1] : "";
    scv::TCellsStreamWriter out;
    if (how == "hang") {
        Started(out);
        Forever();
    }
    if (how == "linger") {
        Started(out);
        close(STDOUT_FILENO);
        Forever();
    }
    if (how == "cut") {
        Started(out);
        return 0;
    }
    if (how == "abort") {
        Started(out);
        raise(SIGABRT);
        return 0;
    }
    if (how == "garbage") {
        Write("no cells here\n");
        return 0;
    }
    if (how == "flood") {
        out.Book(1);
        out.Sheet("S", 1, 1);
        while (true) {
            for (int i = 0; i < 10000; ++i) {
                out.Text(0, 0, "again");
            }
            Write(out.Take());
        }
    }
    if (how == "huge") {
        out.Book(1);
        out.Sheet("S", 65536, 256);
        Write(out.Take());
        Forever();
    }
    if (how == "echo") {
        std::string input;
        char buffer[4096];
        for (ssize_t n; (n = read(STDIN_FILENO, buffer, sizeof buffer)) > 0;) {
            input.append(buffer, static_cast<std::size_t>(n));
        }
        out.Book(1);
        out.Sheet("stdin", 1, 1);
        out.Text(0, 0, input);
        out.End();
        Write(out.Take());
        return 0;
    }
    return 2;
}
