// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/command_line.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "model/error_text.h"
#include "model/fpu_environment.h"
#include "model/math_error.h"
#include "model/numeric_settings.h"
#include "model/quoted_text.h"

namespace scv {

namespace {

// The program's messages are Japanese, but for a few of usage written as the shell's own are.
bool InJapanese(const std::string& message) {
    return std::any_of(message.begin(), message.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

std::string Sentence(const std::string& message) {
    if (!InJapanese(message)) {
        return ErrorBoxText(message);
    }
    // A message that ends in a list of lines (columns, sweeps) ends with the list.
    const bool endsInList = message.find('\n') != std::string::npos;
    return message.ends_with("。") || endsInList ? message : message + "。";
}

int UsageError(const char* program, const std::string& message) {
    const std::string text = Printable(InJapanese(message) ? Sentence(message) : message);
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program, text.c_str(),
                 program);
    return kExitUsage;
}

int Failure(const char* program, const std::string& message) {
    Note(program, Sentence(message));
    return kExitFailure;
}

void Note(const char* program, const std::string& message) {
    std::fflush(stdout);
    // Line by line as a terminal shows them safely: a file's name in the message may hold an
    // escape sequence, and a NUL must not cut the message short.
    std::string text = std::string(program) + ": ";
    std::size_t start = 0;
    while (true) {
        const std::size_t end = message.find('\n', start);
        text += Printable(std::string_view(message).substr(start, end - start));
        if (end == std::string::npos) {
            break;
        }
        text += '\n';
        start = end + 1;
    }
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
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
    // A file size limit makes a write fail as a full disk does, said and cleaned up, rather
    // than end the program halfway through a save.
    std::signal(SIGXFSZ, SIG_IGN);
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
