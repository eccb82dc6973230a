// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <span>
#include <string>

namespace scv {

// The tag of a test-automation request: on X11, the name of the atom that is the type of the
// client message sent to one of the program's windows.
inline constexpr const char* kTestAutomationTag = "_SCHOTTKY_CV_TEST_AUTOMATION";
// The library that serves such requests and its entry, looked for only in the program's folder.
inline constexpr const char* kAutomationLibrary = "vcltest3.dll";
inline constexpr const char* kAutomationEntry = "RegisterAutomation";

// Answers test-automation requests: loads the automation library (once) from the program's
// own folder and hands each request's data to its entry. The library is loaded only when it is
// a regular file, not a link, owned by root or by this user and writable by nobody else, in a
// folder that is owned and guarded the same way; the request cannot name another file. Without
// such a library, or when the program's folder is unknown, a request does nothing.
class TestAutomationResponder {
public:
    explicit TestAutomationResponder(std::string programFolder);
    ~TestAutomationResponder();
    TestAutomationResponder(const TestAutomationResponder&) = delete;
    TestAutomationResponder& operator=(const TestAutomationResponder&) = delete;

    // Returns true when the request reached the library's entry.
    bool Handle(std::span<const std::uint8_t> data);

    // Opens `name` in `folder` for loading when both may be trusted (see above): a read-only
    // descriptor the caller closes, or -1. `folder` must be absolute.
    static int OpenTrustedLibrary(const std::string& folder, const char* name = kAutomationLibrary);

private:
    bool Load();

    using Entry = void (*)(std::uint32_t size, const void* data);
    std::string folder_;
    void* library_ = nullptr;
    Entry entry_ = nullptr;
};

// Passes X11 client messages whose type is the test-automation tag, sent to a window of this
// program, to the responder.
class X11AutomationFilter : public QAbstractNativeEventFilter {
public:
    explicit X11AutomationFilter(TestAutomationResponder& responder);
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    TestAutomationResponder& responder_;
    std::uint32_t tagAtom_ = 0;
};

}  // namespace scv
