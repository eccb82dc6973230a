// A measurement brought into the window: the menus, the panel's values, the measured series
// beside the theory, 入力欄に反映 and then 実行 drawing the theory through the measurement.
#include <qcustomplot.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>
#include <optional>

#include "model/format_number.h"
#include "model/junction_sweep.h"
#include "model/sweep_csv.h"
#include "tests/support/form_fixture.h"
#include "tests/support/qt_test_main.h"
#include "ui/analysis/analysis_panel.h"
#include "ui/analysis/measurement_analysis.h"
#include "ui/analysis/measurement_dialogs.h"
#include "ui/chart.h"
#include "ui/export/result_export.h"
#include "ui/fast_line_series.h"
#include "ui/report_exception.h"

namespace {

const scv::TJunctionInput kJunction{3e21, 10, 0.7, 1e-6};

QAction* Entry(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

// The sweep of `junction` as the command-line tool writes it: a measurement fixture whose
// true N_D and V_d are known.
QString WriteComputedMeasurement(const QTemporaryDir& folder, const scv::TJunctionInput& junction) {
    std::vector<scv::TSweepPoint> points;
    scv::ComputeSweep(junction, [&](const scv::TSweepPoint& p) { points.push_back(p); });
    const QString path = folder.filePath("computed.csv");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QByteArray::fromStdString(scv::SweepCsv(points)));
    }
    return path;
}

}  // namespace

class MeasurementAnalysisTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(form_.Open());
        exports_ = &scv::InstallResultExport(*form_);
        analysis_ = &scv::InstallMeasurementAnalysis(*form_, *exports_);
        errors_.clear();
        scv::InstallErrorBoxPresenter(
            [this](const std::string& text, const std::string&) { errors_ << text.c_str(); });
        QVERIFY(folder_.isValid());
        form_->Edit2->setText("10");
        form_->Edit4->setText("1e-6");
    }
    void cleanup() {
        scv::InstallErrorBoxPresenter({});
        scv::InstallMeasurementFileChooser({});
        scv::InstallSweepChooser({});
        form_.Close();
    }

    void aMeasurementOpensBesideTheTheoryAndItsFitRecoversTheJunction() {
        OpenThroughTheMenu(WriteComputedMeasurement(folder_, kJunction));
        QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join(" | ")));
        const scv::TAnalysisPanel& panel = analysis_->Panel();
        QVERIFY(panel.isVisible());
        QVERIFY2(panel.FileLabel->text().startsWith("computed.csv（列 C、51 点"),
                 qPrintable(panel.FileLabel->text()));
        QVERIFY2(panel.DonorDensityLabel->text().startsWith("3E21 ± "),
                 qPrintable(panel.DonorDensityLabel->text()));
        QVERIFY2(panel.DiffusionPotentialLabel->text().startsWith("0.69999999999999"),
                 qPrintable(panel.DiffusionPotentialLabel->text()));  // 0.7 within 1e-14
        QCOMPARE(panel.RSquaredLabel->text(), QString("1（51 点）"));
        QCOMPARE(panel.FromEdit->text(), QString("-5"));
        QCOMPARE(panel.ProfileChart->Series(0)->Count(), 47);

        // The measured points are series of their own, drawn as markers; the fit is a line.
        QCOMPARE(form_->Chart1->SeriesCount(), 2);
        QCOMPARE(form_->Chart2->SeriesCount(), 3);
        QCOMPARE(form_->Chart1->Series(1)->Count(), 51);
        QVERIFY(form_->Chart1->Series(1)->DrawnAsMarkers());
        QVERIFY(form_->Chart1->Series(1)->SeriesColor() != form_->Series1->SeriesColor());
        QCOMPARE(form_->Chart2->Series(1)->Count(), 51);
        QCOMPARE(form_->Chart2->Series(2)->Count(), 2);
        QVERIFY(!form_->Chart2->Series(2)->DrawnAsMarkers());
        QCOMPARE(form_->Series1->Count(), 0);  // the theory waits for 実行
    }

    void applyThenRunDrawsTheTheoryThroughTheMeasuredPoints() {
        OpenThroughTheMenu(WriteComputedMeasurement(folder_, kJunction));
        QTest::mouseClick(analysis_->Panel().ApplyButton, Qt::LeftButton);
        QCOMPARE(form_->Edit1->text(),
                 QString::fromStdString(scv::FormatNumber(analysis_->Fit()->density)));
        QCOMPARE(form_->Edit3->text(),
                 QString::fromStdString(scv::FormatNumber(analysis_->Fit()->voltageIntercept)));
        QVERIFY(std::fabs(form_->Edit3->text().toDouble() - 0.7) < 1e-12);
        form_->Button1->click();
        QVERIFY(errors_.isEmpty());
        const scv::TFastLineSeries& theory = *form_->Series1;
        const scv::TFastLineSeries& measured = *form_->Chart1->Series(1);
        QCOMPARE(theory.Count(), measured.Count());
        for (int i = 0; i < theory.Count(); ++i) {
            QCOMPARE(theory.XValue(i), measured.XValue(i));
            const double relative =
                std::fabs(theory.YValue(i) - measured.YValue(i)) / measured.YValue(i);
            QVERIFY2(relative < 1e-9,
                     qPrintable(QString("point %1 off by %2").arg(i).arg(relative)));
        }
        // 消去 empties the theory and leaves the measurement.
        form_->Button2->click();
        QCOMPARE(form_->Series1->Count(), 0);
        QCOMPARE(form_->Chart1->Series(1)->Count(), 51);
    }

    void closingTakesTheMeasurementAway() {
        std::unique_ptr<QMenu> before(exports_->ChartMenu(*form_->Chart1));
        QVERIFY(Entry(*before, "測定データを開く…") != nullptr);
        QVERIFY(!Entry(*before, "測定データを閉じる")->isEnabled());
        OpenThroughTheMenu(WriteComputedMeasurement(folder_, kJunction));
        std::unique_ptr<QMenu> menu(exports_->ChartMenu(*form_->Chart2));
        QVERIFY(Entry(*menu, "測定データを閉じる")->isEnabled());
        Entry(*menu, "測定データを閉じる")->trigger();
        QVERIFY(!analysis_->HasMeasurement());
        QCOMPARE(form_->Chart1->Series(1)->Count(), 0);
        QCOMPARE(form_->Chart2->Series(1)->Count(), 0);
        QCOMPARE(form_->Chart2->Series(2)->Count(), 0);
        QVERIFY(!analysis_->Panel().isVisible());
    }

    void aBadFileShowsOneErrorBoxAndLoadsNothing() {
        const QString path = WriteFile("bad.csv", "V,C\n-1,1e-12\n-2,x\n");
        OpenThroughTheMenu(path);
        QCOMPARE(errors_, QStringList({"'" + path + "' の 3 行 2 列目: 数値ではありません: 'x'"}));
        QVERIFY(!analysis_->HasMeasurement());
        QVERIFY(!analysis_->Panel().isVisible());
    }

    void aFileWithoutUsablePointsLeavesTheOpenMeasurementAsItWas() {
        OpenThroughTheMenu(WriteComputedMeasurement(folder_, kJunction));
        OpenThroughTheMenu(WriteFile("zeros.csv", "V,C\n-1,0\n-2,0\n"));
        QCOMPARE(errors_, QStringList({"'zeros.csv': 選んだ行に C > 0 の点がありません."}));
        QCOMPARE(analysis_->Measurement()->fileName, std::string("computed.csv"));
        QCOMPARE(form_->Chart1->Series(1)->Count(), 51);
        QVERIFY(analysis_->Fit().has_value());
    }

    void fieldsThatAreNotNumbersShowTheConversionBoxAndNoResult() {
        form_->Edit4->setText("");
        OpenThroughTheMenu(WriteComputedMeasurement(folder_, kJunction));
        QCOMPARE(errors_, QStringList({"'' は浮動小数点数ではありません."}));
        QVERIFY(analysis_->HasMeasurement());  // the points stay shown
        QCOMPARE(analysis_->Panel().DonorDensityLabel->text(), QString("—"));
        QVERIFY(!analysis_->Panel().ApplyButton->isEnabled());

        errors_.clear();
        form_->Edit4->setText("1e-6");
        QTest::mouseClick(analysis_->Panel().RecalculateButton, Qt::LeftButton);
        QVERIFY(errors_.isEmpty());
        QVERIFY(analysis_->Panel().ApplyButton->isEnabled());
    }

    void theRangeFieldsAndTheFlipRefit() {
        OpenThroughTheMenu(WriteComputedMeasurement(folder_, kJunction));
        scv::TAnalysisPanel& panel = analysis_->Panel();
        panel.FromEdit->setText("-2");
        panel.ToEdit->setText("-1");
        emit panel.ToEdit->editingFinished();
        QCOMPARE(analysis_->Fit()->points, std::size_t{10});
        QCOMPARE(form_->Chart2->Series(2)->XValue(0), analysis_->Fit()->range.from);

        panel.FlipCheck->setChecked(true);
        QVERIFY((analysis_->Fit()->slope > 0));
        QVERIFY2(panel.SlopeNote->text().startsWith("1/C² の傾きが正です"),
                 qPrintable(panel.SlopeNote->text()));
        QCOMPARE(form_->Chart1->Series(1)->XValue(0), 1.0269562977782698e-15);
        panel.FlipCheck->setChecked(false);
        QVERIFY(!(analysis_->Fit()->slope > 0));
        QVERIFY(panel.SlopeNote->text().isEmpty());
    }

    void aFileOfSeveralSweepsAsksWhichOneWithAProposal() {
        std::optional<scv::TSweepChoice> proposed;
        scv::InstallSweepChooser([&](QWidget&, const scv::TMeasurementTable& table,
                                     const scv::TSweepChoice& proposal) {
            proposed = proposal;
            scv::TSweepChoice chosen = proposal;
            const auto selector = scv::SweepSelectors(table, 1, 2).at(0);
            chosen.sweep = scv::TSweepRows{selector.column, selector.values.back().value,
                                           selector.values.back().low, selector.values.back().high};
            return std::optional(chosen);
        });
        OpenThroughTheMenu(SCV_MEASUREMENT_FIXTURES "/interleaved_sweeps.txt");
        QVERIFY(proposed.has_value());
        QVERIFY(proposed->sweep.has_value());
        QCOMPARE(proposed->sweep->column, std::size_t{0});  // Freq
        QCOMPARE(proposed->sweep->value, 1000.0);
        QCOMPARE(proposed->capacitanceColumn, std::optional<std::size_t>(2));
        QCOMPARE(analysis_->Measurement()->capacitance,
                 (std::vector<double>{2e-12, 2.5e-12, 3e-12}));  // the 2000 Hz sweep
    }

private:
    // A file of the test's own in its temporary folder.
    QString WriteFile(const QString& name, const QByteArray& contents) {
        const QString path = folder_.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(contents);
        }
        return path;
    }

    void OpenThroughTheMenu(const QString& path) {
        scv::InstallMeasurementFileChooser([path](QWidget&) { return std::optional(path); });
        std::unique_ptr<QMenu> menu(exports_->ChartMenu(*form_->Chart1));
        QAction* open = Entry(*menu, "測定データを開く…");
        QVERIFY(open != nullptr);
        open->trigger();
    }

    FormFixture form_;
    scv::TResultExport* exports_ = nullptr;
    scv::TMeasurementAnalysis* analysis_ = nullptr;
    QStringList errors_;
    QTemporaryDir folder_;
};

SCV_QTEST_MAIN(MeasurementAnalysisTest)
#include "measurement_analysis_test.moc"
