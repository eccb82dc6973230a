// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

#include <memory>
#include <string>

class QMainWindow;

namespace scv {

class TestAutomationResponder;
class X11AutomationFilter;

// The application object: one per process, created before the main window. It names the
// program after its file, once, as the application name (the title of the error box and of
// the desktop's entry), carries the
// icon, shows the math-error box, reloads the number marks when the regional settings change,
// answers test-automation requests, and runs the event loop until the main window closes or
// the session ends.
class TApplication : public QApplication {
    Q_OBJECT

public:
    // How long the end of the program waits for work off the GUI thread to stop.
    static constexpr int kWorkEndsWithinMs = 2000;

    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // Shows the main window at its layout's place (moved, or made smaller and scrollable,
    // where that is not wholly on the screen) and runs the loop until it closes.
    void Run(QMainWindow& mainWindow);

    // The last line of defence: an exception that got past a command's own guard.
    bool notify(QObject* receiver, QEvent* event) override;

protected:
    bool event(QEvent* event) override;

private:
    std::unique_ptr<TestAutomationResponder> automation_;
    std::unique_ptr<X11AutomationFilter> automationFilter_;
};

}  // namespace scv
