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

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    const std::string programFile = ProgramFilePath();
    SetApplicationTitle(ApplicationTitle(programFile));
    setApplicationName(QString::fromStdString(ApplicationTitleText()));
    setDesktopFileName("schottky-cv");
    setWindowIcon(ApplicationIcon());
    InstallMathErrorPresenter(ShowMathErrorBox);
    QuitLoopWhenSessionEnds(*this);
    automation_ = std::make_unique<TestAutomationResponder>(ProgramFolder(programFile));
    automationFilter_ = std::make_unique<X11AutomationFilter>(*automation_);
    installNativeEventFilter(automationFilter_.get());
}

TApplication::~TApplication() {
    removeNativeEventFilter(automationFilter_.get());
    InstallMathErrorPresenter({});
}

const std::string& TApplication::Title() const {
    return ApplicationTitleText();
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
