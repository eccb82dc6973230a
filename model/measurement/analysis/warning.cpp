// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/analysis/warning.h"

namespace scv {

bool FlagsTheIntercept(const TWarning& warning) {
    return warning.kind == TWarningKind::InterceptNotPositive ||
           warning.kind == TWarningKind::InterceptAboveBandGap ||
           warning.kind == TWarningKind::InterceptImplausible;
}

bool FlagsTheRange(const TWarning& warning) {
    return warning.kind == TWarningKind::RangeFallback ||
           warning.kind == TWarningKind::RangeWholeSweep;
}

std::string JoinedWarnings(const std::vector<TWarning>& warnings, const TRemedyWording& wording) {
    std::string text;
    for (const TWarning& warning : warnings) {
        text += (text.empty() ? "" : "; ") + warning.text.Worded(wording);
    }
    return text;
}

}  // namespace scv
