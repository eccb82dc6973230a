// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/fit/fit_report.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "model/exceptions.h"
#include "model/program_file.h"
#include "model/report/report_json.h"

// Has another program draw the report and waits for the outcome. WriteReport finds the program,
// starts it with a pipe as its standard input, sends the report as JSON, closes the pipe and then
// reads the exit status. TQuietPipe covers just the sending.
extern char** environ;

namespace scv {
namespace {

constexpr const char* kReportProgram = "schottky-cv-report";

std::string ReportProgram() {
    const std::string folder = ProgramFolder(ProgramFilePath());
    if (folder.empty()) {
        throw Exception("レポートを作るプログラムの場所がわかりません");
    }
    for (const std::string& candidate :
         {folder + "/" + kReportProgram,
          folder + "/" SCV_REPORT_PROGRAM_FOLDER "/" + std::string(kReportProgram)}) {
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    throw Exception(std::string("レポートを作るプログラム ") + kReportProgram +
                    " が見つかりません（ウィンドウなしで作られた版です）");
}

// SIGPIPE ignored while the report is written: a report program that ends early is said by
// its status, not by this program's death.
class TQuietPipe {
public:
    TQuietPipe() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        // The disposition belongs to the whole process, so the old one is kept and the destructor
        // puts it back.
        sigaction(SIGPIPE, &ignore, &old_);
    }
    ~TQuietPipe() { sigaction(SIGPIPE, &old_, nullptr); }
    TQuietPipe(const TQuietPipe&) = delete;
    TQuietPipe& operator=(const TQuietPipe&) = delete;

private:
    struct sigaction old_ {};
};

}  // namespace

void WriteReport(const std::string& path, const TReport& report) {
    const std::string program = ReportProgram();
    // Made before the pipe and the child exist, so an exception here leaves neither behind.
    const std::string json = ReportJson(report);
    int channel[2];
    if (pipe(channel) != 0) {
        throw Exception(std::string("レポートを作れません: ") + std::strerror(errno));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, channel[0]);
    // The child must not keep the writing end: while it held one, its own input would never end.
    posix_spawn_file_actions_addclose(&actions, channel[1]);
    std::vector<std::string> arguments = {program, path};
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        // These pointers lead into the strings of `arguments`, which must stay unchanged until the
        // spawn is done.
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With no reader left here, a write after the child has gone fails at once instead of waiting
    // on a full pipe.
    close(channel[0]);
    if (spawned != 0) {
        close(channel[1]);
        throw Exception("レポートを作るプログラム '" + program +
                        "' を起動できません: " + std::strerror(spawned));
    }
    {
        // Set only after the spawn, because an ignored signal stays ignored in a program started
        // later.
        const TQuietPipe quiet;
        std::size_t written = 0;
        while (written < json.size()) {
            // A pipe may take only part of the text, so each round goes on from what was written.
            const ssize_t n = write(channel[1], json.data() + written, json.size() - written);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;  // it stopped reading: its status says why
            }
            written += static_cast<std::size_t>(n);
        }
        // Closing marks the end of the input; it has to come before the wait, or both programs
        // could wait for each other.
        close(channel[1]);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            throw Exception(std::string("レポートを作れません: ") + std::strerror(errno));
        }
    }
    // Death by a signal counts as failure as much as a nonzero exit status does.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw EReportFailed();
    }
}

}  // namespace scv
