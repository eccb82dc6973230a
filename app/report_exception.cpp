/*
 * Turns a caught exception into an error box, through a presenter that can be replaced.
 * ReportException picks the message, has ErrorBoxText shape it and hands it to the presenter with
 * the stored title. Title and presenter are function-local statics, created on first use; the
 * title is empty until it is set.
 */
#include "report_exception.h"

#include <cstdio>
#include <utility>

#include "error_text.h"
#include "exceptions.h"
#include "stop_box.h"

namespace scv {
namespace {

std::string& Title() {
    static std::string title;
    return title;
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
    return error.what();
}

}  // namespace

void SetApplicationTitle(std::string title) {
    Title() = std::move(title);
}

const std::string& ApplicationTitleText() {
    return Title();
}

// Returns the presenter replaced, so a caller can put it back; an empty one brings back the
// standard box.
TErrorBoxPresenter InstallErrorBoxPresenter(TErrorBoxPresenter presenter) {
    if (!presenter) {
        presenter = ShowErrorBox;
    }
    return std::exchange(Presenter(), std::move(presenter));
}

void ReportException(const std::exception& error) noexcept {
    // EAbort ends a command silently.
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
