// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as laid out: places, texts, fonts, tab order, menu.
#include <qcustomplot.h>

#include <QAction>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolTip>

#include "model/format_number.h"
#include "model/junction_sweep.h"
#include "tests/support/qt_test_main.h"
#include "ui/Unit1.h"
#include "ui/chart.h"
#include "ui/fast_line_series.h"
#include "ui/layout_fonts.h"

using scv::TForm1;

namespace {

// Whether every character of `text` has a glyph in the font that `font` resolves to.
bool FontCoversText(const QFont& font, const QString& text) {
    // inFontUcs4 asks the metrics' own font, so a font that would borrow a missing glyph from
    // another family fails here although the text would still show on screen. An empty text
    // passes.
    const QFontMetrics metrics(font);
    // toUcs4 joins surrogate pairs, so a character beyond the 16-bit range is asked for as one
    // code point and not as two halves that no font holds.
    for (const char32_t c : text.toUcs4()) {
        if (!metrics.inFontUcs4(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Qt Test calls init and cleanup around each test function and around each row of a _data table.
// The resizes, texts and focus changes of one test therefore cannot leak into the next, and the
// tests may stand in any order.
class FormLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void init() { form_ = std::make_unique<TForm1>(); }
    void cleanup() { form_.reset(); }

    void windowHasItsTitlePlaceAndRoomForTheLayout() {
        QCOMPARE(form_->windowTitle(), QString("Form1"));
        QCOMPARE(form_->objectName(), QString("Form1"));
        // The place is checked before show(), since a window manager may move a window once it is
        // on the screen.
        QCOMPARE(form_->pos(), QPoint(170, 93));
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        // Chart2 reaches furthest: it ends at x = 312 + 385 = 697 and y = 288 + 249 = 537, so 709
        // by 547 leaves 12 and 10 pixels beyond it. The test is >= because the window may be
        // larger, but not so small that it cuts the chart.
        QVERIFY(form_->centralWidget()->width() >= 709);
        QVERIFY(form_->centralWidget()->height() >= 547);
        QCOMPARE(form_->font().family(), scv::kGothicFamily);
        QCOMPARE(form_->font().pixelSize(), 12);
    }

    void controlsSitAtTheirPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        // The rectangles are x, y, width, height in the parent's coordinates. The name is the
        // widget's objectName, by which the test finds it, so renaming a widget breaks its row.
        QTest::newRow("Edit1") << "Edit1" << QRect(120, 40, 121, 20);
        QTest::newRow("Edit2") << "Edit2" << QRect(120, 72, 121, 20);
        QTest::newRow("Edit3") << "Edit3" << QRect(120, 104, 121, 20);
        QTest::newRow("Edit4") << "Edit4" << QRect(120, 136, 121, 20);
        QTest::newRow("Chart1") << "Chart1" << QRect(312, 32, 384, 249);
        QTest::newRow("Memo1") << "Memo1" << QRect(8, 200, 297, 321);
        QTest::newRow("Button1") << "Button1" << QRect(24, 160, 75, 25);
        QTest::newRow("Chart2") << "Chart2" << QRect(312, 288, 385, 249);
        QTest::newRow("Button2") << "Button2" << QRect(136, 160, 75, 25);
    }
    void controlsSitAtTheirPlaces() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        auto* control = form_->findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        QCOMPARE(control->geometry(), geometry);
        // Resizing or maximising the window moves nothing.
        form_->resize(1200, 900);
        QCOMPARE(control->geometry(), geometry);
    }

    void labelsReadAsStoredInAJapaneseFont_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixelHeight");
        // The rows give a position but no width, because the width follows from the text and the
        // font. The main labels are 15 pixels high and the subscripts 11. Label7 is a full-width
        // letter and is compared as such.
        QTest::newRow("Label1") << "Label1" << QPoint(16, 40) << "ドナー密度N" << 15;
        QTest::newRow("Label2") << "Label2" << QPoint(24, 72) << "比誘電率ε" << 15;
        QTest::newRow("Label3") << "Label3" << QPoint(24, 104) << "拡散電位V" << 15;
        QTest::newRow("Label4") << "Label4" << QPoint(24, 136) << "電極面積S" << 15;
        QTest::newRow("Label5") << "Label5" << QPoint(96, 48) << "D" << 11;
        QTest::newRow("Label6") << "Label6" << QPoint(96, 80) << "S" << 11;
        QTest::newRow("Label7") << "Label7" << QPoint(96, 112) << "ｄ" << 11;
        QTest::newRow("Label8")
            << "Label8" << QPoint(24, 8)
            << "N型半導体を用いたショットキー接合素子の容量ー電圧（C-V)特性と（1/C^2-V）特性" << 15;
    }
    void labelsReadAsStoredInAJapaneseFont() {
        QFETCH(QString, name);
        QFETCH(QPoint, position);
        QFETCH(QString, text);
        QFETCH(int, pixelHeight);
        auto* label = form_->findChild<QLabel*>(name);
        QVERIFY(label != nullptr);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->pos(), position);
        QVERIFY(label->width() >= label->sizeHint().width());  // sized to its text
        QCOMPARE(label->font().family(), scv::kGothicFamily);
        QCOMPARE(label->font().pixelSize(), pixelHeight);
        QCOMPARE(QFontInfo(label->font()).family(),
                 scv::kGothicFamily);  // installed, not a fallback
        QVERIFY(FontCoversText(label->font(), text));
    }

