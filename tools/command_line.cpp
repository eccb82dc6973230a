#include "tools/command_line.h"

#include <cstdio>

#include "model/error_text.h"
#include "model/math_error.h"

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

void ReportMathErrorsOnStandardError() {
    InstallMathErrorPresenter([](const std::string& text, const std::string& caption) {
        std::fflush(stdout);  // keep the report next to the step it belongs to
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    });
}

}  // namespace scv
