#include "application.h"

#include <QMainWindow>

#include "application_icon.h"
#include "guard.h"
#include "math_error.h"
#include "numeric_settings.h"
#include "program_file.h"
#include "report_exception.h"
#include "session_end.h"
#include "stop_box.h"
#include "test_automation.h"

namespace scv {
namespace {

void ShowMathErrorBox(const std::string& text, const std::string& caption) {
    ShowStopBox(text, caption, StopBoxOwner::None);
}

std::string ProgramFolder() {
    const std::string path = ProgramFilePath();
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv), title_(ApplicationTitle(ProgramFilePath())) {
    SetApplicationTitle(title_);
    setApplicationName(QString::fromStdString(title_));
    setDesktopFileName("schottky-cv");
    setWindowIcon(ApplicationIcon());
    InstallMathErrorPresenter(ShowMathErrorBox);
    QuitLoopWhenSessionEnds(*this);
    automation_ = std::make_unique<TestAutomationResponder>(ProgramFolder());
    automationFilter_ = std::make_unique<X11AutomationFilter>(*automation_);
    installNativeEventFilter(automationFilter_.get());
}

TApplication::~TApplication() {
    removeNativeEventFilter(automationFilter_.get());
    InstallMathErrorPresenter({});
}

void TApplication::Run(QMainWindow& mainWindow) {
    mainWindow.show();
    exec();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    Guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

bool TApplication::event(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) {
        LoadNumericSettings();
    }
    return QApplication::event(event);
}

}  // namespace scv
