// The yardstick for start-up, memory and idle figures: an empty Qt Widgets window of the
// program's size, built with the same compiler and flags, with a menu bar and nothing else.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

#include "app/first_paint_exit.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Bare");
    window.menuBar()->addAction("Menu");
    window.move(170, 93);
    window.resize(709, 567);
    scv::QuitAfterFirstPaintIfAsked(window);
    window.show();
    application.exec();
    return 0;
}
