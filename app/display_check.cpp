#include "display_check.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace scv {

bool DisplayAvailable() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && *platform != '\0' && !std::string_view(platform).starts_with("xcb")) {
        return true;  // offscreen, wayland, vnc…: the platform plugin decides
    }
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        return platform == nullptr && std::getenv("WAYLAND_DISPLAY") != nullptr;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}

const char* NoDisplayMessage() {
    return "schottky-cv: no graphical display could be opened (is DISPLAY set?); "
           "run it on a desktop, under a virtual display with 'xvfb-run -a schottky-cv', "
           "or without a visible window with QT_QPA_PLATFORM=offscreen.";
}

}  // namespace scv
