// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/math_error.h"

#include <bit>
#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "model/program_file.h"

namespace scv {
namespace {

struct KindEntry {
    const char* word;
    int errnoValue;
};

KindEntry KindOf(int kind) {
    switch (kind) {
        case DomainError:
            return {"DOMAIN", EDOM};
        case SingularityError:
            return {"SING", ERANGE};
        case OverflowError:
            return {"OVERFLOW", ERANGE};
        case UnderflowError:
            return {"UNDERFLOW", ERANGE};
        case TotalLossError:
            return {"TLOSS", EDOM};
        case PartialLossError:
            return {"PLOSS", EDOM};
        default:
            // An unknown kind gets an empty word, not a null pointer, so MathErrorText can still
            // append it, and it counts as EDOM.
            return {"", EDOM};
    }
}

// ReportMathError calls this without testing it, so a null pointer must never be installed.
TMathErrorHandler installedHandler = DefaultMathErrorHandler;

void PresentOnStandardError(const std::string& text, const std::string& caption) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

// The function-local static is built at first use, so a presenter can be installed even while
// other globals are still being initialised.
TMathErrorPresenter& InstalledPresenter() {
    static TMathErrorPresenter presenter = PresentOnStandardError;
    return presenter;
}

constexpr std::uint64_t kDomainNaNBits = 0x7FF8002000000000;

}  // namespace

bool DefaultMathErrorHandler(TMathErrorInfo& info) {
    switch (info.Kind) {
        case UnderflowError:
            info.Result = 0;
            return true;
        case TotalLossError:
            return true;
        default:
            return false;
    }
}

TMathErrorHandler InstallMathErrorHandler(TMathErrorHandler handler) {
    return std::exchange(installedHandler, handler);
}

TMathErrorPresenter InstallMathErrorPresenter(TMathErrorPresenter presenter) {
    // Calling an empty std::function throws, so the default takes its place before the exchange.
    if (!presenter) {
        presenter = PresentOnStandardError;
    }
    return std::exchange(InstalledPresenter(), std::move(presenter));
}

std::string MathErrorText(const TMathErrorInfo& info) {
    return info.FunctionName + ": " + KindOf(info.Kind).word + " error";
}

double ReportMathError(TMathErrorInfo info) {
    // The handler works on this copy by reference, so a Result it changes is returned even when it
    // leaves the error unsettled.
    if (installedHandler(info)) {
        return info.Result;
    }
    errno = KindOf(info.Kind).errnoValue;
    // The presenter may run an event loop that paints and computes; none of its flags may be
    // taken for a fault of the computation that is waiting for this report.
    std::fenv_t environment;
    std::fegetenv(&environment);
    InstalledPresenter()(MathErrorText(info), ProgramFileName(ProgramFilePath()));
    std::fesetenv(&environment);
    return info.Result;
}

long double sqrt(double x) {
    // This test has to come first: -0.0 and some NaNs have the sign bit set and would otherwise be
    // reported as negative.
    if (x == 0 || std::isnan(x)) {
        return x;
    }
    if (std::signbit(x)) {
        TMathErrorInfo info;
        info.Kind = DomainError;
        info.FunctionName = "sqrt";
        info.Arg1 = x;
        info.Arg2 = 0;
        // Taking the NaN from its bits instead of computing it sets no invalid flag, so
        // RaiseOnFpuFault finds nothing to throw for afterwards.
        info.Result = std::bit_cast<double>(kDomainNaNBits);
        return ReportMathError(std::move(info));
    }
    // The cast selects the long double overload; the double one would round the root to 53 bits.
    return std::sqrt(static_cast<long double>(x));
}

}  // namespace scv
