// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

namespace scv {

// What a math function hands to the math-error handler when it cannot compute its result.
struct TMathErrorInfo {
    int Kind = 0;              // 1 DOMAIN, 2 SING, 3 OVERFLOW, 4 UNDERFLOW, 5 TLOSS, 6 PLOSS
    std::string FunctionName;  // "sqrt" is the only one this program reports
    double Arg1 = 0;
    double Arg2 = 0;
    double Result = 0;  // preset by the function; the handler may replace it
};

enum TMathErrorKind : int {
    DomainError = 1,
    SingularityError = 2,
    OverflowError = 3,
    UnderflowError = 4,
    TotalLossError = 5,
    PartialLossError = 6,
};

// A handler returns true when it has settled the error; nothing is reported then.
using TMathErrorHandler = bool (*)(TMathErrorInfo&);

// Settles underflow (with a zero result) and total loss of precision; leaves the rest.
bool DefaultMathErrorHandler(TMathErrorInfo& info);

// Installs `handler` and returns the one it replaces.
TMathErrorHandler InstallMathErrorHandler(TMathErrorHandler handler);

// Shows an unsettled math error to the user and returns when the user has dismissed it.
// The window program shows a modal box; without one the report goes to standard error.
using TMathErrorPresenter =
    std::function<void(const std::string& text, const std::string& caption)>;

// Installs `presenter` (an empty one restores the standard-error report) and returns the old one.
TMathErrorPresenter InstallMathErrorPresenter(TMathErrorPresenter presenter);

// "sqrt: DOMAIN error" for a domain error of sqrt.
std::string MathErrorText(const TMathErrorInfo& info);

// Runs the installed handler; when it leaves the error unsettled, sets errno as the kind asks
// and presents the report captioned with the program file's name. Returns info.Result. The
// arithmetic setting and its flags are the same after the report as before it.
double ReportMathError(TMathErrorInfo info);

// The square root with a 64-bit significand. A negative argument is reported as a domain
// error and yields the quiet NaN 0x7FF8002000000000 (or what the handler sets); nothing is
// raised. Signed zeros and NaN pass through.
long double sqrt(double x);

}  // namespace scv
