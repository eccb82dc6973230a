// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>

class QAction;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;

namespace scv {

class TChart;
class TFastLineSeries;

// The program's one window: four input fields, the listing, the C–V and 1/C²–V charts, the
// Run and Clear buttons and a menu bar with the sample input and quit commands.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    // Controls, by their published names.
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    TChart* Chart1;
    TFastLineSeries* Series1;
    QPushButton* Button1;
    TChart* Chart2;
    TFastLineSeries* Series2;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QPlainTextEdit* Memo1;
    QPushButton* Button2;
    QMenuBar* MainMenu1;
    QAction* N1;
    QAction* N2;
    QLabel* Label8;

    // Commands: Run, Clear, sample input, quit.
    void Button1Click(QObject* sender);
    void Button2Click(QObject* sender);
    void N1Click(QObject* sender);
    void N2Click(QObject* sender);
};

}  // namespace scv
