// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaObject>
#include <QObject>

#include <utility>

#include "ui/guard.h"

namespace scv {

// Runs `work` under the guard once control is back in the event loop: after the handler that
// asked for it (a menu entry's, a dialog's button's) has returned and its menu or dialog is
// gone. A command never runs inside such a handler, so nothing it does (a dialog of its own, a
// long read) can pull the menu or dialog away from under its own code. Nothing runs when
// `context` is destroyed first.
template <class Work>
void Defer(QObject* context, Work work) {
    QMetaObject::invokeMethod(
        context, [work = std::move(work)]() mutable { Guarded(work); }, Qt::QueuedConnection);
}

// A slot that defers `work`, for the entries of menus and the buttons of dialogs:
//   menu.addAction(text, context, DeferredSlot(context, [this] { Open(); }));
template <class Work>
auto DeferredSlot(QObject* context, Work work) {
    return [context, work] { Defer(context, work); };
}

}  // namespace scv
