// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/test_automation.h"

#include <dlfcn.h>
#include <fcntl.h>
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

namespace {

// Owned by root or by this user, and writable by nobody else.
bool IsGuarded(const struct stat& info) {
    const bool ownedByUs = info.st_uid == 0 || info.st_uid == ::geteuid();
    const bool writableByOthers = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    return ownedByUs && !writableByOthers;
}

}  // namespace

int TestAutomationResponder::OpenTrustedLibrary(const std::string& folder, const char* name) {
    if (folder.empty() || folder.front() != '/') {
        return -1;  // the program's own folder is unknown: there is nowhere safe to look
    }
    // Everything is checked on open descriptors, and the file is opened relative to the folder
    // that was checked, so no rename between the check and the load can swap in another file.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0) {
        return -1;
    }
    struct stat info {};
    const bool folderTrusted = ::fstat(folderFd, &info) == 0 && IsGuarded(info);
    const int fileFd =
        folderTrusted ? ::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC) : -1;
    ::close(folderFd);
    if (fileFd < 0) {
        return -1;
    }
    if (::fstat(fileFd, &info) != 0 || !S_ISREG(info.st_mode) || !IsGuarded(info)) {
        ::close(fileFd);
        return -1;
    }
    return fileFd;
}

bool TestAutomationResponder::Load() {
    if (entry_ != nullptr) {
        return true;
    }
    const int fd = OpenTrustedLibrary(folder_);
    if (fd < 0) {
        return false;
    }
    // Loading through the descriptor loads exactly the file that was checked.
    const std::string checkedFile = "/proc/self/fd/" + std::to_string(fd);
    library_ = ::dlopen(checkedFile.c_str(), RTLD_NOW | RTLD_LOCAL);
    ::close(fd);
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
