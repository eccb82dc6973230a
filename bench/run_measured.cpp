// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a program and prints its wall time in microseconds and its peak resident size in KiB:
//   run_measured PROGRAM [ARGUMENT...]   ->   "MICROSECONDS KIB"
// The program's own output is discarded; a program that fails makes this fail.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: run_measured PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execvp(argv[1], argv + 1);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child) {
        std::perror("run_measured");
        return 1;
    }
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "run_measured: %s failed (status %d)\n", argv[1], status);
        return 1;
    }
    std::printf("%lld %ld\n", static_cast<long long>(micros.count()), usage.ru_maxrss);
    return 0;
}
