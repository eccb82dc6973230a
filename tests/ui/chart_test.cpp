// SPDX-License-Identifier: GPL-3.0-or-later
// The two chart panels: titles, axes and series settings, series operations, labels, drawing.
#include <qcustomplot.h>

#include <QFontInfo>
#include <QRegularExpression>
#include <QSignalSpy>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "model/junction_sweep.h"
#include "tests/support/form_fixture.h"
#include "tests/support/qt_test_main.h"
#include "ui/Unit1.h"
#include "ui/chart.h"
#include "ui/fast_line_series.h"
#include "ui/layout_fonts.h"
#include "ui/pattern_ticker.h"

using scv::TChart;
using scv::TFastLineSeries;

namespace {

// Qt Test slots that drive the two chart panels of a form, which init opens and cleanup closes
// around each test. Data goes in through the series objects, and results are mostly read from the
// QCustomPlot underneath: axis ranges, tick labels, graph data and rendered pixels. Ticks, labels
// and automatic ranges are brought up to date by a redraw, so the tests that check them call
// replot() first. The helpers below supply shared sample data, label lists and a count of
// curve-coloured pixels.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const scv::PatternTicker* TickerOf(const QCPAxis* axis) {
    // Gives null when the axis carries another kind of ticker, so callers that dereference the
    // result need a PatternTicker on that axis. The pointer is borrowed; the axis's shared pointer
    // keeps ownership.
    return dynamic_cast<const scv::PatternTicker*>(axis->ticker().data());
}

// Fills both series as a sample run does.
void FeedSampleRun(scv::TForm1& form) {
    scv::ComputeSweep({1e15, 10, 0.6, 1e-6}, [&](const scv::TSweepPoint& p) {
        // One callback feeds both series, so they receive the same voltages in the same order.
        form.Series1->AddXY(p.Voltage, p.Capacitance);
        form.Series2->AddXY(p.Voltage, p.InverseSquare);
    });
}

QStringList LabelsAfterReplot(TChart& chart, QCPAxis* axis) {
    // QCustomPlot fills the tick label vector while it replots, so reading it earlier would return
    // labels of the previous range.
    chart.Plot().replot();
    const QVector<QString> labels = axis->tickVectorLabels();
    return QStringList(labels.begin(), labels.end());
}

bool IsCurveRed(QRgb pixel) {
    // Pure red (255, 0, 0) passes; black text and grey lines fail. A half-blended edge pixel on
    // white, about (255, 127, 127), fails too, so only solid parts of the curve count.
    return qRed(pixel) > 180 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
}

int RedPixelsInColumn(const QImage& image, int x) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        // The scan covers the full image height, title and margins included, so the test relies on
        // nothing but the curve being this red.
        count += IsCurveRed(image.pixel(x, y)) ? 1 : 0;
    }
    return count;
}

}  // namespace

class ChartTest : public QObject {
    Q_OBJECT

private slots:
    // A failed QVERIFY in init makes Qt Test skip the test function, so no test runs on a form
    // that did not open.
    void init() { QVERIFY(form_.Open()); }
    void cleanup() { form_.Close(); }

