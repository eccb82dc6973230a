#include "tools/command_line.h"

#include <cstdio>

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
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", program, ErrorBoxText(message).c_str());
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
