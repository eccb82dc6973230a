// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace scv {

// Whether the environment names any display at all (DISPLAY, WAYLAND_DISPLAY, or a platform
// chosen with QT_QPA_PLATFORM). Looks, does not connect.
bool DisplayNamed();

// The line printed when there is no display, with a command that starts this program anyway.
std::string NoDisplayMessage();

// While it lives (around the construction of the application object), turns Qt's abort for a
// window system that cannot be reached into NoDisplayMessage and exit status 1. Qt's own
// messages of that time are held and passed on when it ends.
class NoDisplayGuard {
public:
    NoDisplayGuard();
    ~NoDisplayGuard();
    NoDisplayGuard(const NoDisplayGuard&) = delete;
    NoDisplayGuard& operator=(const NoDisplayGuard&) = delete;
};

}  // namespace scv