    void storedSettingsReadBack() {
        TChart& c1 = *form_->Chart1;
        TChart& c2 = *form_->Chart2;
        QCOMPARE(c1.TitleLines(), QStringList({"C-V特性"}));
        // The two empty trailing lines are part of the stored title and must survive loading.
        QCOMPARE(c2.TitleLines(), QStringList({"1/C^2-V特性", "", ""}));
        // The first chart's label has full-width parentheses and the second's ASCII ones, so the
        // two strings must not be unified.
        QCOMPARE(c1.Plot().xAxis->label(), QString("V（電圧）"));
        QCOMPARE(c2.Plot().xAxis->label(), QString("V(電圧)"));
        QCOMPARE(c1.Plot().yAxis->label(), QString("C"));
        QCOMPARE(c2.Plot().yAxis->label(), QString("1/C^2"));

        QCOMPARE(TickerOf(c1.Plot().yAxis)->Pattern(), std::string("#.##e-###"));
        QVERIFY(TickerOf(c1.Plot().yAxis)->MultiLine());
        QCOMPARE(TickerOf(c2.Plot().yAxis)->Pattern(), std::string("#,##0.###"));
        QVERIFY(!TickerOf(c2.Plot().yAxis)->MultiLine());
        QCOMPARE(TickerOf(c1.Plot().xAxis)->Pattern(), std::string("#,##0.###"));

        for (TChart* chart : {&c1, &c2}) {
            QCOMPARE(chart->SeriesCount(), 1);
            QVERIFY(!chart->Plot().legend->visible());
            QCOMPARE(chart->focusPolicy(), Qt::NoFocus);
            QCOMPARE(chart->frameShape(), QFrame::Panel);
            QCOMPARE(chart->frameShadow(), QFrame::Raised);
            QCOMPARE(chart->lineWidth(), 1);
            QCOMPARE(chart->Plot().axisRect()->backgroundBrush().style(), Qt::NoBrush);
            for (const QCPAxis* axis : chart->Plot().axisRect()->axes()) {
                for (const QFont& font : {axis->tickLabelFont(), axis->labelFont()}) {
                    QCOMPARE(font.family(), scv::kMinchoFamily);
                    // pixelSize() returns -1 for a font sized in points, so this also proves the
                    // size was set in pixels.
                    QCOMPARE(font.pixelSize(), 12);
                    // family() above is only the requested name. QFontInfo reports the font really
                    // matched, which exposes a silent substitution when no Mincho or Serif CJK
                    // font is installed.
                    QVERIFY2(QFontInfo(font).family().contains("Mincho") ||
                                 QFontInfo(font).family().contains("Serif CJK"),
                             qPrintable(QFontInfo(font).family()));
                }
                QCOMPARE(axis->tickLabelColor(), QColor(Qt::black));
            }
            const TFastLineSeries* series = chart->Series(0);
            QCOMPARE(series->SeriesColor(), QColor(Qt::red));
            QCOMPARE(series->Graph().pen().color(), QColor(Qt::red));
            QCOMPARE(series->Graph().scatterStyle().shape(), QCPScatterStyle::ssNone);
            // An index past the last series yields null.
            QVERIFY(chart->Series(1) == nullptr);
        }
        QCOMPARE(form_->Series1->objectName(), QString("Series1"));
        QCOMPARE(form_->Series2->objectName(), QString("Series2"));
    }

    void pointsStaySortedByXAndClearEmpties() {
        TFastLineSeries& series = *form_->Series1;
        // AddXY returns the position the point took, not a running count. The X order goes from 1,
        // 3 to 1, 2, 3 and then 1, 2, 2, 3, so the last point, at X = 4, lands at index 4.
        QCOMPARE(series.AddXY(1, 10), 0);
        QCOMPARE(series.AddXY(3, 30), 1);
        QCOMPARE(series.AddXY(2, 20, "two", Qt::blue), 1);  // inserted between
        QCOMPARE(series.AddXY(2, 21), 2);                   // after the equal X
        QCOMPARE(series.AddXY(4, kNaN), 4);                 // NaN is kept like any point
        QCOMPARE(series.Count(), 5);
        QCOMPARE(series.XValue(1), 2.0);
        QCOMPARE(series.YValue(1), 20.0);
        QCOMPARE(series.PointLabel(1), QString("two"));
        QCOMPARE(series.PointColor(1), QColor(Qt::blue));
        QCOMPARE(series.PointColor(0), QColor(Qt::red));  // automatic colour
        QVERIFY(std::isnan(series.YValue(4)));
        // The plotted graph holds the NaN point as well, so its count matches the series.
        QCOMPARE(series.Graph().dataCount(), 5);
        series.Clear();
        QCOMPARE(series.Count(), 0);
        QCOMPARE(series.Graph().dataCount(), 0);
    }

    void bulkPointsKeepTheirEnvelopeAndAThinnedRepeatIsDrawnOnce() {
        TFastLineSeries& series = *form_->Series1;
        // Below the limit every point is kept, repeats too: each may carry its error bar.
        const std::vector<double> x{0, 1, 1, 1, 2};
        const std::vector<double> y{5, 6, 6, 6, 7};
        series.SetPoints(x, y);
        series.SetErrorBars(std::vector<double>{0.5, 0.1, 0.1, 0.1, 2});
        QCOMPARE(series.Count(), 5);
        // Error bars pair with points by index. Had the three repeats at X = 1 been merged, index
        // 4 would no longer exist.
        QCOMPARE(series.YError(4), 2.0);

        // Thinned: fewer points than the limit, ascending X, and a one-point spike still drawn.
        const std::size_t n = 3 * TFastLineSeries::kDrawnPointLimit + 17;
        std::vector<double> manyX(n);
        std::vector<double> manyY(n);
        for (std::size_t k = 0; k < n; ++k) {
            manyX[k] = static_cast<double>(k);
            // Y cycles through 0 to 6, so the spike set below stands far above every other value.
            manyY[k] = static_cast<double>(k % 7);
        }
        manyY[n / 2] = 1000;
        series.SetPoints(manyX, manyY);
        QVERIFY(series.Count() <= static_cast<int>(TFastLineSeries::kDrawnPointLimit));
        double highest = 0;
        for (int i = 0; i < series.Count(); ++i) {
            highest = std::max(highest, series.YValue(i));
            // The comparison is strict, so two kept points with the same X fail as well. The i ==
            // 0 test keeps XValue from being asked for index -1.
            QVERIFY2(i == 0 || series.XValue(i) > series.XValue(i - 1), "X must ascend");
        }
        // The exact height must survive; averaging neighbours or keeping every k-th point could
        // lower or lose it.
        QCOMPARE(highest, 1000.0);

        // A file of equal rows is one marker, not a hundred thousand drawn on one spot.
        series.SetPoints(n, [](std::size_t) { return std::pair{0.0, 1.0}; });
        QCOMPARE(series.Count(), 1);
    }

