// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>

#include "model/exceptions.h"
#include "ui/report_exception.h"

namespace scv {

// Runs one piece of event processing (a command handler, say). An exception that escapes it
// is reported in the error box and goes no further: the work is abandoned, the program goes on.
template <class Work>
void Guarded(Work&& work) noexcept {
    try {
        work();
    } catch (const std::exception& error) {
        ReportException(error);
    } catch (...) {
        ReportException(Exception("Unknown exception"));
    }
}

// A slot that runs `work` under the guard, for the signals of buttons, fields and menu entries:
//   connect(button, &QPushButton::clicked, context, GuardedSlot([this] { Refit(); }));
template <class Work>
auto GuardedSlot(Work work) {
    return [work] { Guarded(work); };
}

}  // namespace scv
