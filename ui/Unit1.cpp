// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Unit1.h"

#include <qcustomplot.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

#include "model/format_number.h"
#include "model/junction_sweep.h"
#include "model/parse_number.h"
#include "ui/chart.h"
#include "ui/fast_line_series.h"
#include "ui/guard.h"
#include "ui/layout_fonts.h"
#include "ui/listing.h"

namespace scv {

namespace {

// The client area the layout was drawn for, below the menu bar.
constexpr QSize kClientSize{709, 547};
constexpr QPoint kFramePosition{170, 93};
constexpr int kWindowFontHeight = 12;
constexpr int kListingMargin = 1;

// The position is relative to the parent widget. The font is set before adjustSize, since the size
// is measured from the text in that font.
QLabel* MakeLabel(QWidget* parent, const char* name, QPoint at, const QString& text,
                  int fontHeight) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(LayoutFont(kGothicFamily, fontHeight));
    label->move(at);
    label->adjustSize();  // labels size themselves to their text
    return label;
}

// Creates a named control of the window at its place and size.
template <class Control>
Control* Place(QWidget* parent, const char* name, QRect geometry) {
    auto* control = new Control(parent);
    control->setObjectName(name);
    control->setGeometry(geometry);
    return control;
}

QPushButton* MakeButton(QWidget* parent, const char* name, QRect geometry, const QString& text) {
    auto* button = Place<QPushButton>(parent, name, geometry);
    button->setText(text);
    button->setAutoDefault(false);
    return button;
}

using Handler = void (TForm1::*)(QObject*);

// Every command runs under the shell's guard: an exception ends the command and is reported.
void Bind(TForm1& form, QPushButton* button, Handler handler) {
    // The form is the connection's context object, so Qt drops the connection when the form is
    // destroyed and the captured reference is not used afterwards. The signal's checked flag is
    // ignored; the handler receives the button as its sender.
    QObject::connect(button, &QPushButton::clicked, &form,
                     [&form, button, handler] { Guarded([&] { (form.*handler)(button); }); });
}

// The same binding for menu entries, where the sender passed on is the action.
void Bind(TForm1& form, QAction* item, Handler handler) {
    QObject::connect(item, &QAction::triggered, &form,
                     [&form, item, handler] { Guarded([&] { (form.*handler)(item); }); });
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName("Form1");
    setWindowTitle("Form1");
    setFont(LayoutFont(kGothicFamily, kWindowFontHeight));
    auto* client = new QWidget(this);
    client->setObjectName("ClientArea");
    setCentralWidget(client);

    // The four captions share their rows with the input fields, 32 pixels apart (y = 40, 72, 104,
    // 136).
    Label1 = MakeLabel(client, "Label1", {16, 40}, "ドナー密度N", 15);
    Label2 = MakeLabel(client, "Label2", {24, 72}, "比誘電率ε", 15);
    Label3 = MakeLabel(client, "Label3", {24, 104}, "拡散電位V", 15);
    Label4 = MakeLabel(client, "Label4", {24, 136}, "電極面積S", 15);
    // These three small letters act as subscripts: each sits 8 pixels below the top of its
    // caption, as with y = 48 against 40 for the first row, in a font height of 11 against 15.
    Label5 = MakeLabel(client, "Label5", {96, 48}, "D", 11);
    Label6 = MakeLabel(client, "Label6", {96, 80}, "S", 11);
    Label7 = MakeLabel(client, "Label7", {96, 112}, "ｄ", 11);
    Label8 = MakeLabel(
        client, "Label8", {24, 8},
        "N型半導体を用いたショットキー接合素子の容量ー電圧（C-V)特性と（1/C^2-V）特性", 15);

    Edit1 = Place<QLineEdit>(client, "Edit1", {120, 40, 121, 20});
    Edit2 = Place<QLineEdit>(client, "Edit2", {120, 72, 121, 20});
    Edit3 = Place<QLineEdit>(client, "Edit3", {120, 104, 121, 20});
    Edit4 = Place<QLineEdit>(client, "Edit4", {120, 136, 121, 20});
    // The numbers are taken in SI units, as typed; the tooltips say which.
    Edit1->setToolTip("ドナー密度 N_D（単位 m⁻³。1 cm⁻³ = 10⁶ m⁻³）");
    Edit2->setToolTip("比誘電率 ε_s（単位なし）");
    Edit3->setToolTip("拡散電位 V_d（単位 V）");
    Edit4->setToolTip("電極面積 S（単位 m²。1 cm² = 10⁻⁴ m²）");

    // The charts are stacked in the right half: this one ends at y = 32 + 249 = 281 and the second
    // starts at 288, ending at 537 inside the 547-pixel client height.
    Chart1 = Place<TChart>(client, "Chart1", {312, 32, 384, 249});
    // Run and Clear reach this curve as Series(0), so it has to remain the first series added to
    // its chart.
    Series1 = &Chart1->AddSeries("Series1");
    Chart1->SetTitle({"C-V特性"});
    Chart1->Plot().xAxis->setLabel("V（電圧）");
    Chart1->Plot().yAxis->setLabel("C");
    Chart1->SetAxisPattern(*Chart1->Plot().yAxis, "#.##e-###", /*multiLine=*/true);

    Memo1 = Place<QPlainTextEdit>(client, "Memo1", {8, 200, 297, 321});
    Memo1->setPlainText("\n");  // one empty line
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the listing instead of going into it as a character; the tab order set below
    // passes through the listing and depends on this.
    Memo1->setTabChangesFocus(true);
    // A text control's narrow inner margin, so that a line of two 15-digit numbers with
    // three-digit exponents shows whole between the frame and the scroll bar.
    Memo1->document()->setDocumentMargin(kListingMargin);

    Button1 = MakeButton(client, "Button1", {24, 160, 75, 25}, "実行");

    Chart2 = Place<TChart>(client, "Chart2", {312, 288, 385, 249});
    Series2 = &Chart2->AddSeries("Series2");
    Chart2->SetTitle({"1/C^2-V特性", "", ""});
    Chart2->Plot().xAxis->setLabel("V(電圧)");
    Chart2->Plot().yAxis->setLabel("1/C^2");

    Button2 = MakeButton(client, "Button2", {136, 160, 75, 25}, "消去");

    MainMenu1 = menuBar();
    MainMenu1->setObjectName("MainMenu1");
    // The bar stays inside the window even on platforms with a global menu bar, which is why its
    // height is added to the window size at the end.
    MainMenu1->setNativeMenuBar(false);
    N1 = MainMenu1->addAction("仮入力");
    N1->setObjectName("N1");
    N2 = MainMenu1->addAction("終わり");
    N2->setObjectName("N2");

    // Each call puts the second control right after the first, so the pairs must be chained in
    // sequence: the inputs, the listing, Run, Clear.
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, Edit4);
    setTabOrder(Edit4, Memo1);
    setTabOrder(Memo1, Button1);
    setTabOrder(Button1, Button2);