    void manyChangesRepaintOnce() {
        // Runs repaints still queued from opening the form, so that the spy created next counts
        // only those caused by this test.
        QCoreApplication::processEvents();
        QSignalSpy replots(&form_->Chart1->Plot(), &QCustomPlot::afterReplot);
        form_->Series1->Clear();
        FeedSampleRun(*form_);
        QCOMPARE(replots.count(), 0);  // nothing drawn while the run goes on
        // QTRY_COMPARE runs the event loop until the count matches or it times out, which lets the
        // queued repaint happen.
        QTRY_COMPARE(replots.count(), 1);
        // A second pass gives any surplus queued repaint its chance to show up in the count.
        QCoreApplication::processEvents();
        QCOMPARE(replots.count(), 1);
    }

    void axisLabelsOfTheSampleRunUseTheAxisPatterns() {
        FeedSampleRun(*form_);
        const QStringList c = LabelsAfterReplot(*form_->Chart1, form_->Chart1->Plot().yAxis);
        const QStringList inverse = LabelsAfterReplot(*form_->Chart2, form_->Chart2->Plot().yAxis);
        const QStringList bias = LabelsAfterReplot(*form_->Chart1, form_->Chart1->Plot().xAxis);
        QVERIFY(!c.isEmpty() && !inverse.isEmpty());
        for (const QString& label : c) {
            // Accepts one digit, up to two decimals and an exponent of -13 or -14, such as 4e-14
            // or 1.5e-13. A bare 0 would fail.
            QVERIFY2(QRegularExpression(R"(^\d(\.\d\d?)?e-1[34]$)").match(label).hasMatch(),
                     qPrintable(label));
        }
        QVERIFY2(c.contains("4e-14") && c.contains("1e-13"), qPrintable(c.join(' ')));
        for (const QString& label : inverse) {
            // This axis's pattern gives a capital E and no plus sign, as in 2E26.
            QVERIFY2(QRegularExpression(R"(^\d(\.\d+)?E2[56]$)").match(label).hasMatch(),
                     qPrintable(label));
        }
        QVERIFY2(inverse.contains("2E26"), qPrintable(inverse.join(' ')));
        for (const char* label : {"-5", "-4", "-3", "-2", "-1", "0"}) {
            QVERIFY2(bias.contains(label), qPrintable(bias.join(' ')));
        }
    }

    // A logarithmic axis labels values spread over its whole height, whatever its span: decades
    // over many, 1-2-5 over a few, round values within one; never crowded at the top.
    void aLogarithmicAxisSpreadsItsLabels() {
        // The ranges span ten decades, two decades, about 0.45 of a decade across 1e-10, and about
        // 0.06 of a decade inside one. The fewest ticks demanded drop as the span narrows.
        const struct {
            double low, high;
            int fewest;
        } cases[] = {{1e15, 1e25, 5}, {1e-11, 1e-9, 5}, {6e-11, 1.7e-10, 3}, {2.9e15, 3.3e15, 1}};
        TChart& chart = *form_->Chart1;
        chart.SetLogarithmic(true);
        for (const auto& c : cases) {
            QCPAxis& axis = *chart.Plot().yAxis;
            // The chart gets no points here, and the checks below need this hand-set range to
            // survive the replot.
            axis.setRange(c.low, c.high);
            chart.Plot().replot();
            const QVector<double> ticks = axis.tickVector();
            QVERIFY2(ticks.size() >= c.fewest, qPrintable(QString::number(c.low)));
            QVERIFY(ticks.size() <= 12);
            // No gap between labels wider than half the axis, where there are several.
            const double span = std::log10(c.high / c.low);
            // Starting at the axis bottom makes the stretch below the first tick count as a gap.
            // For 1e15 to 1e25 the span is 10, so no gap may exceed 5 decades; the 1e-9 absorbs
            // rounding in the logarithms.
            double below = std::log10(c.low);
            for (const double tick : ticks) {
                QVERIFY(tick >= c.low && tick <= c.high);
                QVERIFY2(ticks.size() < 3 || std::log10(tick) - below <= span / 2 + 1e-9,
                         qPrintable(QString::number(tick)));
                below = std::log10(tick);
            }
        }
        chart.SetLogarithmic(false);
    }

