// SPDX-License-Identifier: GPL-3.0-or-later
// Measurements brought into the window: the menus, the panel's values, the measured series
// beside the theory, series of sweeps and of files, 入力欄に反映 and then 実行 drawing the
// theory through the measurement, and the work that runs off the GUI thread.
#include <fcntl.h>
#include <qcustomplot.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <QWheelEvent>

#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <functional>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include "model/exceptions.h"
#include "model/format_number.h"
#include "model/junction_sweep.h"
#include "model/measurement/reading/device_kind.h"
#include "model/sweep_csv.h"
#include "tests/model/measurement/mos/ideal_mos.h"
#include "tests/support/form_fixture.h"
#include "tests/support/qt_test_main.h"
#include "ui/analysis/analysis_panel.h"
#include "ui/analysis/control_wording.h"
#include "ui/analysis/measurement_analysis.h"
#include "ui/analysis/measurement_dialogs.h"
#include "ui/analysis/recent_files.h"
#include "ui/analysis/saved_analysis.h"
#include "ui/background_work.h"
#include "ui/chart.h"
#include "ui/export/result_export.h"
#include "ui/export/save_dialogs.h"
#include "ui/fast_line_series.h"
#include "ui/report_exception.h"

namespace {

const scv::TJunctionInput kJunction{3e21, 10, 0.7, 1e-6};
constexpr int kWaitMs = 20000;  // a bound for what takes milliseconds on a quiet machine

QAction* Entry(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

// Whether anything opens a FIFO for reading while it is watched: a writer's open that does not
// wait succeeds only while a reader has the FIFO open. A reader found is let go at once (its open
// returns, its read finds the end), so that one that would wait for ever ends the test with a
// failure, not a hang.
class FifoReaderWatch {
public:
    explicit FifoReaderWatch(const QString& fifo)
        : path_(QFile::encodeName(fifo).toStdString()),
          watcher_([this](const std::stop_token& stop) { Watch(stop); }) {}

    bool ReaderSeen() const { return seen_; }

private:
    void Watch(const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) {
                seen_ = true;
                ::close(writer);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    const std::string path_;
    std::atomic<bool> seen_{false};
    std::jthread watcher_;  // last: it stops and is joined before what it reads goes
};

// The sweep of `junction` as the command-line tool writes it, with header lines before it.
QByteArray ComputedMeasurement(const scv::TJunctionInput& junction, const QByteArray& header = {}) {
    std::vector<scv::TSweepPoint> points;
    scv::ComputeSweep(junction, [&](const scv::TSweepPoint& p) { points.push_back(p); });
    return header + QByteArray::fromStdString(scv::SweepCsv(points));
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
        scv::ForgetRecentFiles();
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
        OpenThroughTheMenu({WriteFile("computed.csv", ComputedMeasurement(kJunction))});
        QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join(" | ")));
        const scv::TAnalysisPanel& panel = analysis_->Panel();
        QVERIFY(panel.isVisible());
        QVERIFY2(panel.FileLabel->text().startsWith("computed.csv（列 C、51 点"),
                 qPrintable(panel.FileLabel->text()));
        QVERIFY(std::fabs(analysis_->Fit()->density / 3e21 - 1) < 1e-9);
        QVERIFY(std::fabs(analysis_->Fit()->voltageIntercept - 0.7) < 1e-9);
        QVERIFY2(panel.DensityLabel->text().endsWith("E15 cm⁻³"),
                 qPrintable(panel.DensityLabel->text()));
        QCOMPARE(panel.DensityName->text(), QString("ドナー密度 N_D:"));
        QVERIFY2(panel.RSquaredLabel->text().startsWith("1（51 点、自動範囲）"),
                 qPrintable(panel.RSquaredLabel->text()));
        QVERIFY2(panel.ConstantsLabel->text().contains("ε_s = 10（メイン画面の欄）"),
                 qPrintable(panel.ConstantsLabel->text()));
        QCOMPARE(panel.WarningsLabel->text(), QString());
        QCOMPARE(panel.FromEdit->text(), QString("-5"));
        QCOMPARE(panel.ProfileChart->Series(0)->Count(), 47);

        // The measured points are series of their own, drawn as markers; the fit is a line
        // drawn above them, over a shaded range; the charts scale to the measurement.
        QCOMPARE(form_->Chart1->Series(1)->Count(), 51);
        QVERIFY(form_->Chart1->Series(1)->DrawnAsMarkers());
        QVERIFY(form_->Chart1->Series(1)->SeriesColor() != form_->Series1->SeriesColor());
        QCOMPARE(form_->Chart2->Series(1)->Count(), 51);
        const scv::TFastLineSeries& fitLine = *form_->Chart2->Series(2);
        QCOMPARE(fitLine.Count(), 2);
        QVERIFY(!fitLine.DrawnAsMarkers());
        QCOMPARE(fitLine.Graph().layer()->name(), QString("overlay"));
        QVERIFY(form_->Chart2->ShadedRange().has_value());
        QCOMPARE(form_->Series1->Count(), 0);  // the theory waits for 実行
        QVERIFY(!panel.Tabs->isTabVisible(panel.Tabs->indexOf(panel.SeriesPage)));
    }

