// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/stop_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace scv {

void ShowStopBox(const std::string& text, const std::string& caption, StopBoxOwner owner) {
    QWidget* parent = owner == StopBoxOwner::ActiveWindow ? QApplication::activeWindow() : nullptr;
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption),
                    QString::fromStdString(text), QMessageBox::Ok, parent);
    box.setObjectName(owner == StopBoxOwner::ActiveWindow ? "ErrorBox" : "MathErrorBox");
    box.setWindowModality(Qt::ApplicationModal);
    if (owner == StopBoxOwner::None) {
        // exec() blocks, so raising the box is queued beforehand and runs from the event loop
        // exec() starts, once the box is shown. With the box as context, the call is dropped if
        // the box is destroyed first.
        QTimer::singleShot(0, &box, [&box] {
            box.raise();
            box.activateWindow();
        });
    }
    box.exec();
}

}  // namespace scv
