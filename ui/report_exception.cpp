// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/report_exception.h"

#include <QCoreApplication>

#include <cstdio>
#include <utility>

#include "model/error_text.h"
#include "model/exceptions.h"
#include "model/out_of_memory.h"
#include "ui/stop_box.h"

namespace scv {
namespace {

// The application's title, derived once by the application object from the program file.
std::string Title() {
    return QCoreApplication::applicationName().toStdString();
}

void ShowErrorBox(const std::string& text, const std::string& caption) {
    ShowStopBox(text, caption, StopBoxOwner::ActiveWindow);
}

TErrorBoxPresenter& Presenter() {
    static TErrorBoxPresenter presenter = ShowErrorBox;
    return presenter;
}

std::string MessageOf(const std::exception& error) {
    if (const auto* own = dynamic_cast<const Exception*>(&error)) {
        return own->Message();
    }
    if (IsOutOfMemory(error)) {
        return kOutOfMemoryMessage;
    }
    return error.what();
}

}  // namespace

TErrorBoxPresenter InstallErrorBoxPresenter(TErrorBoxPresenter presenter) {
    if (!presenter) {
        presenter = ShowErrorBox;
    }
    return std::exchange(Presenter(), std::move(presenter));
}

void ReportException(const std::exception& error) noexcept {
    if (dynamic_cast<const EAbort*>(&error) != nullptr) {
        return;
    }
    try {
        Presenter()(ErrorBoxText(MessageOf(error)), Title());
    } catch (...) {
        // The box itself failed (out of memory, say): the message must still reach someone.
        std::fprintf(stderr, "%s: %s\n", Title().c_str(), error.what());
    }
}

}  // namespace scv
