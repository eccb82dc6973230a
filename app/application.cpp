// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"

#include <QMainWindow>
#include <QScreen>
#include <QStyle>
#include <QThreadPool>

#include <cstdio>
#include <cstdlib>

#include "app/application_icon.h"
#include "app/qt_translations.h"
#include "app/session_end.h"
#include "app/test_automation.h"
#include "app/window_placement.h"
#include "model/math_error.h"
#include "model/numeric_settings.h"
#include "model/program_file.h"
#include "ui/background_work.h"
#include "ui/guard.h"
#include "ui/report_exception.h"
#include "ui/stop_box.h"

namespace scv {
namespace {

// Has the shape the math-error presenter needs; the box gets no owner, whereas the box for
// reported exceptions asks for the active window.
void ShowMathErrorBox(const std::string& text, const std::string& caption) {
    ShowStopBox(text, caption, StopBoxOwner::None);
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    const std::string programFile = ProgramFilePath();
    // The one place the title is derived; the error box and the desktop read it from here.
    setApplicationName(QString::fromStdString(ApplicationTitle(programFile)));
    setDesktopFileName(kApplicationId);
    setWindowIcon(ApplicationIcon());
    LoadQtJapanese(*this);
    InstallMathErrorPresenter(ShowMathErrorBox);
    QuitLoopWhenSessionEnds(*this);
    // The filter keeps a reference to the responder, so the responder is made first, and the
    // filter is installed only once it is complete.
    automation_ = std::make_unique<TestAutomationResponder>(ProgramFolder(programFile));
    automationFilter_ = std::make_unique<X11AutomationFilter>(*automation_);
    installNativeEventFilter(automationFilter_.get());
}

TApplication::~TApplication() {
    removeNativeEventFilter(automationFilter_.get());
    InstallMathErrorPresenter({});
    // Work still running off the GUI thread (a read held up by a slow disk) cannot hold up the
    // end of the program: the window that wanted it has cancelled it, what it would deliver goes
    // nowhere, and the program ends with code 0 as ever.
    if (!BackgroundWorkPool().waitForDone(kWorkEndsWithinMs)) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
}

void TApplication::Run(QMainWindow& mainWindow) {
    // A position that lies on no screen gives null; the primary screen then stands in, and with no
    // screen at all the window is shown unplaced.
    const QScreen* screen = QGuiApplication::screenAt(mainWindow.pos());
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    // Before the window is shown its frame is not known: count a title bar above it.
    const QMargins frame(0, mainWindow.style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0);
    if (screen != nullptr) {
        ShowWithinScreen(mainWindow, screen->availableGeometry(), frame);
    } else {
        mainWindow.show();
    }
    exec();
}

// An exception from an event handler must not unwind through Qt's event loop. When one cuts the
// call short inside Guarded, handled is still false.
bool TApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    Guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

// The settings are reloaded before the base class handles the change, and the event still goes on
// to it.
bool TApplication::event(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) {
        LoadNumericSettings();
    }
    return QApplication::event(event);
}

}  // namespace scv
