// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace scv {

enum class StopBoxOwner {
    ActiveWindow,  // the error box: owned by the program's active window
    None,          // the math-error box: no owner, brought to the front
};

// A modal message box with a stop icon and a single OK button; returns when it is closed.
// Every window of the program is blocked while it is up.
void ShowStopBox(const std::string& text, const std::string& caption, StopBoxOwner owner);

}  // namespace scv
