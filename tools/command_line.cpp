// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "model/error_text.h"
#include "model/fpu_environment.h"
#include "model/math_error.h"
#include "model/numeric_settings.h"

namespace scv {

int UsageError(const char* program, const std::string& message) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program,
                 message.c_str(), program);
    return kExitUsage;
}

int Failure(const char* program, const std::string& message) {
    Note(program, ErrorBoxText(message));
    return kExitFailure;
}

void Note(const char* program, const std::string& message) {
    std::fflush(stdout);
    // Written whole, by its length: a NUL in it must not cut it short.
    const std::string line = std::string(program) + ": " + message + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

int FinishOutput(const char* program, int status) {
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    if (flushed && !std::ferror(stdout)) {
        return status;
    }
    const int reason = errno;
    Note(program, std::string("標準出力に書けませんでした: ") +
                      (reason != 0 ? std::strerror(reason) : "書き込みの失敗"));
    return kExitFailure;
}

void StartCommandLineProgram() {
    EstablishFpuEnvironment();
    InstallMathErrorHandler(DefaultMathErrorHandler);
    InstallMathErrorPresenter([](const std::string& text, const std::string& caption) {
        std::fflush(stdout);  // keep the report next to the step it belongs to
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    });
    LoadNumericSettings();
}

std::optional<int> AnswerHelpOrVersion(const char* program, const char* help, bool helpAsked,
                                       bool versionAsked) {
    if (helpAsked) {
        std::fputs(help, stdout);
        return kExitSuccess;
    }
    if (versionAsked) {
        std::printf("%s %s\n", program, SCV_VERSION);
        return kExitSuccess;
    }
    return std::nullopt;
}

}  // namespace scv
