// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QStandardPaths>
#include <QtTest>

#include "model/fpu_environment.h"
#include "model/math_error.h"
#include "model/numeric_settings.h"

// A QtTest main that starts the program's way: arithmetic setting, default math-error
// handler, "." and "," as number marks whatever the machine's locale; what the window keeps
// between runs goes to Qt's test folders, never the user's.
// The platform is offscreen unless the environment asks for another.
#define SCV_QTEST_MAIN(TestObject) SCV_QTEST_MAIN_WITH_APPLICATION(QApplication, TestObject)

#define SCV_QTEST_MAIN_WITH_APPLICATION(Application, TestObject)    \
    int main(int argc, char** argv) {                               \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {       \
            qputenv("QT_QPA_PLATFORM", "offscreen");                \
        }                                                           \
        scv::EstablishFpuEnvironment();                             \
        scv::InstallMathErrorHandler(scv::DefaultMathErrorHandler); \
        Application app(argc, argv);                                \
        QStandardPaths::setTestModeEnabled(true);                   \
        scv::DecimalMark = '.';                                     \
        scv::ThousandsMark = ',';                                   \
        TestObject test;                                            \
        return QTest::qExec(&test, argc, argv);                     \
    }
