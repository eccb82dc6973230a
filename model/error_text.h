// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace scv {

// The text the error box shows for an exception's message: the message, followed by "."
// unless it is empty or its last character is at or below "." (control characters, the
// space, "!" to "-", and "." itself). A multi-byte last character always gets the ".".
std::string ErrorBoxText(std::string_view message);

}  // namespace scv
