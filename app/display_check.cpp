// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/display_check.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/program_file.h"

namespace scv {
namespace {

// The category is copied, since the context's pointer need not outlive the handler call.
struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};

// A Qt message handler is a plain function without user data, so the guard's state lives here,
// which allows for one guard at a time.
std::vector<HeldMessage> heldMessages;
QtMessageHandler previousHandler = nullptr;

// Only the category was kept, so the rebuilt context has no file, line or function.
void PassOn(QtMsgType type, const char* category, const QString& text) {
    const QMessageLogContext context(nullptr, 0, nullptr, category);
    if (previousHandler != nullptr) {
        previousHandler(type, context, text);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
    }
}

// Qt aborts once a handler returns from a fatal message, so this one ends the process itself.
// _Exit runs no destructors or exit handlers; the guard's destructor passes nothing on in that
// case.
void HoldOrReport(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // Here the held messages are dropped and the advice stands alone; for another fatal text
        // they are printed first, in order of arrival.
        if (text.contains("platform plugin")) {
            std::fprintf(stderr, "%s\n", NoDisplayMessage().c_str());
        } else {
            for (const HeldMessage& held : heldMessages) {
                PassOn(held.type, held.category.c_str(), held.text);
            }
            std::fprintf(stderr, "%s\n", qPrintable(text));
        }
        std::_Exit(1);
    }
    heldMessages.push_back({type, context.category != nullptr ? context.category : "", text});
}

}  // namespace

// A variable that is set but empty counts as not set.
bool DisplayNamed() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

std::string NoDisplayMessage() {
    // The program's own path, so that the suggested command works as printed, installed or not.
    std::string program = ProgramFilePath();
    if (program.empty()) {
        program = "schottky-cv";
    }
    return "schottky-cv: no graphical display could be opened (is DISPLAY set?); "
           "run it on a desktop, under a virtual display with 'xvfb-run -a " +
           program + "', or without a visible window with QT_QPA_PLATFORM=offscreen.";
}

NoDisplayGuard::NoDisplayGuard() {
    heldMessages.clear();
    previousHandler = qInstallMessageHandler(HoldOrReport);
}

NoDisplayGuard::~NoDisplayGuard() {
    // The handler is restored first: a message logged during the loop would otherwise be appended
    // to the vector being iterated.
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& held : heldMessages) {
        PassOn(held.type, held.category.c_str(), held.text);
    }
    heldMessages.clear();
}

}  // namespace scv
