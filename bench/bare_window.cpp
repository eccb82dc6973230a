// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for start-up, memory and idle figures: a bare Qt Widgets window of the
// program's size, built with the same compiler and flags: a two-item menu bar, a label, two
// edits and a button, and nothing else.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>

#include "app/first_paint_exit.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Bare");
    window.menuBar()->addAction("Menu");
    window.menuBar()->addAction("Quit");
    auto* client = new QWidget(&window);
    window.setCentralWidget(client);
    (new QLabel("Label", client))->move(16, 40);
    (new QLineEdit(client))->setGeometry(120, 40, 121, 20);
    (new QLineEdit(client))->setGeometry(120, 72, 121, 20);
    (new QPushButton("Button", client))->setGeometry(24, 160, 75, 25);
    window.move(170, 93);
    window.resize(709, 567);
    scv::QuitAfterFirstPaintIfAsked(window);
    window.show();
    application.exec();
    return 0;
}