    Bind(*this, Button1, &TForm1::Button1Click);
    Bind(*this, Button2, &TForm1::Button2Click);
    Bind(*this, N1, &TForm1::N1Click);
    Bind(*this, N2, &TForm1::N2Click);

    move(kFramePosition);
    // The menu bar takes its height from the window, so it is added to leave the full 709 by 547
    // pixels to the controls. A 22-pixel bar, for example, gives a window 569 high.
    resize(kClientSize.width(), kClientSize.height() + MainMenu1->sizeHint().height());
}

// Both curves are emptied before the input is read, so a number that fails to parse leaves blank
// charts. The listing is not cleared: each run appends to it.
void TForm1::Button1Click(QObject*) {
    Chart1->Series(0)->Clear();
    Chart2->Series(0)->Clear();
    TJunctionInput input;
    // The fields are read from top to bottom. An exception from any of them leaves the handler
    // before the sweep starts and is caught by the guard in Bind.
    input.DonorDensity = ParseNumber(Edit1->text().toStdString());
    input.RelativePermittivity = ParseNumber(Edit2->text().toStdString());
    input.DiffusionPotential = ParseNumber(Edit3->text().toStdString());
    input.ElectrodeArea = ParseNumber(Edit4->text().toStdString());
    // Called once per bias step: the listing gets formatted text, while the charts get the
    // unformatted doubles. Steps delivered before a fault stay visible in all three.
    ComputeSweep(input, [this](const TSweepPoint& point) {
        AppendListingLine(*Memo1, QString::fromStdString(FormatNumber(point.Capacitance) + "    " +
                                                         FormatNumber(point.InverseSquare)));
        Chart1->Series(0)->AddXY(point.Voltage, point.Capacitance, QString(), kAutomaticColor);
        Chart2->Series(0)->AddXY(point.Voltage, point.InverseSquare, QString(), kAutomaticColor);
    });
}

// Empties the inputs as well as the results, so the next Run needs new numbers or the sample
// input.
void TForm1::Button2Click(QObject*) {
    Edit1->setText(QString());
    Edit2->setText(QString());
    Edit3->setText(QString());
    Edit4->setText(QString());
    Memo1->clear();
    Chart2->Series(0)->Clear();
    Chart1->Series(0)->Clear();
}

// Overwrites whatever was typed but does not start a sweep; Run still has to be pressed. The
// values are those of the example in the command-line tool's help.
void TForm1::N1Click(QObject*) {
    Edit1->setText("1e15");
    Edit2->setText("10");
    Edit3->setText("0.6");
    Edit4->setText("1e-6");
}

void TForm1::N2Click(QObject*) {
    close();
}

}  // namespace scv