    void anAxisEndsOnATickItsDataEndsNegligiblyShortOf() {
        TChart& chart = *form_->Chart1;
        // The sweep ends a rounding error short of 0 V; with V_d = -1 the last finite point
        // lies as short of -1 V.
        const struct {
            // The first two values lie within rounding of the ticks 0 and -1 and must end there.
            // The third, -0.9, is the counter-case: the axis must end at the data.
            double last;
            double axisEnd;
        } cases[] = {{-1.0269562977782698e-15, 0.0}, {-1.0000000000000009, -1.0}, {-0.9, -0.9}};
        for (const auto& c : cases) {
            // Without this, the last point of the previous case would stay and could hold the axis
            // end further right.
            chart.Series(0)->Clear();
            chart.Series(0)->AddXY(-5, 1);
            chart.Series(0)->AddXY(c.last, 2);
            chart.Plot().replot();
            // QCOMPARE's tolerance for doubles is relative, so against 0.0 it accepts only an
            // exact zero; -1.03e-15 would fail.
            QCOMPARE(chart.Plot().xAxis->range().upper, c.axisEnd);
            QCOMPARE(chart.Plot().xAxis->range().lower, -5.0);
        }
    }

    void labelsFollowTheProgramsMarksNotTheWidgetLocale() {
        scv::DecimalMark = ',';
        // The C locale writes a decimal point, so a comma in the labels can only come from
        // scv::DecimalMark.
        form_->Chart1->setLocale(QLocale::c());
        // The narrow range of 3.5e-14 to 3.75e-14 forces labels with decimals, and X from 0 to 0.5
        // provides the 0.1 tick checked below.
        form_->Series1->AddXY(0, 3.5e-14);
        form_->Series1->AddXY(0.5, 3.75e-14);
        const QStringList c = LabelsAfterReplot(*form_->Chart1, form_->Chart1->Plot().yAxis);
        const QStringList bias = LabelsAfterReplot(*form_->Chart1, form_->Chart1->Plot().xAxis);
        QVERIFY2(c.join(' ').contains(',') && !c.join(' ').contains('.'), qPrintable(c.join(' ')));
        QVERIFY2(bias.contains("0,1"), qPrintable(bias.join(' ')));
    }

    void curveIsDrawnRedWithAGapAtANaNPoint() {
        TChart& chart = *form_->Chart1;
        for (int x = 0; x <= 10; ++x) {
            chart.Series(0)->AddXY(x, x == 5 ? kNaN : x);
        }
        chart.Plot().replot();
        const QImage image = chart.Plot().toPixmap().toImage();
        // Column 5 is the middle of the gap, as the line breaks between 4 and 6. Column 2.5 falls
        // between two points, so red there must come from the connecting line. toPixmap() defaults
        // to the widget's size, so axis pixels match image columns.
        const int gapColumn = static_cast<int>(chart.Plot().xAxis->coordToPixel(5));
        const int lineColumn = static_cast<int>(chart.Plot().xAxis->coordToPixel(2.5));
        QVERIFY(RedPixelsInColumn(image, lineColumn) > 0);
        QCOMPARE(RedPixelsInColumn(image, gapColumn), 0);
        // The y axis ignores the NaN: it spans the finite values exactly.
        QCOMPARE(chart.Plot().yAxis->range().lower, 0.0);
        QCOMPARE(chart.Plot().yAxis->range().upper, 10.0);
    }

    void emptyChartsKeepTitlesAndShowNoValues() {
        FeedSampleRun(*form_);
        // Filling before clearing tests the return to the empty state, where leftover tick labels
        // could remain, rather than a chart that never had data.
        form_->Series1->Clear();
        form_->Chart1->Plot().replot();
        QVERIFY(!form_->Chart1->Plot().yAxis->tickLabels());
        QCOMPARE(form_->Chart1->TitleLines(), QStringList({"C-V特性"}));
        QCOMPARE(form_->Chart1->Plot().xAxis->label(), QString("V（電圧）"));
    }

private:
    // Dot calls open and close the fixture, while -> and * reach the form it holds.
    FormFixture form_;
};

SCV_QTEST_MAIN(ChartTest)
#include "chart_test.moc"
