// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/first_paint_exit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace scv {
namespace {

class FirstPaintWatcher : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Quit once this paint, children included, has been flushed to the screen.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
        }
        return false;
    }
};

}  // namespace

void QuitAfterFirstPaintIfAsked(QWidget& window) {
    if (qEnvironmentVariableIsSet("SCHOTTKY_CV_QUIT_AFTER_FIRST_PAINT")) {
        window.installEventFilter(new FirstPaintWatcher(&window));
    }
}

}  // namespace scv