    void applyThenRunDrawsTheTheoryThroughTheMeasuredPoints() {
        OpenThroughTheMenu({WriteFile("computed.csv", ComputedMeasurement(kJunction))});
        // All four fields, the constants as well: the panel's ε_s and S may be the file's.
        form_->Edit2->clear();
        form_->Edit4->clear();
        QTest::mouseClick(analysis_->Panel().ApplyButton, Qt::LeftButton);
        QCOMPARE(form_->Edit2->text(), QString("10"));
        QCOMPARE(form_->Edit4->text(), QString("1E-6"));
        QCOMPARE(form_->Edit1->text(),
                 QString::fromStdString(scv::FormatNumber(analysis_->Fit()->density)));
        QCOMPARE(form_->Edit3->text(),
                 QString::fromStdString(scv::FormatNumber(analysis_->Fit()->voltageIntercept)));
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
        // 消去 empties the theory and the main window's fields, and leaves the measurement and
        // the panel's own ε_s and S.
        form_->Button2->click();
        QCOMPARE(form_->Series1->Count(), 0);
        QCOMPARE(form_->Chart1->Series(1)->Count(), 51);
        QCOMPARE(analysis_->Panel().AreaEdit->text(), QString("1E-6"));
        QTest::mouseClick(analysis_->Panel().RecalculateButton, Qt::LeftButton);
        WaitUntilIdle();
        QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join(" | ")));
    }

    void closingTakesTheMeasurementAwayAndThePanelComesBackFromTheMenu() {
        std::unique_ptr<QMenu> before(exports_->ChartMenu(*form_->Chart1));
        QVERIFY(Entry(*before, "測定データを開く…") != nullptr);
        QVERIFY(!Entry(*before, "測定データを閉じる")->isEnabled());
        QVERIFY(!Entry(*before, "解析パネルを表示")->isEnabled());
        OpenThroughTheMenu({WriteFile("computed.csv", ComputedMeasurement(kJunction))});
        // A measurement's 1/C² to 2.5e20 is labelled in exponents, not in twenty-one digits.
        const auto inverseSquareLabels = [this] {
            form_->Chart2->Plot().replot();
            return form_->Chart2->Plot().yAxis->tickVectorLabels().join(' ');
        };
        QVERIFY2(inverseSquareLabels().contains("e20") && !inverseSquareLabels().contains(","),
                 qPrintable(inverseSquareLabels()));
        analysis_->Panel().close();  // the user closes it with ×
        std::unique_ptr<QMenu> menu(exports_->ChartMenu(*form_->Chart2));
        Entry(*menu, "解析パネルを表示")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(analysis_->Panel().isVisible(), kWaitMs);
        QVERIFY(analysis_->Panel().windowFlags().testFlag(Qt::Tool));
        std::unique_ptr<QMenu> again(exports_->ChartMenu(*form_->Chart2));
        Entry(*again, "測定データを閉じる")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!analysis_->HasMeasurement(), kWaitMs);
        QCOMPARE(form_->Chart1->Series(1)->Count(), 0);
        QCOMPARE(form_->Chart2->Series(1)->Count(), 0);
        QCOMPARE(form_->Chart2->Series(2)->Count(), 0);
        QVERIFY(!form_->Chart2->ShadedRange().has_value());
        QVERIFY(!analysis_->Panel().isVisible());
        form_->Button1->click();  // the theory's own labels come back with it
        QVERIFY2(!inverseSquareLabels().contains("e"), qPrintable(inverseSquareLabels()));
    }

    // A command of a menu runs once the menu has closed, never inside its handler: a menu that
    // deletes itself on close could otherwise be written to after it is gone.
    // Shift and a drag across the 1/C² chart set the fit range, which the fit follows; Ctrl+Z
    // and Ctrl+Shift+Z take back and bring again the range and the settings, the panel's
    // fields with them.
    void aRangeDraggedOnTheChartIsFittedAndUndone() {
        OpenThroughTheMenu({WriteFile("computed.csv", ComputedMeasurement(kJunction))});
        scv::TAnalysisPanel& panel = analysis_->Panel();
        QCOMPARE(analysis_->Fit()->points, std::size_t{51});
        QCustomPlot& plot = form_->Chart2->Plot();
        plot.replot();
        const double y = plot.height() / 2.0;
        const auto at = [&](double v) { return QPointF(plot.xAxis->coordToPixel(v), y); };
        const auto send = [&](QEvent::Type type, double v, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at(v), plot.mapToGlobal(at(v)), Qt::LeftButton, buttons,
                              Qt::ShiftModifier);
            QApplication::sendEvent(&plot, &event);
        };
        send(QEvent::MouseButtonPress, -3.02, Qt::LeftButton);
        send(QEvent::MouseMove, -2, Qt::LeftButton);
        QVERIFY(form_->Chart2->ShadedRange().has_value());  // the strip follows the mouse
        send(QEvent::MouseMove, -0.98, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, -0.98, Qt::NoButton);
        WaitUntilIdle();
        QCOMPARE(analysis_->Fit()->points, std::size_t{21});
        QVERIFY(form_->Chart1->AutomaticScaling());  // no zoom on the way
        panel.ConventionCombo->setCurrentIndex(1);
        WaitUntilIdle();

        // In the panel, where the user works (a text field keeps Ctrl+Z for its own text).
        panel.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&panel));
        panel.RecalculateButton->setFocus();
        QTest::keyClick(&panel, Qt::Key_Z, Qt::ControlModifier);
        WaitUntilIdle();
        QCOMPARE(panel.ConventionCombo->currentIndex(), 0);
        QCOMPARE(analysis_->Fit()->points, std::size_t{21});
        QTest::keyClick(&panel, Qt::Key_Z, Qt::ControlModifier);
        WaitUntilIdle();
        QCOMPARE(analysis_->Fit()->points, std::size_t{51});
        QCOMPARE(panel.FromEdit->text(), QString("-5"));
        QTest::keyClick(&panel, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        WaitUntilIdle();
        QCOMPARE(analysis_->Fit()->points, std::size_t{21});
        QCOMPARE(panel.FromEdit->text(), QString("-3"));
        QVERIFY(analysis_->CanRedo());
        QVERIFY(errors_.isEmpty());
    }

    // 最近使ったファイル lists the files opened, newest first, each opening again from it; a file
    // opened again moves to the front, and 一覧を消去 empties the list.
    void theRecentFilesOpenFromTheChartsMenu() {
        std::unique_ptr<QMenu> none(exports_->ChartMenu(*form_->Chart1));
        QVERIFY(!RecentMenu(*none)->isEnabled());
        const QString first = WriteFile("first.csv", ComputedMeasurement(kJunction));
        const QString second = WriteFile("second.csv", ComputedMeasurement({5e21, 10, 0.6, 1e-6}));
        OpenThroughTheMenu({first});
        OpenThroughTheMenu({second});
        std::unique_ptr<QMenu> menu(exports_->ChartMenu(*form_->Chart2));
        QMenu* recent = RecentMenu(*menu);
        QVERIFY(recent->isEnabled());
        QCOMPARE(recent->actions().at(0)->text(), QString("second.csv"));
        QCOMPARE(recent->actions().at(1)->text(), QString("first.csv"));
        recent->actions().at(1)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(analysis_->Panel().FileLabel->text().startsWith("first.csv"),
                                 kWaitMs);
        WaitUntilIdle();
        QCOMPARE(scv::RecentFiles(), QStringList({first, second}));
        Entry(*RecentMenu(*std::unique_ptr<QMenu>(exports_->ChartMenu(*form_->Chart1))),
              "一覧を消去")
            ->trigger();
        QVERIFY(scv::RecentFiles().isEmpty());
    }

    // 解析を保存… writes one file that opens again, from the same menu, with the same numbers
    // to the last bit, the same ranges and settings; a measurement file moved since is named and
    // asked for, and one that changed is refused with the reason.
    void aSavedAnalysisOpensAgainWithTheSameNumbers() {
        const QString measured = WriteFile("saved.csv", ComputedMeasurement(kJunction));
        OpenThroughTheMenu({measured});
        scv::TAnalysisPanel& panel = analysis_->Panel();
        panel.ConventionCombo->setCurrentIndex(1);
        WaitUntilIdle();
        panel.FromEdit->setText("-3");
        panel.ToEdit->setText("-1");
        panel.ToEdit->setModified(true);
        emit panel.ToEdit->editingFinished();
        WaitUntilIdle();
        const scv::TMottSchottkyFit fit = *analysis_->Fit();
        const QString shownFrom = panel.FromEdit->text();
        const QString analysisPath = folder_.filePath("run.cvanalysis");
        scv::InstallSavePathChooser([&](QWidget&, const QString&, const QString& filter,
                                        const QString&, scv::TPathChosen chosen) {
            QCOMPARE(filter, QString("解析ファイル (*.cvanalysis)"));
            chosen(analysisPath);
        });
        std::unique_ptr<QMenu> menu(exports_->ChartMenu(*form_->Chart1));
        Entry(*menu, "解析を保存…")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(analysisPath), kWaitMs);
        WaitUntilIdle();
        scv::InstallSavePathChooser({});
        analysis_->Close();
        panel.ConventionCombo->setCurrentIndex(0);

        OpenThroughTheMenu({analysisPath});
        QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join(" | ")));
        QCOMPARE(std::bit_cast<std::uint64_t>(analysis_->Fit()->density),
                 std::bit_cast<std::uint64_t>(fit.density));
        QCOMPARE(analysis_->Fit()->points, fit.points);
        QCOMPARE(panel.ConventionCombo->currentIndex(), 1);
        QCOMPARE(panel.FromEdit->text(), shownFrom);
        QVERIFY2(panel.ConstantsLabel->text().contains("保存した解析"),
                 qPrintable(panel.ConstantsLabel->text()));

        // Moved: named, and asked for; the file chosen opens the analysis.
        const QString moved = folder_.filePath("moved.csv");
        QVERIFY(QFile::rename(measured, moved));
        QStringList asked;
        scv::InstallMeasurementFileChooser([&](QWidget&, scv::TFilesChosen chosen) {
            asked << "asked";
            chosen({moved});
        });
        analysis_->Close();
        analysis_->OpenFiles({analysisPath});
        QTRY_VERIFY_WITH_TIMEOUT(analysis_->HasMeasurement(), kWaitMs);
        WaitUntilIdle();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(errors_.size(), 1);
        QVERIFY2(errors_.front().contains("が見つかりません（移動または削除されました）"),
                 qPrintable(errors_.front()));
        QCOMPARE(std::bit_cast<std::uint64_t>(analysis_->Fit()->density),
                 std::bit_cast<std::uint64_t>(fit.density));

        // Changed: refused, with the reason.
        errors_.clear();
        WriteFile("saved.csv", ComputedMeasurement({1e21, 10, 0.7, 1e-6}));
        scv::InstallMeasurementFileChooser([](QWidget&, scv::TFilesChosen) {});  // cancelled
        analysis_->Close();
        analysis_->OpenFiles({analysisPath});
        QTRY_VERIFY_WITH_TIMEOUT(!errors_.isEmpty(), kWaitMs);
        WaitUntilIdle();
        QVERIFY2(errors_.front().contains("は解析を保存したときから変わっています"),
                 qPrintable(errors_.front()));
        QVERIFY(!analysis_->HasMeasurement());
    }

    // レポートを保存… asks what the report is of (the sample proposed from the header), then
    // writes the A4 pages of the analysis shown through the save path's checks.
    void aReportIsOneA4Pdf() {
        OpenThroughTheMenu({WriteFile("report.csv", ComputedMeasurement(kJunction)),
                            WriteFile("report2.csv", ComputedMeasurement({5e21, 10, 0.6, 1e-6}))});
        std::optional<scv::TReportTitle> proposed;
        scv::InstallReportTitleChooser(
            [&](QWidget&, const scv::TReportTitle& proposal, scv::TReportTitled chosen) {
                proposed = proposal;
                chosen({"sample 7", "K. Tanaka", ""});
            });
        const QString path = folder_.filePath("report.pdf");
        scv::InstallSavePathChooser([&](QWidget&, const QString&, const QString& filter,
                                        const QString&, scv::TPathChosen chosen) {
            QCOMPARE(filter, QString("PDF 文書 (*.pdf)"));
            chosen(path);
        });
        std::unique_ptr<QMenu> menu(exports_->ChartMenu(*form_->Chart1));
        Entry(*menu, "レポートを保存…")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), kWaitMs);
        WaitUntilIdle();
        scv::InstallSavePathChooser({});
        QFile pdf(path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.startsWith("%PDF-"));
        QVERIFY2(bytes.contains("/MediaBox [0 0 595"), "not an A4 page");
        QVERIFY(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
                    bytes.count("/Type /Page>") + bytes.count("/Type /Page ") >=
                1);
        QVERIFY(errors_.isEmpty());
        QVERIFY(proposed.has_value());
        scv::InstallReportTitleChooser({});
    }

    // 測定データを保存… writes every sweep's measured points, in the file's own voltages.
    void theMeasuredPointsLeaveTheMainCharts() {
        OpenThroughTheMenu({WriteFile("points.csv", ComputedMeasurement(kJunction))});
        analysis_->Panel().FlipCheck->setChecked(true);  // analysed turned, saved as written
        WaitUntilIdle();
        const QString path = folder_.filePath("measured.csv");
        scv::InstallDataTargetChooser(
            [&](QWidget&, const QString&, scv::TDataTargetChosen chosen) { chosen({path}); });
        std::unique_ptr<QMenu> menu(exports_->ChartMenu(*form_->Chart2));
        Entry(*menu, "測定データを保存…")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), kWaitMs);
        scv::InstallDataTargetChooser({});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
        QCOMPARE(lines.size(), 52);
        QCOMPARE(lines[0], QByteArray("File,Sweep,V,C,InverseSquare"));
        QVERIFY2(lines[1].contains("/points.csv,,-5,"), lines[1].constData());
    }

    // A file whose header says p-type is analysed as one where no carrier is chosen, and a
    // material then gives its N_V, not its N_C.
    void aHeadersCarrierTypeDecidesWhereNoneIsChosen() {
        OpenThroughTheMenu(
            {WriteFile("p.csv", ComputedMeasurement({3e21, 10, 0.7, 1e-6}, "# Bulk: p-type\n"))});
        scv::TAnalysisPanel& panel = analysis_->Panel();
        QCOMPARE(panel.CarrierCombo->currentIndex(), 2);
        QCOMPARE(panel.DensityName->text(), QString("アクセプタ密度 N_A:"));
        panel.MaterialCombo->setCurrentIndex(1);  // Si
        WaitUntilIdle();
        // The field stays empty, the material's value beside it; the analysis takes N_V.
        QVERIFY(panel.StatesEdit->text().isEmpty());
        QCOMPARE(panel.StatesEdit->placeholderText(), QString("材料 Si: 1.8E25 m⁻³"));
        QCOMPARE(analysis_->State()->Active().resolved->settings.statesAt300,
                 std::optional<double>(1.8e25));
    }

    // The lab's units for the results, the tables and the profile, and back to SI.
    void theResultsShowInLabUnitsOnRequest() {
        OpenThroughTheMenu({WriteFile("lab.csv", ComputedMeasurement(kJunction))});
        scv::TAnalysisPanel& panel = analysis_->Panel();
        panel.LabUnitsCheck->setChecked(true);
        QVERIFY2(panel.DensityLabel->text().endsWith("E15 cm⁻³") &&
                     !panel.DensityLabel->text().contains("m⁻³ ="),
                 qPrintable(panel.DensityLabel->text()));
        QVERIFY2(panel.ConstantsLabel->text().contains("S = 0.01 cm²"),
                 qPrintable(panel.ConstantsLabel->text()));
        QCOMPARE(panel.ProfileChart->Plot().xAxis->label(), QString("W (µm)"));
        const double depth = panel.ProfileChart->Series(0)->XValue(0);
        panel.LabUnitsCheck->setChecked(false);
        QVERIFY(panel.DensityLabel->text().contains("E21 m⁻³ = "));
        QCOMPARE(panel.ProfileChart->Plot().xAxis->label(), QString("W (m)"));
        QVERIFY(std::fabs(panel.ProfileChart->Series(0)->XValue(0) * 1e6 / depth - 1) < 1e-12);
    }

    // The panel goes beside the window, never over it, and within the screen with its frame:
    // on a 1366×768 laptop the window moves to the left edge to make room.
    void thePanelGoesBesideTheWindowWithinTheScreen() {
        const QSize window(711, 590);
        const struct {
            const char* name;
            QRect room;
            QPoint owner;
            bool ownerMoves;
        } cases[] = {
            {"wide screen, room on the right", QRect(0, 0, 1920, 1050), QPoint(100, 100), false},
            {"wide screen, room on the left", QRect(0, 0, 1920, 1050), QPoint(1150, 100), false},
            {"laptop 1366x768", QRect(0, 28, 1366, 740), QPoint(300, 80), true},
            {"second screen", QRect(1920, 0, 1366, 768), QPoint(2300, 50), true},
        };
        for (const auto& c : cases) {
            const QRect owner(c.owner, window);
            const scv::TPanelPlace place = scv::PanelPlace(owner, c.room, QSize(900, 880));
            const QRect moved(place.ownerAt, window);
            // The panel's frame from its top left, with the borders and title bar allowed for.
            const QRect framed(place.panel.topLeft(), place.panel.size() + QSize(12, 40));
            QVERIFY2(!framed.intersects(moved), c.name);
            QVERIFY2(c.room.contains(framed), c.name);
            QVERIFY2(c.room.contains(moved), c.name);
            QCOMPARE(place.ownerAt != c.owner, c.ownerMoves);
            QVERIFY2(place.panel.width() >= 560, c.name);
        }
    }

    // Ctrl+O asks for files as the menu entry does; files dropped on the window open as the
    // dialog would open them, once the drop has ended.
    void ctrlOAndADropOpenFiles() {
        const QString path = WriteFile("dropped.csv", ComputedMeasurement(kJunction));
        bool asked = false;
        scv::InstallMeasurementFileChooser([&](QWidget&, scv::TFilesChosen chosen) {
            asked = true;
            chosen({path});
        });
        form_->show();
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        QTest::keyClick(form_.get(), Qt::Key_O, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(asked, kWaitMs);
        WaitUntilIdle();
        QVERIFY(analysis_->HasMeasurement());
        analysis_->Close();

        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path), QUrl("https://example.org/remote.csv")});
        const QPointF at(form_->width() / 2.0, form_->height() / 2.0);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form_.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form_.get(), &drop);
        QVERIFY(drop.isAccepted());
        QVERIFY(!analysis_->HasMeasurement());  // not inside the drop's own handling
        QTRY_VERIFY_WITH_TIMEOUT(analysis_->HasMeasurement(), kWaitMs);
        WaitUntilIdle();
        QVERIFY2(analysis_->Panel().FileLabel->text().startsWith("dropped.csv"),
                 qPrintable(analysis_->Panel().FileLabel->text()));
        QVERIFY(errors_.isEmpty());
    }

    void aMenuEntryRunsAfterItsMenuHasClosed() {
        bool asked = false;
        scv::InstallMeasurementFileChooser([&](QWidget&, scv::TFilesChosen) { asked = true; });
        auto* menu = exports_->ChartMenu(*form_->Chart1);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<QMenu> alive(menu);
        Entry(*menu, "測定データを開く…")->trigger();
        QVERIFY2(!asked, "the command ran inside the menu's handler");
        menu->close();
        QTRY_VERIFY_WITH_TIMEOUT(asked, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), kWaitMs);
    }

    void aBadFileShowsOneErrorBoxAndLoadsNothing() {
        const QString path = WriteFile("bad.csv", "V,C\n-1,1e-12\n-2,x\n");
        OpenThroughTheMenu({path}, false);
        QCOMPARE(errors_, QStringList({"'" + path + "' の 3 行 2 列目: 数値ではありません: 'x'"}));
        QVERIFY(!analysis_->HasMeasurement());
    }

    // What is not a regular file is refused at once, each with one box, and nothing blocks.
    void aFifoAFolderAndADeviceAreRefusedWithoutWaiting() {
        const QString fifo = folder_.filePath("fifo");
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        const struct {
            QString path;
            QString kind;
        } cases[] = {{fifo, "FIFO（名前付きパイプ）"},
                     {folder_.path(), "フォルダ"},
                     {"/dev/zero", "キャラクタデバイス"}};
        for (const auto& c : cases) {
            errors_.clear();
            OpenThroughTheMenu({c.path}, false);
            QCOMPARE(errors_, QStringList({"'" + c.path + "': 通常のファイルではありません（" +
                                           c.kind + "）."}));
        }
        QVERIFY(!analysis_->HasMeasurement());
    }

    // A FIFO chosen in the real open dialog, in a folder it lists: neither the dialog (its file
    // system model, its completion and icons), nor the window's handling of the name, nor the
    // read opens it; one box says what it is, and the recent files do not take it.
    void aFifoChosenInTheOpenDialogIsNeverOpened() {
        const QString fifo = folder_.filePath("chosen.csv");  // a name the dialog's filter takes
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        const FifoReaderWatch watch(fifo);
        analysis_->Open();
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (dialog = form_->findChild<QFileDialog*>("OpenDialog")) != nullptr &&
                dialog->isVisible(),
            kWaitMs);
        auto* files = dialog->findChild<QFileSystemModel*>();
        QVERIFY(files != nullptr);
        QSignalSpy listed(files, &QFileSystemModel::directoryLoaded);
        dialog->setDirectory(folder_.path());
        QTRY_VERIFY_WITH_TIMEOUT(listed.contains({QDir(folder_.path()).absolutePath()}), kWaitMs);
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(name != nullptr);
        QTest::keyClicks(name, fifo);
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!errors_.isEmpty(), kWaitMs);
        WaitUntilIdle();
        QCOMPARE(errors_,
                 QStringList(
                     {"'" + fifo + "': 通常のファイルではありません（FIFO（名前付きパイプ））."}));
        QVERIFY2(!watch.ReaderSeen(), "the FIFO was opened for reading");
        QVERIFY(!analysis_->HasMeasurement());
        QVERIFY(scv::RecentFiles().isEmpty());
    }

    // A path typed into the real open dialog opens the file it names, also where the field does
    // not have the keyboard while the path is typed (the list of completions holds it long
    // enough, on a busy machine): Qt's dialog then keeps a folder of the path selected, and
    // went into that folder instead.
    void aPathTypedIntoTheOpenDialogOpensItsFileWhereTheFieldLostTheKeyboard() {
        QVERIFY(QDir(folder_.path()).mkpath("typed"));
        const QString path = WriteFile("typed/typed.csv", ComputedMeasurement(kJunction));
        analysis_->Open();
        QPointer<QFileDialog> dialog;  // it deletes itself once it has closed
        QTRY_VERIFY_WITH_TIMEOUT(
            (dialog = form_->findChild<QFileDialog*>("OpenDialog")) != nullptr &&
                dialog->isVisible(),
            kWaitMs);
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(name != nullptr);
        name->clearFocus();
        QTest::keyClicks(name, path);
        QVERIFY(!name->hasFocus());
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_VERIFY2_WITH_TIMEOUT(
            analysis_->HasMeasurement() || !errors_.isEmpty(),
            qPrintable(dialog.isNull() ? QString("the dialog has closed")
                                       : "the dialog stays, in " + dialog->directory().path()),
            kWaitMs);
        WaitUntilIdle();
        QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join(" | ")));
        QVERIFY2(analysis_->Panel().FileLabel->text().startsWith("typed.csv"),
                 qPrintable(analysis_->Panel().FileLabel->text()));
    }

    void aFileWithoutUsablePointsLeavesTheOpenMeasurementAsItWas() {
        OpenThroughTheMenu({WriteFile("computed.csv", ComputedMeasurement(kJunction))});
        const auto before = analysis_->State();
        OpenThroughTheMenu({WriteFile("zeros.csv", "V,C\n-1,0\n-2,0\n")}, false);
        QVERIFY2(errors_.size() == 1 && errors_[0].contains("C > 0 の点がありません"),
                 qPrintable(errors_.join(" | ") + QString(" / %1").arg(errors_.size())));
        QCOMPARE(analysis_->State(), before);
        QCOMPARE(form_->Chart1->Series(1)->Count(), 51);
    }

    // A fresh window opens a file with the area its header states: the field stays empty (the
    // file's value, the very number it states) and shows it beside. An empty field the file
    // does not fill is said in the panel, not in a box: the points stay, and no result.
    void thePanelsOwnFieldsComeFromTheFileOrTheMainWindowAndAreNamedInErrors() {
        form_->Edit4->setText("");
        OpenThroughTheMenu(
            {WriteFile("stated.csv", ComputedMeasurement(kJunction, "Cell Area (cm2)\t0.01\n"))});
        QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join(" | ")));
        scv::TAnalysisPanel& panel = analysis_->Panel();
        QVERIFY(panel.AreaEdit->text().isEmpty());
        QCOMPARE(panel.AreaEdit->placeholderText(), QString("ファイル: 1E-6 m²"));
        QCOMPARE(analysis_->State()->Active().resolved->settings.area, 0.01e-4);
        QVERIFY2(panel.ConstantsLabel->text().contains("（ファイルのヘッダー）"),
                 qPrintable(panel.ConstantsLabel->text()));

        form_->Edit2->setText("");
        OpenThroughTheMenu({WriteFile("plain.csv", ComputedMeasurement(kJunction))}, false);
        panel.PermittivityEdit->setText("");
        QTest::mouseClick(panel.RecalculateButton, Qt::LeftButton);
        WaitUntilIdle();
        QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join(" | ")));
        QCOMPARE(panel.DensityLabel->text(), QString("—"));
        QVERIFY2(
            panel.WarningsLabel->text().contains("比誘電率 ε_s と電極面積 S がファイルに書かれて"),
            qPrintable(panel.WarningsLabel->text()));
        QVERIFY(analysis_->HasMeasurement());
        // A field that is not a number is named.
        panel.PermittivityEdit->setText("x");
        QTest::mouseClick(panel.RecalculateButton, Qt::LeftButton);
        QCOMPARE(errors_.value(0), QString("比誘電率 ε_s の欄: 'x' は浮動小数点数ではありません."));
        errors_.clear();
        panel.PermittivityEdit->setText("10");
        panel.AreaEdit->setText("0.01 cm2");
        QTest::mouseClick(panel.RecalculateButton, Qt::LeftButton);
        WaitUntilIdle();
        QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join(" | ")));
        QVERIFY(std::fabs(analysis_->Fit()->density / 3e21 - 1) < 1e-9);
    }

    void theRangeTheFlipAndTheConventionRefit() {
        OpenThroughTheMenu({WriteFile("computed.csv", ComputedMeasurement(kJunction))});
        scv::TAnalysisPanel& panel = analysis_->Panel();
        panel.FromEdit->setText("-2.05");
        panel.ToEdit->setText("-0.95");
        panel.ToEdit->setModified(true);
        emit panel.ToEdit->editingFinished();
        WaitUntilIdle();
        QCOMPARE(analysis_->Fit()->points, std::size_t{11});
        QCOMPARE(form_->Chart2->Series(2)->XValue(0), analysis_->Fit()->range.from);
        QVERIFY(panel.RSquaredLabel->text().contains("指定した範囲"));

        // A range that does not parse clears the result instead of leaving it beside "abc".
        panel.ToEdit->setText("abc");
        panel.ToEdit->setModified(true);
        emit panel.ToEdit->editingFinished();
        QCOMPARE(errors_.value(0),
                 QString("当てはめ範囲の上限 の欄: 'abc' は浮動小数点数ではありません."));
        QCOMPARE(panel.DensityLabel->text(), QString("—"));
        errors_.clear();

        QTest::mouseClick(panel.AutomaticButton, Qt::LeftButton);
        WaitUntilIdle();
        QCOMPARE(analysis_->Fit()->points, std::size_t{51});
        panel.FlipCheck->setChecked(true);
        WaitUntilIdle();
        QVERIFY(analysis_->Fit()->slope > 0);
        QVERIFY2(panel.WarningsLabel->text().contains("V の符号を反転した掃引で"),
                 qPrintable(panel.WarningsLabel->text()));
        panel.ConventionCombo->setCurrentIndex(1);  // an electrode's potential: rising is n-type
        WaitUntilIdle();
        // The intercept is V_fb + kT/q, named so: V_fb itself is the corrected row.
        QCOMPARE(panel.InterceptName->text(), QString("切片 V₀（= V_fb + kT/q）:"));
        QVERIFY2(!panel.WarningsLabel->text().contains("傾き"),
                 qPrintable(panel.WarningsLabel->text()));
        panel.CarrierCombo->setCurrentIndex(1);
        WaitUntilIdle();
        QCOMPARE(panel.DensityName->text(), QString("アクセプタ密度 N_A:"));
        QVERIFY(errors_.isEmpty());
    }

    // Each file starts from its own header and the defaults: the flip, the convention, the
    // device, the material and its N_C of the file before stay behind, unless 次のファイルにも
    // 使う is ticked. A zoom into one file does not hide the next. No material, no N_C.
    void eachFileStartsFromItsOwnHeaderUnlessCarried() {
        const QString first = WriteFile("first.csv", ComputedMeasurement(kJunction));
        OpenThroughTheMenu({first});
        scv::TAnalysisPanel& panel = analysis_->Panel();
        panel.MaterialCombo->setCurrentIndex(1);  // Si
        WaitUntilIdle();
        QVERIFY(!panel.StatesEdit->placeholderText().isEmpty());
        QVERIFY2(panel.ConstantsLabel->text().contains("N_C(300 K) = 3.2E25 m⁻³（材料 Si）"),
                 qPrintable(panel.ConstantsLabel->text()));
        panel.MaterialCombo->setCurrentIndex(0);  // （選ばない）
        WaitUntilIdle();
        QVERIFY(panel.StatesEdit->placeholderText().isEmpty());
        QVERIFY(!panel.ConstantsLabel->text().contains("N_C"));
        panel.FlipCheck->setChecked(true);
        WaitUntilIdle();
        panel.ConventionCombo->setCurrentIndex(1);
        WaitUntilIdle();
        {
            // The user's own view, as the wheel leaves it.
            QCustomPlot& plot = form_->Chart1->Plot();
            const QPointF at(plot.width() / 2.0, plot.height() / 2.0);
            QWheelEvent wheel(at, plot.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&plot, &wheel);
        }
        QVERIFY(!form_->Chart1->AutomaticScaling());
        form_->Edit2->setText("12");  // the main window's ε_s, for a file without its own

        OpenThroughTheMenu({WriteFile("second.csv", ComputedMeasurement(kJunction))});
        QVERIFY(!panel.FlipCheck->isChecked());
        QCOMPARE(panel.ConventionCombo->currentIndex(), 0);
        QCOMPARE(panel.PermittivityEdit->text(), QString("12"));
        QVERIFY2(panel.ConstantsLabel->text().contains("ε_s = 12（メイン画面の欄）"),
                 qPrintable(panel.ConstantsLabel->text()));
        QVERIFY(form_->Chart1->AutomaticScaling());
        QVERIFY(std::fabs(analysis_->Fit()->voltageIntercept - 0.7) < 1e-9);

        panel.PermittivityEdit->setText("11");
        panel.PermittivityEdit->setModified(true);
        emit panel.PermittivityEdit->textEdited("11");
        emit panel.PermittivityEdit->editingFinished();
        WaitUntilIdle();
        panel.FlipCheck->setChecked(true);
        WaitUntilIdle();
        panel.CarryCheck->setChecked(true);
        OpenThroughTheMenu({first});
        QVERIFY(panel.FlipCheck->isChecked());
        QCOMPARE(panel.PermittivityEdit->text(), QString("11"));
        QVERIFY2(panel.ConstantsLabel->text().contains("ε_s = 11（前のファイルから"),
                 qPrintable(panel.ConstantsLabel->text()));
        QVERIFY(errors_.isEmpty());
    }

    // R_s typed in the panel is taken out of every point: the fit is of the corrected points,
    // which are drawn beside the measured ones and named.
    void aSeriesResistanceTypedIsTakenOutAndDrawn() {
        QByteArray text = "Frequency: 1 MHz\nV,Cp [F],G [S]\n";
        const double w = 2 * 3.14159265358979323846 * 1e6;
        for (int k = 0; k <= 20; ++k) {
            const double v = -5 + 0.25 * k;
            const double c = 1e-10 / std::sqrt(0.7 - v);
            const double g = 1e-7;
            // The junction behind 80 Ω, as the meter measures it.
            const double den = g * g + w * w * c * c;
            const double zr = 80 + g / den;
            const double zi = -w * c / den;
            const double z2 = zr * zr + zi * zi;
            text += QByteArray::number(v, 'g', 17) + "," +
                    QByteArray::number(-zi / z2 / w, 'g', 17) + "," +
                    QByteArray::number(zr / z2, 'g', 17) + "\n";
        }
        scv::InstallSweepChooser([](QWidget&, const scv::TMeasurementTable& table,
                                    const scv::TSweepRequest& proposal, scv::TSweepsChosen chosen) {
            scv::TSweepRequest request = proposal;
            for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
                if (table.columns[c].name == "Cp [F]") {
                    request.capacitanceColumn = c;
                }
            }
            chosen(request);
        });
        form_->Edit2->setText("11.7");
        form_->Edit4->setText("1e-6");
        OpenThroughTheMenu({WriteFile("lossy.csv", text)});
        scv::TAnalysisPanel& panel = analysis_->Panel();
        const double measured = analysis_->Fit()->voltageIntercept;
        panel.SeriesResistanceEdit->setText("80");
        panel.SeriesResistanceEdit->setModified(true);
        emit panel.SeriesResistanceEdit->textEdited("80");
        emit panel.SeriesResistanceEdit->editingFinished();
        WaitUntilIdle();
        QVERIFY2(std::fabs(measured - 0.7) > 2e-3, qPrintable(QString::number(measured)));
        QVERIFY2(std::fabs(analysis_->Fit()->voltageIntercept - 0.7) < 1e-6,
                 qPrintable(QString::number(analysis_->Fit()->voltageIntercept)));
        int corrected = -1;
        for (int k = 0; k < form_->Chart2->SeriesCount(); ++k) {
            if (form_->Chart2->Series(k)->Graph().name() == "R_s = 80.00 Ω を除いた点") {
                corrected = form_->Chart2->Series(k)->Count();
            }
        }
        QCOMPARE(corrected, 21);
        QCOMPARE(form_->Chart2->Series(1)->Count(), 21);  // the measured points stay
        QVERIFY(errors_.isEmpty());
    }

    // 範囲をすべての掃引に使う, once ticked, puts the range shown on every sweep.
    void tickingEverySweepAppliesTheShownRange() {
        OpenThroughTheMenu({WriteFile("a.csv", ComputedMeasurement(kJunction)),
                            WriteFile("b.csv", ComputedMeasurement({5e21, 10, 0.6, 1e-6}))});
        scv::TAnalysisPanel& panel = analysis_->Panel();
        QCOMPARE(analysis_->State()->sweeps.size(), std::size_t{2});
        panel.FromEdit->setText("-3");
        panel.ToEdit->setText("-1");
        panel.EverySweepCheck->setChecked(true);
        WaitUntilIdle();
        for (const scv::TSweepRun& sweep : analysis_->State()->sweeps) {
            QVERIFY(sweep.analysis.has_value());
            QVERIFY(!sweep.analysis->automatic.has_value());  // the range given, not found
            QVERIFY(sweep.analysis->fileRange.from >= -3 && sweep.analysis->fileRange.from < -2.8);
            QVERIFY(sweep.analysis->fileRange.to <= -1 && sweep.analysis->fileRange.to > -1.2);
        }
        QVERIFY(errors_.isEmpty());
    }

    // A profile that is the measurement's noise is warned of beside the fit, until the window
    // is wide enough.
    void aNoiseDecidedProfileIsWarnedOfUntilTheWindowIsWideEnough() {
        QByteArray fine = "V,C\n";
        for (int i = 0; i < 20000; ++i) {
            const double v = -5 + 5.0 * i / 20000;
            const double c = 1e-10 / std::sqrt(0.7 - v) * (1 + 1e-4 * std::sin(i * 0.7));
            fine += QByteArray::number(v, 'g', 17) + "," + QByteArray::number(c, 'g', 17) + "\n";
        }
        OpenThroughTheMenu({WriteFile("fine.csv", fine)});
        scv::TAnalysisPanel& panel = analysis_->Panel();
        QVERIFY2(panel.WarningsLabel->text().contains("分布を決めているのは雑音です"),
                 qPrintable(panel.WarningsLabel->text()));
        panel.ProfileWindowSpin->setValue(101);
        WaitUntilIdle();
        QVERIFY2(!panel.WarningsLabel->text().contains("雑音"),
                 qPrintable(panel.WarningsLabel->text()));
    }

    // Several sweeps of one file: the dialog offers the column that tells them apart and each
    // sweep with its points; all open as a series, each drawn in its colour, the first active.
    void aFileOfSeveralSweepsOpensAsASeries() {
        std::optional<scv::TSweepRequest> proposed;
        scv::InstallSweepChooser([&](QWidget&, const scv::TMeasurementTable&,
                                     const scv::TSweepRequest& proposal,
                                     scv::TSweepsChosen chosen) {
            proposed = proposal;
            chosen(proposal);
        });
        OpenThroughTheMenu({SCV_MEASUREMENT_FIXTURES "/interleaved_sweeps.txt"});
        QVERIFY(proposed.has_value());
        QCOMPARE(proposed->keys.size(), std::size_t{1});
        QCOMPARE(proposed->keys.front().column, std::size_t{0});  // Freq
        QCOMPARE(proposed->capacitanceColumn, std::size_t{2});
        const scv::TAnalysisState& state = *analysis_->State();
        QCOMPARE(state.sweeps.size(), std::size_t{2});
        QCOMPARE(analysis_->Measurement()->capacitance,
                 (std::vector<double>{1e-12, 1.5e-12, 2e-12}));
        scv::TAnalysisPanel& panel = analysis_->Panel();
        QVERIFY(panel.Tabs->isTabVisible(panel.Tabs->indexOf(panel.SeriesPage)));
        QCOMPARE(panel.SeriesTable->rowCount(), 2);
        QCOMPARE(panel.SeriesTable->item(1, 0)->text(), QString("2 kHz"));
        QVERIFY(form_->Chart1->Series(1)->SeriesColor() != form_->Chart1->Series(2)->SeriesColor());
        QVERIFY(form_->Chart1->Plot().legend->visible());
        panel.SeriesTable->setCurrentCell(1, 0);
        WaitUntilIdle();
        QCOMPARE(analysis_->State()->active, std::size_t{1});
        QCOMPARE(analysis_->Measurement()->capacitance,
                 (std::vector<double>{2e-12, 2.5e-12, 3e-12}));
        QCOMPARE(panel.DensityPlot->Series(0)->Count(), 2);
    }

    // A series of many sweeps is drawn as a few graphs: bands of neighbouring sweeps in a
    // colour each, the chosen sweep on its own above them, and a legend that says how many
    // there are; choosing another sweep draws that one on its own.
    void aLargeSeriesIsDrawnInBandsWithTheChosenSweepAlone() {
        QByteArray text = "cycle,V,C\n";
        for (int k = 1; k <= 300; ++k) {
            for (int i = 0; i < 6; ++i) {
                const double v = -2 + 0.4 * i;
                text += QByteArray::number(k) + "," + QByteArray::number(v, 'g', 17) + "," +
                        QByteArray::number(1e-12 / std::sqrt(0.7 - v) * (1 + k * 1e-3), 'g', 17) +
                        "\n";
            }
        }
        scv::InstallSweepChooser([](QWidget&, const scv::TMeasurementTable&,
                                    const scv::TSweepRequest& proposal,
                                    scv::TSweepsChosen chosen) { chosen(proposal); });
        form_->Edit2->setText("11.7");
        OpenThroughTheMenu({WriteFile("cycles.csv", text)});
        const scv::TAnalysisState& state = *analysis_->State();
        QCOMPARE(state.sweeps.size(), std::size_t{300});
        int drawn = 0;
        int points = 0;
        QString legend;
        for (int k = 0; k < form_->Chart1->SeriesCount(); ++k) {
            const scv::TFastLineSeries& series = *form_->Chart1->Series(k);
            const QCPGraph& graph = series.Graph();
            if (series.Count() > 0 && series.DrawnAsMarkers()) {
                ++drawn;
                points += series.Count();
            }
            if (graph.name().contains("掃引")) {
                legend += graph.name() + "|";
            }
        }
        QVERIFY2(drawn <= 14, qPrintable(QString::number(drawn)));  // 12 bands and the chosen
        QCOMPARE(points, 300 * 6 + 6);
        QVERIFY2(legend.contains("300 掃引（1 〜 300）"), qPrintable(legend));
        QVERIFY2(legend.contains("選んだ掃引: 1"), qPrintable(legend));
        scv::TAnalysisPanel& panel = analysis_->Panel();
        panel.SeriesTable->setCurrentCell(41, 0);
        WaitUntilIdle();
        QCOMPARE(analysis_->State()->active, std::size_t{41});
        QString after;
        for (int k = 0; k < form_->Chart1->SeriesCount(); ++k) {
            after += form_->Chart1->Series(k)->Graph().name() + "|";
        }
        QVERIFY2(after.contains("選んだ掃引: 42"), qPrintable(after));
    }

    // A table of sweeps told apart by frequency, area and a process code: the dialog offers each
    // key with its values, all and none; a key left with nothing opens nothing; the sweeps of the
    // values left checked open, each with the area of its own rows.
    void theSweepDialogOffersEveryKeyColumnWithAllAndNone() {
        form_->Edit2->setText("11.7");  // the permittivity the fixture was made with
        scv::InstallMeasurementFileChooser([](QWidget&, scv::TFilesChosen chosen) {
            chosen({SCV_MEASUREMENT_FIXTURES "/stacked_keys.csv"});
        });
        std::unique_ptr<QMenu> menu(exports_->ChartMenu(*form_->Chart1));
        Entry(*menu, "測定データを開く…")->trigger();
        QDialog* dialog = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (dialog = form_->findChild<QDialog*>("SweepDialog")) != nullptr && dialog->isVisible(),
            kWaitMs);
        const QList<QGroupBox*> keys = dialog->findChildren<QGroupBox*>();
        QCOMPARE(keys.size(), 3);
        QVERIFY2(keys[0]->title().startsWith("freqency(kHz)（周波数）"),
                 qPrintable(keys[0]->title()));
        QVERIFY2(keys[1]->title().startsWith("area(mm2)（面積）"), qPrintable(keys[1]->title()));
        QVERIFY2(keys[2]->title().startsWith("RCA/STD（区分）"), qPrintable(keys[2]->title()));
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
        QTest::mouseClick(keys[1]->findChild<QPushButton*>("CheckNone"), Qt::LeftButton);
        QVERIFY(!ok->isEnabled());  // nothing of an area: nothing to open
        QTest::mouseClick(keys[1]->findChild<QPushButton*>("CheckAll"), Qt::LeftButton);
        QVERIFY(ok->isEnabled());
        keys[0]->findChild<QListWidget*>()->item(1)->setCheckState(Qt::Unchecked);  // 1000 kHz
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(analysis_->HasMeasurement() && !analysis_->Busy(), kWaitMs);
        const scv::TAnalysisState& state = *analysis_->State();
        QCOMPARE(state.sweeps.size(), std::size_t{4});
        QCOMPARE(state.keys.size(), std::size_t{2});  // the frequency left holds one value
        for (const scv::TSweepRun& sweep : state.sweeps) {
            QVERIFY(sweep.analysis.has_value());
            QCOMPARE(sweep.measurement->conditions.frequency, std::optional<double>(1e5));
            QCOMPARE(*sweep.measurement->conditions.area, *sweep.source.keyValues[0]);
            // Each sweep's own area, not the main window's: the density as it was made.
            const double made = *sweep.source.keyValues[1] == 0 ? 1e22 : 4e22;
            QVERIFY(std::fabs(sweep.analysis->fit.density / made - 1) < 1e-6);
        }
        QVERIFY2(analysis_->Panel().ConstantsLabel->text().contains("（列 'area(mm2)'）"),
                 qPrintable(analysis_->Panel().ConstantsLabel->text()));
        QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join(" | ")));
    }

    // A name or a value of a megabyte comes back in the dialogs and error boxes as a bounded
    // piece: every item, title and message stays short.
    void whatTheDialogsQuoteOfAFileIsBounded() {
        const QByteArray mega(1 << 20, 'x');
        const QString names = folder_.filePath("long-names.csv");
        QFile out(names);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("V,C " + mega + ",C2," + mega + "\n");
        for (const char* key : {"1", "2"}) {
            for (const char* row : {"-1,1e-12,2e-12,", "-2,8e-13,1.5e-12,", "-3,7e-13,1e-12,"}) {
                out.write(QByteArray(row) + key + "\n");
            }
        }
        out.close();
        scv::InstallMeasurementFileChooser(
            [&](QWidget&, scv::TFilesChosen chosen) { chosen({names}); });
        std::unique_ptr<QMenu> menu(exports_->ChartMenu(*form_->Chart1));
        Entry(*menu, "測定データを開く…")->trigger();
        QDialog* dialog = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (dialog = form_->findChild<QDialog*>("SweepDialog")) != nullptr && dialog->isVisible(),
            kWaitMs);
        constexpr int kShort = 200;
        for (const QComboBox* combo : dialog->findChildren<QComboBox*>()) {
            for (int i = 0; i < combo->count(); ++i) {
                QVERIFY2(combo->itemText(i).size() < kShort,
                         qPrintable(combo->itemText(i).left(80)));
            }
        }
        const QList<QGroupBox*> keys = dialog->findChildren<QGroupBox*>();
        QVERIFY(!keys.isEmpty());
        for (const QGroupBox* key : keys) {
            QVERIFY2(key->title().size() < kShort, qPrintable(key->title().left(80)));
        }
        dialog->reject();
        const QString value = folder_.filePath("long-value.csv");
        QFile bad(value);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("V,C\n-1,1e-12\n-2,x" + mega + "\n");
        bad.close();
        OpenThroughTheMenu({value}, false);
        QCOMPARE(errors_.size(), 1);
        QVERIFY2(errors_.front().size() < kShort, qPrintable(errors_.front().left(80)));
    }

    // A file of any size opens, but one of hundreds of megabytes only once the user says so.
    void aVeryLargeFileOpensOnlyOnceTheUserSaysYes() {
        const QString path = folder_.filePath("huge.csv");
        QFile huge(path);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        huge.write("V,C\n");
        QVERIFY(huge.resize(scv::kLargeMeasurementBytes + 1));  // sparse: no disk is used
        huge.close();
        QStringList questions;
        bool answer = false;
        const auto restore =
            scv::InstallConfirmation([&](QWidget&, const QString& question, scv::TConfirmed yes) {
                questions << question;
                if (answer) {
                    yes();
                }
            });
        analysis_->OpenFiles({path});
        WaitUntilIdle();  // the size is looked up off the GUI thread, as the file is read
        QCOMPARE(questions.size(), 1);
        QVERIFY2(questions.front().contains("256 MB"), qPrintable(questions.front()));
        QVERIFY(!analysis_->Busy());  // "no": nothing is read
        QVERIFY(errors_.isEmpty());
        answer = true;
        analysis_->OpenFiles({path});
        WaitUntilIdle();
        // Read, and refused for what it holds, not for its size.
        QCOMPARE(errors_.size(), 1);
        QVERIFY2(errors_.front().contains("NUL"), qPrintable(errors_.front()));
        scv::InstallConfirmation(restore);
    }

    // Several files of a temperature series open as one, in the order of their temperatures.
    void severalFilesOpenAsASeriesOrderedByTheirHeaders() {
        QStringList paths;
        for (const int kelvin : {300, 100, 200}) {
            const scv::TJunctionInput junction{kJunction.DonorDensity * kelvin / 100, 10, 0.7,
                                               1e-6};
            paths << WriteFile(
                QString("T%1.csv").arg(kelvin),
                ComputedMeasurement(
                    junction, QByteArray("Temperature [K]: ") + QByteArray::number(kelvin) + "\n"));
        }
        OpenThroughTheMenu(paths);
        const scv::TAnalysisState& state = *analysis_->State();
        QCOMPARE(state.sweeps.size(), std::size_t{3});
        QCOMPARE(state.quantity, std::optional(scv::TSweepQuantity::Temperature));
        for (std::size_t k = 0; k < 3; ++k) {
            QCOMPARE(*state.sweeps[k].source.value, 100.0 * static_cast<double>(k + 1));
            QVERIFY(std::fabs(state.sweeps[k].analysis->fit.density /
                                  (kJunction.DonorDensity * static_cast<double>(k + 1)) -
                              1) < 1e-9);
        }
        scv::TAnalysisPanel& panel = analysis_->Panel();
        QCOMPARE(panel.SeriesTable->item(2, 0)->text(), QString("300 K"));
        const scv::TDataTable table =
            scv::ResultData(scv::StateResults(state), scv::ControlWording);
        QCOMPARE(table.header.at(1), std::string("Temperature"));
        // Each file's temperature gives its V_bi, in the table and in what leaves the window.
        // The series' columns by the command line's rule: the key, N, V_d, V_bi, then R².
        QCOMPARE(panel.SeriesTable->horizontalHeaderItem(3)->text(), QString("V_bi (V)"));
        const auto builtIn = std::ranges::find(table.header, "BuiltInPotential");
        QVERIFY(builtIn != table.header.end());
        const auto column = static_cast<std::size_t>(builtIn - table.header.begin());
        for (std::size_t k = 0; k < 3; ++k) {
            const auto& device = state.sweeps[k].analysis->device;
            QVERIFY(device.has_value());
            QCOMPARE(std::get<double>(table.rows[k].at(column)), device->correctedVoltage);
            QCOMPARE(table.rows[k].size(), table.header.size());
        }
        // A range typed for every sweep applies to every sweep.
        panel.EverySweepCheck->setChecked(true);
        panel.FromEdit->setText("-3");
        panel.FromEdit->setModified(true);
        emit panel.FromEdit->editingFinished();
        WaitUntilIdle();
        for (const scv::TSweepRun& sweep : analysis_->State()->sweeps) {
            QVERIFY(sweep.analysis->fit.range.from >= -3);
        }
    }

    // At the file's temperature the panel gives V_bi; a material gives the barrier height; the
    // full depletion is found and marked on the 1/C² chart.
    void theDeviceQuantitiesFollowTheTemperatureTheMaterialAndTheKnee() {
        QByteArray diode = "Temperature [K]: 300\nV,C\n";
        for (int i = 0; i <= 250; ++i) {
            const double v = -250 + i;
            const double c = 1 / std::sqrt(5e19 * (0.6 - std::max(v, -85.0)));
            diode += QByteArray::number(v, 'g', 17) + "," + QByteArray::number(c, 'g', 17) + "\n";
        }
        OpenThroughTheMenu({WriteFile("diode.csv", diode)});
        scv::TAnalysisPanel& panel = analysis_->Panel();
        QVERIFY2(panel.CorrectedLabel->text().contains("V_d + kT/q、T = 300 K"),
                 qPrintable(panel.CorrectedLabel->text()));
        panel.MaterialCombo->setCurrentIndex(1);  // Si
        WaitUntilIdle();
        // The fields keep what was typed; the material's values stand where nothing is.
        QCOMPARE(panel.PermittivityEdit->text(), QString("10"));
        panel.PermittivityEdit->clear();
        QTest::mouseClick(panel.RecalculateButton, Qt::LeftButton);
        WaitUntilIdle();
        QCOMPARE(panel.PermittivityEdit->placeholderText(), QString("材料 Si: 11.7"));
        const auto resolved = [&] { return analysis_->State()->Active().resolved->settings; };
        QCOMPARE(resolved().permittivity, 11.7);
        QCOMPARE(resolved().statesAt300, std::optional<double>(3.2e25));
        QVERIFY2(panel.BarrierLabel->text().endsWith(" V"), qPrintable(panel.BarrierLabel->text()));
        panel.CarrierCombo->setCurrentIndex(1);  // p-type: N_V
        WaitUntilIdle();
        QCOMPARE(resolved().statesAt300, std::optional<double>(1.8e25));
        panel.CarrierCombo->setCurrentIndex(0);
        WaitUntilIdle();
        panel.DepletionCheck->setChecked(true);
        WaitUntilIdle();
        const auto& depletion = analysis_->State()->Active().analysis->depletion;
        QVERIFY(depletion.has_value());
        QVERIFY(std::fabs(depletion->fileVoltage + 85) < 1e-6);
        QVERIFY2(panel.DepletionLabel->text().startsWith("V_fd = -85"),
                 qPrintable(panel.DepletionLabel->text()));
        QCOMPARE(form_->Chart2->Series(4)->Count(), 1);  // the knee, beside its two lines
        QVERIFY(!panel.RiseFromEdit->placeholderText().isEmpty());
        // The ranges of the two lines are said beside V_fd and marked on the chart.
        QVERIFY2(panel.DepletionLabel->text().contains("立ち上がり ") &&
                     panel.DepletionLabel->text().contains("、平坦部 -250 〜 "),
                 qPrintable(panel.DepletionLabel->text()));
        QCOMPARE(MarkedRangeNames(), QStringList({"立ち上がり", "平坦部"}));
        QVERIFY(errors_.isEmpty());

        // The kind of device decides what is reported: Φ_B only for a Schottky contact; the
        // knee for a p–n diode without being asked.
        panel.DepletionCheck->setChecked(false);
        WaitUntilIdle();
        QVERIFY(MarkedRangeNames().isEmpty());
        panel.DeviceCombo->setCurrentIndex(2);  // p–n/PIN
        WaitUntilIdle();
        QVERIFY2(panel.BarrierLabel->text().startsWith("—（ショットキー接合でのみ"),
                 qPrintable(panel.BarrierLabel->text()));
        QVERIFY2(panel.DepletionLabel->text().startsWith("V_fd = -85"),
                 qPrintable(panel.DepletionLabel->text()));
        QCOMPARE(panel.DeviceLabel->text(),
                 QString("p–n/PIN 接合（パッド・ストリップ検出器を含む）（選択）"));
        // The profile stops at the knee and says how many points it left out.
        QVERIFY2(panel.ProfileLeftOutLabel->text().startsWith("N(W) から除いた点: 完全空乏より先 "),
                 qPrintable(panel.ProfileLeftOutLabel->text()));
        panel.DeviceCombo->setCurrentIndex(1);  // Schottky
        WaitUntilIdle();
        QVERIFY2(panel.BarrierLabel->text().endsWith(" V"), qPrintable(panel.BarrierLabel->text()));
        QCOMPARE(panel.DepletionLabel->text(), QString("—"));
        // An electrochemical cell is analysed under its own convention.
        panel.DeviceCombo->setCurrentIndex(4);
        WaitUntilIdle();
        QCOMPARE(panel.ConventionCombo->currentIndex(), 1);
        QVERIFY(errors_.isEmpty());
    }

    // A detector with a gain layer: a box of 5e22 m⁻³ to 0.8 µm on a bulk of 1e19 m⁻³, 50 µm
    // thick, in the depletion approximation. Its header names it; the panel shows both knees,
    // and the chart marks the three lines' ranges.
    void aGainLayerDetectorShowsBothKnees() {
        constexpr double kLayer = 5e22, kEdge = 0.8e-6, kBulk = 1e19, kThickness = 50e-6;
        const double epsilon = 11.7 * scv::VacuumPermittivity;
        const auto reverse = [&](double w) {
            const double moment =
                w <= kEdge ? kLayer * w * w / 2
                           : kLayer * kEdge * kEdge / 2 + kBulk * (w * w - kEdge * kEdge) / 2;
            return scv::ElementaryCharge * moment / epsilon - 0.7;
        };
        QByteArray detector = "# LGAD test structure\nV,C\n";
        for (int i = 0; i <= 240; ++i) {
            const double v = -0.25 * i;
            double low = 0, high = kThickness;
            if (reverse(high) <= -v) {
                low = high;
            } else {
                for (int step = 0; step < 200; ++step) {
                    const double middle = (low + high) / 2;
                    (reverse(middle) < -v ? low : high) = middle;
                }
            }
            detector += QByteArray::number(v, 'g', 17) + "," +
                        QByteArray::number(epsilon * 1e-6 / low, 'g', 17) + "\n";
        }
        form_->Edit2->setText("11.7");
        OpenThroughTheMenu({WriteFile("lgad.csv", detector)});
        scv::TAnalysisPanel& panel = analysis_->Panel();
        QVERIFY2(panel.DeviceLabel->text().startsWith("利得層つき検出器（LGAD）（ヘッダーの 1 行"),
                 qPrintable(panel.DeviceLabel->text()));
        const auto& layer = analysis_->State()->Active().analysis->gainLayer;
        QVERIFY(layer.has_value());
        QVERIFY(std::fabs(layer->fileVoltage + reverse(kEdge)) < 1e-6);
        QVERIFY2(panel.GainLayerLabel->text().startsWith("V_gl = -"),
                 qPrintable(panel.GainLayerLabel->text()));
        QVERIFY2(panel.DepletionLabel->text().startsWith("V_fd = -"),
                 qPrintable(panel.DepletionLabel->text()));
        QCOMPARE(MarkedRangeNames(), QStringList({"利得層", "立ち上がり", "平坦部"}));
        QCOMPARE(form_->Chart2->Series(4)->Count(), 2);  // both knees
        QVERIFY(errors_.isEmpty());
    }

    // A MOS capacitor measured at three frequencies in C and G: chosen as one, the panel asks
    // for its oxide and gate in place of the knee's ranges, shows its oxide, flat band and
    // traps in place of a junction's quantities, marks C_ox and V_FB on the C–V chart, and
    // tabulates and plots each frequency's D_it.
    void aMosCapacitorShowsItsOxideFlatBandAndTraps() {
        QByteArray text = "VBias,C,G,Freq\n";
        for (const double f : {1e3, 1e5, 1e7}) {
            TIdealMos mos;
            mos.trapDensity = 1e15;
            mos.trapTime = 1e-6;
            mos.seriesResistance = 100;
            const TMosPoints points = IdealMosSweep(mos, -3, 3, 240, f);
            for (std::size_t k = 0; k < points.voltage.size(); ++k) {
                text += QByteArray::number(points.voltage[k], 'g', 17) + "," +
                        QByteArray::number(points.capacitance[k], 'g', 17) + "," +
                        QByteArray::number(points.conductance[k], 'g', 17) + "," +
                        QByteArray::number(f) + "\n";
            }
        }
        scv::InstallSweepChooser([](QWidget&, const scv::TMeasurementTable&,
                                    const scv::TSweepRequest& proposal,
                                    scv::TSweepsChosen chosen) { chosen(proposal); });
        form_->Edit2->setText("11.7");
        form_->Edit4->setText("1e-8");
        OpenThroughTheMenu({WriteFile("mos.csv", text)});
        scv::TAnalysisPanel& panel = analysis_->Panel();
        QVERIFY(!panel.OxideCombo->isVisibleTo(&panel));
        QVERIFY(panel.RiseFromEdit->isVisibleTo(&panel));
        QVERIFY2(panel.WarningsLabel->text().contains("曲線は MOS キャパシタの形です"),
                 qPrintable(panel.WarningsLabel->text()));
        const auto mosIndex =
            std::ranges::find(scv::kDeviceKinds, scv::TDeviceKind::Mos) - scv::kDeviceKinds.begin();
        panel.DeviceCombo->setCurrentIndex(static_cast<int>(mosIndex) + 1);
        WaitUntilIdle();
        QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join(" | ")));
        QCOMPARE(panel.CarrierCombo->currentIndex(), 2);  // the substrate from the curve
        QVERIFY(panel.OxideCombo->isVisibleTo(&panel));
        QVERIFY(!panel.RiseFromEdit->isVisibleTo(&panel));
        QVERIFY(!panel.InterceptLabel->isVisibleTo(&panel));
        QVERIFY(panel.MosOxideLabel->isVisibleTo(&panel));
        QCOMPARE(panel.DensityName->text(), QString("基板のアクセプタ密度 N_A:"));
        QVERIFY(!panel.ApplyButton->isEnabled());  // no junction for the theory to draw
        const auto& analysis = analysis_->State()->Active().analysis;
        QVERIFY(analysis.has_value() && analysis->mos.has_value());
        QVERIFY(std::fabs(analysis->mos->oxideThickness / 10e-9 - 1) < 0.01);
        QVERIFY2(panel.MosOxideLabel->text().startsWith("C_ox = ("),
                 qPrintable(panel.MosOxideLabel->text()));
        QVERIFY(std::fabs(*analysis->mos->flatBandVoltage + 0.8) < 0.02);
        QVERIFY2(panel.MosFlatBandLabel->text().contains("V_FB = -0.79"),
                 qPrintable(panel.MosFlatBandLabel->text()));
        QVERIFY2(panel.MosTrapsLabel->text().contains("高低周波法"),
                 qPrintable(panel.MosTrapsLabel->text()));
        QCOMPARE(Named(*form_->Chart1, "OxideCapacitance").Count(), 2);
        QCOMPARE(Named(*form_->Chart1, "FlatBand").Count(), 3);
        QCOMPARE(Named(*form_->Chart1, "FlatBandPoint").XValue(0), *analysis->mos->flatBandVoltage);
        QCOMPARE(panel.SeriesTable->rowCount(), 3);
        // The command line's columns: the key, the substrate, N, then C_ox.
        QCOMPARE(panel.SeriesTable->horizontalHeaderItem(3)->text(), QString("C_ox (F)"));
        QVERIFY(panel.TrapPlot->isVisibleTo(&panel));
        QCOMPARE(Named(*panel.TrapPlot, "HighLowTraps").Count(), 2);  // below the highest f
        QVERIFY(Named(*panel.TrapPlot, "ConductanceTraps").Count() >= 1);

        // Another oxide scales the thickness; a gate needs a substrate material.
        const double silica = analysis->mos->oxideThickness;
        panel.OxideCombo->setCurrentIndex(2);  // HfO₂
        WaitUntilIdle();
        QCOMPARE(panel.OxidePermittivityEdit->text(), QString("25"));
        QVERIFY(std::fabs(analysis_->State()->Active().analysis->mos->oxideThickness /
                              (silica * 25 / 3.9) -
                          1) < 1e-9);
        panel.GateCombo->setCurrentIndex(1);  // Al
        WaitUntilIdle();
        QCOMPARE(errors_.size(), 1);
        QVERIFY2(errors_.front().contains("基板の材料"), qPrintable(errors_.front()));
        panel.MaterialCombo->setCurrentIndex(1);  // Si
        WaitUntilIdle();
        QVERIFY2(panel.MosFlatBandLabel->text().contains("N_eff = "),
                 qPrintable(panel.MosFlatBandLabel->text()));
    }

    // Long work runs off the GUI thread: its progress shows once it has run for a while, and
    // 中止 ends it at once, its result dropped.
    void longWorkShowsItsProgressAndCancelsAtOnce() {
        scv::TBackgroundWork& work = analysis_->Work();
        bool delivered = false;
        std::atomic<bool> stopped{false};
        work.Start(
            [&](scv::TWorkProgress& progress) -> scv::TDelivery {
                while (progress.Report(0.5)) {
                    QThread::msleep(5);  // work that goes on until it is no longer wanted
                }
                stopped = true;
                return [&] { delivered = true; };
            },
            "測定データを解析しています…");
        QTRY_VERIFY_WITH_TIMEOUT(
            work.ProgressDialog() != nullptr && work.ProgressDialog()->isVisible(), kWaitMs);
        // The work's own words and how far it has come, not the reading's 0 %.
        QCOMPARE(work.ProgressDialog()->labelText(), QString("測定データを解析しています…"));
        QTRY_VERIFY_WITH_TIMEOUT(work.ProgressDialog()->value() > 0, kWaitMs);
        QVERIFY(form_->isEnabled());  // the window stays usable
        QTest::mouseClick(work.ProgressDialog()->findChild<QPushButton*>(), Qt::LeftButton);
        QVERIFY(!work.Busy());
        QTRY_VERIFY_WITH_TIMEOUT(stopped.load(), kWaitMs);
        QTest::qWait(0);
        QVERIFY(!delivered);
        QVERIFY(!analysis_->HasMeasurement());
    }

    // Memory that runs out in the background work (a bad_alloc, an array larger than any memory)
    // is the stop box's one sentence on the GUI thread, and the window goes on as it was.
    void memoryThatRunsOutInTheBackgroundIsASentence() {
        OpenThroughTheMenu({WriteFile("computed.csv", ComputedMeasurement(kJunction))});
        const auto shown = analysis_->State();
        scv::TBackgroundWork& work = analysis_->Work();
        const std::function<void()> failures[] = {
            [] { throw std::bad_alloc(); },
            [] {
                std::vector<double> values;
                values.reserve(values.max_size() + std::size_t{1});
            },
        };
        for (const auto& fail : failures) {
            errors_.clear();
            bool delivered = false;
            work.Start([&](scv::TWorkProgress&) -> scv::TDelivery {
                fail();
                return [&] { delivered = true; };
            });
            WaitUntilIdle();
            QCOMPARE(errors_, QStringList{"メモリが足りなくなったので中止しました."});
            QVERIFY(!delivered);
            QCOMPARE(analysis_->State(), shown);
        }
        // The window still runs its work: the measurement is fitted again.
        errors_.clear();
        QTest::mouseClick(analysis_->Panel().RecalculateButton, Qt::LeftButton);
        WaitUntilIdle();
        QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join(" | ")));
        QVERIFY(analysis_->Fit() != nullptr);
    }