    void listingLinesShowWholeBetweenTheFrameAndTheScrollBar() {
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        // The widest kind of line: two negative numbers of 15 significant digits with a
        // three-digit exponent. The sweep below adds computed lines with the same gap of four
        // spaces, so both the extreme and the ordinary case are measured.
        QStringList lines = {"-1.23456789012346E-300    -9.87654321098765E-300"};
        scv::ComputeSweep({1e15, 10, 0.6, 1e-6}, [&](const scv::TSweepPoint& point) {
            lines << QString::fromStdString(scv::FormatNumber(point.Capacitance) + "    " +
                                            scv::FormatNumber(point.InverseSquare));
        });
        QPlainTextEdit& listing = *form_->Memo1;
        const QFontMetricsF metrics(listing.font());
        // What a line needs: its advance, the document's margin on both sides, the cursor.
        const double room = listing.viewport()->width() - 2 * listing.document()->documentMargin() -
                            listing.cursorWidth();
        for (const QString& line : lines) {
            QVERIFY2(metrics.horizontalAdvance(line) <= room,
                     qPrintable(QString("%1 px for %2 px of room: %3")
                                    .arg(metrics.horizontalAdvance(line))
                                    .arg(room)
                                    .arg(line)));
        }
        listing.setPlainText(lines.join('\n'));
        // A maximum of 0 means there is nothing to scroll sideways, which confirms the computed
        // room against the real widget. The scroll bar's range may settle only after events are
        // handled, hence the retry for up to 5 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(listing.horizontalScrollBar()->maximum(), 0, 5000);
        // The headline fits the width it was laid out with.
        QVERIFY2(form_->Label8->sizeHint().width() <= 529,
                 qPrintable(QString::number(form_->Label8->sizeHint().width())));
    }

    void eachFieldNamesItsQuantityAndSIUnit() {
        QCOMPARE(form_->Edit1->toolTip(), QString("ドナー密度 N_D（単位 m⁻³。1 cm⁻³ = 10⁶ m⁻³）"));
        QCOMPARE(form_->Edit2->toolTip(), QString("比誘電率 ε_s（単位なし）"));
        QCOMPARE(form_->Edit3->toolTip(), QString("拡散電位 V_d（単位 V）"));
        QCOMPARE(form_->Edit4->toolTip(), QString("電極面積 S（単位 m²。1 cm² = 10⁻⁴ m²）"));
        // These two tips hold the superscript digits and minus signs, which a font may lack even
        // where it has the Japanese text.
        QVERIFY(
            FontCoversText(QToolTip::font(), form_->Edit1->toolTip() + form_->Edit4->toolTip()));
    }

    void subscriptsStandDirectlyBehindTheirLabelsAndBelow() {
        const QLabel* pairs[][2] = {{form_->Label1, form_->Label5},
                                    {form_->Label2, form_->Label6},
                                    {form_->Label3, form_->Label7}};
        for (const auto& pair : pairs) {
            // With the places above, Label5 is at y = 48 and Label1 at y = 40, so 8 below; in x it
            // is 96 - 16 = 80 to the right, and the other two pairs are 96 - 24 = 72, both past
            // the 60 asked for.
            QCOMPARE(pair[1]->y() - pair[0]->y(), 8);
            QVERIFY(pair[1]->x() >= pair[0]->x() + 60);
        }
    }

    void buttonsMenuAndListingStartAsLaidOut() {
        QCOMPARE(form_->Button1->text(), QString("実行"));
        QCOMPARE(form_->Button2->text(), QString("消去"));
        QVERIFY(!form_->Button1->isDefault() && !form_->Button1->autoDefault());
        QVERIFY(FontCoversText(form_->Button1->font(), "実行消去仮入力終わり"));

        const QList<QAction*> items = form_->MainMenu1->actions();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0], form_->N1);
        QCOMPARE(items[1], form_->N2);
        QCOMPARE(form_->N1->text(), QString("仮入力"));
        QCOMPARE(form_->N2->text(), QString("終わり"));
        for (const QAction* item : items) {
            // The items sit on the menu bar itself and act when clicked; neither opens a submenu.
            QVERIFY(item->menu() == nullptr);
            QVERIFY(item->shortcut().isEmpty());
        }

        for (QLineEdit* edit : {form_->Edit1, form_->Edit2, form_->Edit3, form_->Edit4}) {
            QVERIFY(edit->text().isEmpty());
        }
        QCOMPARE(form_->Memo1->toPlainText(), QString("\n"));  // one empty line
        QVERIFY(!form_->Memo1->isReadOnly());
        QCOMPARE(form_->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(form_->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(form_->Series1->Count(), 0);
        QCOMPARE(form_->Series2->Count(), 0);
    }

    void tabMovesThroughFieldsListingAndButtons() {
        form_->show();
        // Focus moves only in an active window, so being exposed is not enough here, and
        // focusWidget() could be null without this wait.
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        form_->Edit1->setFocus();
        QStringList visited;
        // Seven widgets take the focus, so the seventh Tab must come back to Edit1, which shows
        // that the order is a closed ring. It also shows that Tab leaves Memo1 instead of typing a
        // tab character into it.
        for (int i = 0; i < 7; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited,
                 QStringList({"Edit2", "Edit3", "Edit4", "Memo1", "Button1", "Button2", "Edit1"}));
    }

private:
    // Owns the window from init to cleanup. The labels, fields and charts reached through it must
    // not be kept beyond that.
    std::unique_ptr<TForm1> form_;
};

SCV_QTEST_MAIN(FormLayoutTest)
#include "form_layout_test.moc"
