#include "test_automation.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>

#include <cstdlib>
#include <string_view>
#include <utility>

namespace scv {

TestAutomationResponder::TestAutomationResponder(std::string programFolder)
    : folder_(std::move(programFolder)) {}

TestAutomationResponder::~TestAutomationResponder() {
    if (library_ != nullptr) {
        ::dlclose(library_);
    }
}

std::string TestAutomationResponder::LibraryPath() const {
    return folder_ + "/" + kAutomationLibrary;
}

bool TestAutomationResponder::IsTrustedLibraryFile(const std::string& path) {
    struct stat info {};
    if (path.empty() || path.front() != '/' || ::lstat(path.c_str(), &info) != 0) {
        return false;
    }
    const bool ownedByUs = info.st_uid == 0 || info.st_uid == ::geteuid();
    const bool writableByOthers = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    return S_ISREG(info.st_mode) && ownedByUs && !writableByOthers;
}

bool TestAutomationResponder::Load() {
    if (entry_ != nullptr) {
        return true;
    }
    const std::string path = LibraryPath();
    if (!IsTrustedLibraryFile(path)) {
        return false;
    }
    library_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) {
        return false;
    }
    entry_ = reinterpret_cast<Entry>(::dlsym(library_, kAutomationEntry));
    if (entry_ == nullptr) {
        ::dlclose(library_);
        library_ = nullptr;
    }
    return entry_ != nullptr;
}

bool TestAutomationResponder::Handle(std::span<const std::uint8_t> data) {
    if (!Load()) {
        return false;
    }
    entry_(static_cast<std::uint32_t>(data.size()), data.data());
    return true;
}

X11AutomationFilter::X11AutomationFilter(TestAutomationResponder& responder)
    : responder_(responder) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (QGuiApplication::platformName() != "xcb" || connection == nullptr) {
        return;  // not on X11: no requests can arrive
    }
    const std::string_view tag = kTestAutomationTag;
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(tag.size()), tag.data());
    if (auto* reply = xcb_intern_atom_reply(connection, cookie, nullptr)) {
        tagAtom_ = reply->atom;
        std::free(reply);
    }
}

bool X11AutomationFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (tagAtom_ == 0 || eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) {
        return false;
    }
    const auto* request = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (request->type != tagAtom_) {
        return false;
    }
    bool ours = false;
    for (const QWindow* window : QGuiApplication::topLevelWindows()) {
        ours = ours || (window->handle() != nullptr && window->winId() == request->window);
    }
    if (!ours) {
        return false;
    }
    responder_.Handle(std::span(request->data.data8, sizeof request->data.data8));
    return true;
}

}  // namespace scv