private:
    QString WriteFile(const QString& name, const QByteArray& contents) {
        const QString path = folder_.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(contents);
        }
        return path;
    }

    QStringList MarkedRangeNames() const {
        QStringList names;
        for (const auto& range : form_->Chart2->MarkedRanges()) {
            names << range.name;
        }
        return names;
    }

    static const scv::TFastLineSeries& Named(const scv::TChart& chart, const QString& name) {
        for (int k = 0; k < chart.SeriesCount(); ++k) {
            if (chart.Series(k)->objectName() == name) {
                return *chart.Series(k);
            }
        }
        qFatal("no series named %s", qPrintable(name));
    }

    static QMenu* RecentMenu(const QMenu& menu) {
        QAction* entry = Entry(menu, "最近使ったファイル");
        return entry != nullptr ? entry->menu() : nullptr;
    }

    void WaitUntilIdle() {
        QTRY_VERIFY_WITH_TIMEOUT(!analysis_->Busy(), kWaitMs);
        QTest::qWait(0);
    }

    // Opens `paths` through the chart menu's entry, as a user would, and waits for the work
    // to end; with `succeeds`, for a measurement to be shown.
    void OpenThroughTheMenu(const QStringList& paths, bool succeeds = true) {
        scv::InstallMeasurementFileChooser(
            [paths](QWidget&, scv::TFilesChosen chosen) { chosen(paths); });
        const auto shownBefore = analysis_->State();
        std::unique_ptr<QMenu> menu(exports_->ChartMenu(*form_->Chart1));
        QAction* open = Entry(*menu, "測定データを開く…");
        QVERIFY(open != nullptr);
        open->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(
            analysis_->Busy() || !errors_.isEmpty() || analysis_->State() != shownBefore, kWaitMs);
        WaitUntilIdle();
        if (succeeds) {
            QVERIFY2(analysis_->State() != shownBefore, qPrintable(errors_.join(" | ")));
        }
    }

    FormFixture form_;
    scv::TResultExport* exports_ = nullptr;
    scv::TMeasurementAnalysis* analysis_ = nullptr;
    QStringList errors_;
    QTemporaryDir folder_;
};

SCV_QTEST_MAIN(MeasurementAnalysisTest)
#include "measurement_analysis_test.moc"
