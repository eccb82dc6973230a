// SPDX-License-Identifier: GPL-3.0-or-later
// The four commands end to end, driving the real window through its widgets.
#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>
#include <string>
#include <vector>

#include "model/math_error.h"
#include "model/numeric_settings.h"
#include "tests/support/form_fixture.h"
#include "tests/support/qt_test_main.h"
#include "ui/Unit1.h"
#include "ui/chart.h"
#include "ui/fast_line_series.h"
#include "ui/report_exception.h"

namespace {

// First, second and fifty-first result lines of a run on 1e15, 10, 0.6 and 1e-6. The left number
// is Series1's y value and the right one Series2's, at 15 significant digits:
// 3.545621041711673e-14 is listed as 3.54562104171167E-14.
const QString kFirstLine = "3.54562104171167E-14    7.95454545454546E26";
const QString kSecondLine = "3.57770876399966E-14    7.8125E26";
const QString kLastLine = "1.08320512061813E-13    8.52272727272729E25";

// The listing's lines, not counting the empty one after a final line break.
QStringList ListingLines(const QPlainTextEdit& memo) {
    QStringList lines = memo.toPlainText().split('\n');
    // "\n" splits into two empty strings and comes back as one empty line; an empty memo splits
    // into one and comes back as no lines.
    if (!lines.isEmpty() && lines.back().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

}  // namespace

// init() opens the window for each test and puts in two presenters that collect messages in lists,
// so a test can compare what was reported with the listing and the chart points.
class CommandsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(form_.Open());
        errors_.clear();
        mathErrors_.clear();
        linesAtMathError_.clear();
        scv::InstallErrorBoxPresenter([this](const std::string& text, const std::string& caption) {
            errors_.push_back(QString::fromStdString(text));
            QCOMPARE(caption, std::string("commands_test"));
        });
        previousMath_ =
            scv::InstallMathErrorPresenter([this](const std::string& text, const std::string&) {
                mathErrors_.push_back(QString::fromStdString(text));
                // The listing's length at the moment of the report shows whether the report came
                // before or after its step's line.
                linesAtMathError_.push_back(static_cast<int>(ListingLines(*form_->Memo1).size()));
            });
    }
    void cleanup() {
        // Both presenters capture this object, and one reads the form's memo, so they are taken
        // out before the window closes.
        scv::InstallErrorBoxPresenter({});
        scv::InstallMathErrorPresenter(previousMath_);
        form_.Close();
    }

    void runWithEmptyFieldsNamesTheEmptyTextAndEmptiesTheCharts() {
        // Points put in beforehand give the zero counts below a meaning: the run has to remove
        // them although it fails.
        form_->Series1->AddXY(1, 1);
        form_->Series2->AddXY(1, 1);
        Run();
        // Four empty fields give one message, since the first that cannot be read ends the run.
        QCOMPARE(errors_, QStringList({"'' は浮動小数点数ではありません."}));
        QCOMPARE(form_->Series1->Count(), 0);
        QCOMPARE(form_->Series2->Count(), 0);
        QCOMPARE(form_->Memo1->toPlainText(), QString("\n"));
    }

    void sampleInputThenRunListsFiftyOneLinesBelowTheEmptyOne() {
        form_->N1->trigger();
        QCOMPARE(form_->Edit1->text(), QString("1e15"));
        QCOMPARE(form_->Edit2->text(), QString("10"));
        QCOMPARE(form_->Edit3->text(), QString("0.6"));
        QCOMPARE(form_->Edit4->text(), QString("1e-6"));
        Run();
        QVERIFY(errors_.isEmpty());
        const QStringList lines = ListingLines(*form_->Memo1);
        QCOMPARE(lines.size(), 52);
        QCOMPARE(lines[0], QString());
        QCOMPARE(lines[1], kFirstLine);
        QCOMPARE(lines[2], kSecondLine);
        QCOMPARE(lines[51], kLastLine);
        QCOMPARE(form_->Series1->Count(), 51);
        QCOMPARE(form_->Series2->Count(), 51);
        QCOMPARE(form_->Series1->XValue(0), -5.0);
        QCOMPARE(form_->Series1->YValue(0), 3.545621041711673e-14);
        QCOMPARE(form_->Series2->YValue(50), 8.522727272727287e+25);
        // The bias goes up from -5 in 50 steps of 0.1. Repeated addition leaves a rounding residue
        // here instead of 0, so computing the bias as -5 + 50 * 0.1 would break this check.
        QCOMPARE(form_->Series2->XValue(50), -1.0269562977782698e-15);
    }

    void runTwiceAppendsToTheListingWhileTheChartsShowTheLatestRun() {
        form_->N1->trigger();
        Run();
        Run();
        const QStringList lines = ListingLines(*form_->Memo1);
        // The empty line is there once, not once per run: 1 + 2 * 51 = 103, which puts the second
        // run's first line at index 52.
        QCOMPARE(lines.size(), 1 + 102);
        QCOMPARE(lines[52], kFirstLine);
        QCOMPARE(form_->Series1->Count(), 51);
        QCOMPARE(form_->Series2->Count(), 51);
    }

