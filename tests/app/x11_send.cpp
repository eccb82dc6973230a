// SPDX-License-Identifier: GPL-3.0-or-later
// Sends the X11 client messages a desktop or a test harness sends to a window:
//   x11_send close WINDOW        WM_DELETE_WINDOW, as the frame's close button does
//   x11_send message WINDOW TYPE [TEXT]  a client message of type TYPE whose 20 bytes of data
//                                        hold TEXT ("automation request" by default)
// It returns once the X server has taken the message.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: x11_send close WINDOW | message WINDOW TYPE\n");
        return 2;
    }
    const std::string command = argv[1];
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "x11_send: cannot open the display\n");
        return 1;
    }
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.window = window;
    if (command == "close") {
        event.format = 32;
        event.type = Atom(connection, "WM_PROTOCOLS");
        event.data.data32[0] = Atom(connection, "WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
    } else if (command == "message" && argc >= 4) {
        event.format = 8;
        event.type = Atom(connection, argv[3]);
        const char* text = argc >= 5 ? argv[4] : "automation request";
        std::strncpy(reinterpret_cast<char*>(event.data.data8), text, sizeof event.data.data8);
    } else {
        std::fprintf(stderr, "x11_send: unknown command %s\n", argv[1]);
        return 2;
    }
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    // A request still in the connection's buffer when it closes can be lost: one round trip
    // makes sure the server has processed the event before the connection goes.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
    return 0;
}