    void clearEmptiesEverythingAndTheNextRunStartsOnTheFirstLine() {
        form_->N1->trigger();
        Run();
        QTest::mouseClick(form_->Button2, Qt::LeftButton);
        for (QLineEdit* edit : {form_->Edit1, form_->Edit2, form_->Edit3, form_->Edit4}) {
            QVERIFY(edit->text().isEmpty());
        }
        QCOMPARE(form_->Memo1->toPlainText(), QString());
        QCOMPARE(form_->Series1->Count(), 0);
        QCOMPARE(form_->Series2->Count(), 0);
        form_->N1->trigger();
        Run();
        const QStringList lines = ListingLines(*form_->Memo1);
        // Clearing took the empty first line away as well, hence 51 lines and not 52.
        QCOMPARE(lines.size(), 51);
        QCOMPARE(lines[0], kFirstLine);
    }

    void aFaultEndsTheRunAtItsStepKeepingEarlierResults() {
        form_->N1->trigger();
        // Equals the first bias, so the division by zero comes before any line or point.
        form_->Edit3->setText("-5");
        Run();
        QCOMPARE(errors_, QStringList({"0 による浮動小数点数除算."}));
        QCOMPARE(form_->Memo1->toPlainText(), QString("\n"));  // no line added
        QCOMPARE(form_->Series1->Count(), 0);

        errors_.clear();
        // Adding 0.1 twice to -5 gives this double and not the one nearest -4.8, which would leave
        // a tiny difference instead of zero. The two steps before it stay listed and plotted.
        form_->Edit3->setText("-4.800000000000001");  // the third bias exactly
        Run();
        QCOMPARE(errors_, QStringList({"0 による浮動小数点数除算."}));
        QCOMPARE(ListingLines(*form_->Memo1).size(), 1 + 2);
        QCOMPARE(form_->Series1->Count(), 2);
        QCOMPARE(form_->Series2->Count(), 2);

        // The window stays usable and the next run computes normally.
        errors_.clear();
        form_->Edit3->setText("0.6");
        Run();
        QVERIFY(errors_.isEmpty());
        QCOMPARE(form_->Series1->Count(), 51);
    }

    void aNegativeRadicandReportsPerStepAndListsNaN() {
        form_->N1->trigger();
        // Steps 0 to 40, from -5 to about -1, still give finite values; the ten from about -0.9 to
        // 0 make the radicand negative.
        form_->Edit3->setText("-1");
        Run();
        QVERIFY(errors_.isEmpty());
        QCOMPARE(mathErrors_.size(), 10);
        QCOMPARE(mathErrors_.front(), QString("sqrt: DOMAIN error"));
        // Each report comes before its step's line: 1 empty + 41 finite lines at the first.
        QCOMPARE(linesAtMathError_.front(), 42);
        // The last report finds 1 + 41 + 9 lines.
        QCOMPARE(linesAtMathError_.back(), 51);
        const QStringList lines = ListingLines(*form_->Memo1);
        QCOMPARE(lines.size(), 52);
        QCOMPARE(lines.mid(1, 41).filter("NAN").size(), 0);
        QCOMPARE(lines.mid(42), QStringList(10, "NAN    NAN"));
        QCOMPARE(form_->Series1->Count(), 51);
        QVERIFY(std::isnan(form_->Series1->YValue(50)));
        QVERIFY(std::isnan(form_->Series2->YValue(41)));
    }

    void fieldsAreReadInOrderWithTheLocaleDecimalMark() {
        // N1 writes 0.6 with a point whatever the mark is. 1e15 and 10 contain no mark and are
        // read first, so the message names the third field.
        scv::DecimalMark = ',';
        form_->N1->trigger();
        Run();
        QCOMPARE(errors_, QStringList({"'0.6' は浮動小数点数ではありません."}));
        form_->Edit3->setText("0,6");
        form_->Edit4->setText("1e-6");
        errors_.clear();
        Run();
        QVERIFY(errors_.isEmpty());
        QCOMPARE(ListingLines(*form_->Memo1)[1],
                 QString("3,54562104171167E-14    7,95454545454546E26"));
    }

    void quitClosesTheWindowWithoutAsking() {
        form_->N1->trigger();
        Run();
        form_->N2->trigger();
        QVERIFY(!form_->isVisible());
        QVERIFY(errors_.isEmpty());
    }

private:
    void Run() { QTest::mouseClick(form_->Button1, Qt::LeftButton); }

    FormFixture form_;
    QStringList errors_;
    QStringList mathErrors_;
    std::vector<int> linesAtMathError_;
    scv::TMathErrorPresenter previousMath_;
};

SCV_QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
