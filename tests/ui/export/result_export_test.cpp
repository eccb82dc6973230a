// SPDX-License-Identifier: GPL-3.0-or-later
// What leaves the window: the context menus of the charts and the listing, the files they
// write and what they put on the clipboard, read back.
#include <qcustomplot.h>
#include <unistd.h>

#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <functional>
#include <optional>

#include "model/math_error.h"
#include "model/sweep_csv.h"
#include "tests/support/form_fixture.h"
#include "tests/support/qt_test_main.h"
#include "ui/chart.h"
#include "ui/export/result_export.h"
#include "ui/export/save_dialogs.h"
#include "ui/fast_line_series.h"
#include "ui/file_dialog.h"
#include "ui/report_exception.h"

namespace {

// The QTRY macros return as soon as their condition holds, so a long bound costs time in a failing
// test and not in a passing one.
constexpr int kWaitMs = 20000;  // a bound for what takes milliseconds on a quiet machine

// Separators are left out, so an expected list holds just the entries with a text, in menu order.
QStringList EntryTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        if (!action->isSeparator()) {
            texts << action->text();
        }
    }
    return texts;
}

// The text has to match in full, including the closing "…" of the entries that open a dialog.
// Gives nullptr when no entry has it.
QAction* Entry(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

// A file that is missing or cannot be opened reads as empty, so the comparison after it fails with
// a readable difference.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The limits let in strong red and leave out the paler pixels of a smoothed edge: (255, 60, 60)
// counts, (255, 128, 128) does not.
int RedPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += (qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90) ? 1 : 0;
        }
    }
    return count;
}

// The number of points of the longest red polyline or path in an SVG document; the stroke
// may be given on the element or on a group around it.
int LongestRedCurve(const QByteArray& svg, QString& error) {
    QXmlStreamReader reader(svg);
    // The bottom entry stands for the document itself, so strokes.last() is valid at the root
    // element too.
    QStringList strokes{"none"};  // the stroke in force at each open element
    int longest = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            // One entry goes on at each start tag and one comes off at each end tag. The push
            // below therefore has to come before the colour test that skips an element, or the
            // stack would run out of step with the nesting.
            strokes.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        const auto attributes = reader.attributes();
        const QString own = attributes.value("stroke").toString().toLower();
        // An element without a stroke of its own takes over that of its parent, which is how a
        // colour set on a group reaches the curve inside it.
        strokes << (own.isEmpty() ? strokes.last() : own);
        if (strokes.last() != "#ff0000") {
            continue;
        }
        // A polyline keeps its coordinates in "points", a path in "d".
        const QString points = attributes.hasAttribute("points")
                                   ? attributes.value("points").toString()
                                   : attributes.value("d").toString();
        // Counts one comma for each x,y pair: "1,2 3,4 5,6" gives 3 points.
        longest = std::max(longest, static_cast<int>(points.count(',')));
    }
    // atEnd() is also true after a parse error, so the loop ends on broken XML as well and the
    // error has to be asked for here.
    error = reader.hasError() ? reader.errorString() : QString();
    return longest;
}

// What schottky-cv-sweep --csv prints for the four inputs.
QByteArray CommandLineCsv(const QStringList& inputs) {
    QProcess sweep;
    sweep.start(SCV_SWEEP_PROGRAM, QStringList{"--csv"} + inputs);
    // Also false when the program could not be started. The message is returned in place of the
    // output, so it shows up in the failing comparison.
    if (!sweep.waitForFinished(30000)) {
        return "schottky-cv-sweep did not finish within 30 s";
    }
    return sweep.readAllStandardOutput();
}

}  // namespace

// Each test gets a window with the export installed on it. Most of the saving tests replace the
// file dialogs by choosers that answer at once, while the tests of the dialogs themselves leave
// the real ones in place and operate them from a timer.
class ResultExportTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(form_.Open());
        // The export is installed on the window just opened, so the pointer is renewed for each
        // test.
        export_ = &scv::InstallResultExport(*form_);
        errors_.clear();
        scv::InstallErrorBoxPresenter(
            [this](const std::string& text, const std::string&) { errors_ << text.c_str(); });
        // Math errors are dropped here: the row with negative radicands raises them step by step,
        // and this class checks the data that comes out, not the reports.
        previousMath_ =
            scv::InstallMathErrorPresenter([](const std::string&, const std::string&) {});
        QVERIFY(folder_.isValid());
    }
    void cleanup() {
        scv::InstallErrorBoxPresenter({});
        scv::InstallMathErrorPresenter(previousMath_);
        // Tests leave their choosers installed. Taking them out here lets a later test reach the
        // real dialogs again.
        scv::InstallImageTargetChooser({});
        scv::InstallDataTargetChooser({});
        // The right-click test ends with its menu still open; it is closed before the window under
        // it goes.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        form_.Close();
    }

    void chartMenusOfferImagesAlwaysAndDataOnlyWithPoints() {
        for (scv::TChart* chart : {form_->Chart1, form_->Chart2}) {
            // The caller owns the menu it gets.
            std::unique_ptr<QMenu> menu(export_->ChartMenu(*chart));
            // C spans decades and may be read logarithmically; 1/C² stays linear.
            QStringList expected = {"画像を保存…", "画像をコピー", "データを保存…",
                                    "データをコピー"};
            if (chart == form_->Chart1) {
                expected << "対数目盛";
            }
            QCOMPARE(EntryTexts(*menu), expected);
            // An image can be saved from an empty chart, while data needs at least one point.
            QVERIFY(Entry(*menu, "画像を保存…")->isEnabled());
            QVERIFY(!Entry(*menu, "データを保存…")->isEnabled());
            QVERIFY(!Entry(*menu, "データをコピー")->isEnabled());
        }
        RunSample();
        // The menus above were made before there were points, so a new one is asked for after the
        // run.
        std::unique_ptr<QMenu> menu(export_->ChartMenu(*form_->Chart2));
        QVERIFY(Entry(*menu, "データを保存…")->isEnabled());
        QVERIFY(Entry(*menu, "データをコピー")->isEnabled());
    }

    void listingMenuKeepsItsStandardEntriesAndAddsTheData() {
        RunSample();
        std::unique_ptr<QMenu> menu(export_->ListingMenu());
        const QStringList texts = EntryTexts(*menu);
        // The standard entries come from the text widget, so their number is not fixed here: more
        // than four means at least three of them beside the two for the data.
        QVERIFY2(texts.size() > 4, qPrintable(texts.join(" | ")));  // copy, select all, ...
        QCOMPARE(texts.mid(texts.size() - 2), QStringList({"データを保存…", "データをコピー"}));
        QVERIFY(Entry(*menu, "データを保存…")->isEnabled());
    }

    void savedDataIsByteForByteWhatTheCommandLineToolPrints_data() {
        QTest::addColumn<QString>("diffusionPotential");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("errors");
        QTest::newRow("sample run") << "0.6" << 51 << 0;
        // The NaN steps are reported as math errors and not through the error box, so they keep
        // their rows and the expected number of errors is 0.
        QTest::newRow("negative radicands give nan rows") << "-1" << 51 << 0;
        // This value equals the third bias, so two points exist when the division by zero ends the
        // run with one error box.
        QTest::newRow("points before a zero divide") << "-4.800000000000001" << 2 << 1;
    }
    void savedDataIsByteForByteWhatTheCommandLineToolPrints() {
        QFETCH(QString, diffusionPotential);
        QFETCH(int, rows);
        QFETCH(int, errors);
        form_->N1->trigger();
        form_->Edit3->setText(diffusionPotential);
        form_->Button1->click();
        QCOMPARE(errors_.size(), errors);
        const QString path = folder_.filePath("run.csv");
        // The folder is shared by the rows of this test. A file left by the row before would
        // satisfy the wait below at once and be compared in place of the new one.
        QFile::remove(path);
        AnswerDataDialogWith(path);
        std::unique_ptr<QMenu> menu(export_->ChartMenu(*form_->Chart1));
        Entry(*menu, "データを保存…")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), kWaitMs);
        const QByteArray saved = ReadFile(path);
        // The tool gets the same four inputs as the window, in the order of its fields.
        QCOMPARE(saved, CommandLineCsv({"1e15", "10", diffusionPotential, "1e-6"}));
        // One heading line and one line for each point, each closed by a line break: 52 for the
        // sample run, 3 for the run that stops early.
        QCOMPARE(saved.count('\n'), 1 + rows);
    }

    void imagesAreSavedInTheFormatTheirNameAsks() {
        RunSample();
        scv::TChart& chart = *form_->Chart1;
        const QSize onScreen = chart.Plot().size();

        // At scale 2 an on-screen plot of 400 x 300 pixels has to give a PNG of 800 x 600.
        AnswerImageDialogWith(folder_.filePath("chart.png"), 2);
        std::unique_ptr<QMenu> menu(export_->ChartMenu(chart));
        Entry(*menu, "画像を保存…")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder_.filePath("chart.png")), kWaitMs);
        const QImage png = QImage::fromData(ReadFile(folder_.filePath("chart.png")), "PNG");
        QCOMPARE(png.size(), onScreen * 2);
        QVERIFY2(RedPixels(png) > 200, "the PNG shows no red curve");

        // The chooser hands over the PNG filter for this name too, so the format comes from the
        // suffix.
        AnswerImageDialogWith(folder_.filePath("chart.svg"), 2);
        export_->SaveImage(chart);
        QString xmlError;
        // The file is read without waiting, so the chooser's answer and the save have to be
        // complete when SaveImage() returns.
        const int curvePoints = LongestRedCurve(ReadFile(folder_.filePath("chart.svg")), xmlError);
        QVERIFY2(xmlError.isEmpty(), qPrintable(xmlError));
        // A curve drawn as vectors keeps most of its 51 points in one element; a bitmap embedded
        // in the SVG would give none.
        QVERIFY2(curvePoints >= 40, qPrintable(QString("red curve of %1 points").arg(curvePoints)));

        // The PDF is made in memory: no temporary folder of the chart library's stands between.
        const std::optional<QByteArray> temporaryFolder =
            qEnvironmentVariableIsSet("TMPDIR") ? std::optional(qgetenv("TMPDIR")) : std::nullopt;
        qputenv("TMPDIR", "/nonexistent-scv-folder");
        AnswerImageDialogWith(folder_.filePath("chart.pdf"), 2);
        export_->SaveImage(chart);
        // A variable that was unset is removed again rather than set to an empty text, so later
        // tests find the environment as it was.
        if (temporaryFolder) {
            qputenv("TMPDIR", *temporaryFolder);
        } else {
            qunsetenv("TMPDIR");
        }
        const QByteArray pdf = ReadFile(folder_.filePath("chart.pdf"));
        QVERIFY(pdf.startsWith("%PDF"));
        QVERIFY(pdf.contains("/MediaBox"));
        QVERIFY(errors_.isEmpty());
    }

    void aNameWithoutAKnownSuffixTakesTheChosenFiltersFormat_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("format");
        const auto png = static_cast<int>(scv::TImageFormat::Png);
        const auto svg = static_cast<int>(scv::TImageFormat::Svg);
        const auto pdf = static_cast<int>(scv::TImageFormat::Pdf);
        // The suffix is matched without regard to case and beats the filter. ".v2" is not a known
        // suffix, so there the filter decides and the path stays as it was, with nothing added.
        QTest::newRow("suffix wins") << "/t/a.SVG" << scv::kPngFilter << "/t/a.SVG" << svg;
        QTest::newRow("pdf suffix") << "/t/a.pdf" << scv::kSvgFilter << "/t/a.pdf" << pdf;
        QTest::newRow("svg filter") << "/t/a.v2" << scv::kSvgFilter << "/t/a.v2" << svg;
        QTest::newRow("pdf filter") << "/t/a" << scv::kPdfFilter << "/t/a" << pdf;
        QTest::newRow("png filter") << "/t/a.v2" << scv::kPngFilter << "/t/a.v2" << png;
    }
    void aNameWithoutAKnownSuffixTakesTheChosenFiltersFormat() {
        QFETCH(QString, chosen);
        QFETCH(QString, filter);
        QFETCH(QString, path);
        QFETCH(int, format);
        const scv::TImageTarget target = scv::ResolveImageTarget(chosen, filter, 3);
        QCOMPARE(target.path, path);
        // Compared as int because the data column holds int.
        QCOMPARE(static_cast<int>(target.format), format);
        QCOMPARE(target.scale, 3.0);
        // The data formats follow the same rule: .csv wins over the TSV filter and .tsv over the
        // CSV one.
        QCOMPARE(scv::ResolveDataTarget("/t/run.csv", scv::kTsvFilter).format,
                 scv::TDataFormat::Csv);
        QCOMPARE(scv::ResolveDataTarget("/t/run.txt", scv::kTsvFilter).format,
                 scv::TDataFormat::Tsv);
        QCOMPARE(scv::ResolveDataTarget("/t/run.tsv", scv::kCsvFilter).format,
                 scv::TDataFormat::Tsv);
    }

    // The real dialog: its formats, a scale for PNG alone, the suffix of the chosen format
    // added to a typed name before the dialog checks for a file of that name, and the folder.
    void theImageDialogOffersTheFormatsAndAScaleForPngAlone() {
        std::optional<scv::TImageTarget> target;
        QStringList filters;
        double defaultScale = 0;
        bool scaleForSvg = true;
        // The answer is set up before the dialog is opened, and runs from the event loop once the
        // dialog is up.
        AnswerTheModalDialog([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            auto* scale = modal->findChild<QDoubleSpinBox*>("ImageScale");
            // Returning false means "not ready yet" and brings another try at the next tick.
            if (dialog == nullptr || scale == nullptr) {
                return false;
            }
            filters = dialog->nameFilters();
            defaultScale = scale->value();
            scale->setValue(3);
            dialog->setDirectory(folder_.path());
            ChooseFilter(*dialog, scv::kSvgFilter);
            scaleForSvg = scale->isEnabled();
            ChooseFilter(*dialog, scv::kPngFilter);
            // Set again after the change to SVG and back, so the 3.0 expected below does not
            // depend on what the switch did to the value.
            scale->setValue(3);
            TypeName(*dialog, "new-chart");  // typed without a suffix
            // accept() is protected in QFileDialog but public in QDialog. As it is virtual, the
            // call through the base class still runs the file dialog's own version.
            static_cast<QDialog*>(dialog)->accept();
            return true;
        });
        scv::ChooseImageTarget(*form_, "schottky-cv-C-V.png",
                               [&](const scv::TImageTarget& chosen) { target = chosen; });
        QTRY_VERIFY_WITH_TIMEOUT(target.has_value(), kWaitMs);
        QCOMPARE(filters, QStringList({scv::kPngFilter, scv::kSvgFilter, scv::kPdfFilter}));
        QCOMPARE(defaultScale, 2.0);  // twice the on-screen size
        QVERIFY2(!scaleForSvg, "the PNG scale stays active for SVG");
        QCOMPARE(target->path, folder_.filePath("new-chart.png"));
        QCOMPARE(static_cast<int>(target->format), static_cast<int>(scv::TImageFormat::Png));
        QCOMPARE(target->scale, 3.0);
    }

    // A name typed without a suffix is the file with the suffix: where that file is there, the
    // dialog asks before it is replaced.
    void aNameWithoutItsSuffixIsNotReplacedWithoutAQuestion() {
        QFile existing(folder_.filePath("run.csv"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("old");
        existing.close();
        bool chosen = false;
        bool asked = false;
        // Called at several ticks, with `asked` as its state. First it sees the file dialog, types
        // "run" and queues the accept. Then it sees the question and answers no. Last it sees the
        // file dialog again, rejects it and returns true, which ends the polling.
        AnswerTheModalDialog([&](QWidget* modal) {
            if (auto* question = qobject_cast<QMessageBox*>(modal)) {
                asked = true;
                question->reject();  // "No": the old file stays
                return false;
            }
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog == nullptr || asked) {
                if (dialog != nullptr) {
                    dialog->reject();
                    return true;
                }
                return false;
            }
            dialog->setDirectory(folder_.path());
            TypeName(*dialog, "run");
            // Queued, because accept() opens the question in an event loop of its own. Called
            // directly it would not return to this timer callback, and the timer does not fire
            // again while its callback runs, so nobody would answer the question.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            return false;
        });
        scv::ChooseDataTarget(*form_, "schottky-cv.csv",
                              [&](const scv::TDataTarget&) { chosen = true; });
        QTRY_VERIFY_WITH_TIMEOUT(asked, kWaitMs);
        // Waiting until no dialog is left makes the check on `chosen` final and lets cleanup()
        // close a window with nothing on top.
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, kWaitMs);
        QVERIFY(!chosen);
        QCOMPARE(ReadFile(folder_.filePath("run.csv")), QByteArray("old"));
    }

    // In /proc a dialog that sniffed each file's type by its contents would wait for ever on
    // /proc/kmsg; the program's tell the types by their names and go on.
    void aFileDialogListsProcWithoutWaiting() {
        // Becomes null by itself if the dialog is deleted, and keeps the folder from being set a
        // second time.
        QPointer<QFileDialog> shown;
        AnswerTheModalDialog([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog != nullptr && shown == nullptr) {
                dialog->setDirectory("/proc");
                shown = dialog;
            }
            return dialog != nullptr;
        });
        scv::ChooseDataTarget(*form_, "schottky-cv.csv", [](const scv::TDataTarget&) {});
        QTRY_VERIFY_WITH_TIMEOUT(shown != nullptr, kWaitMs);
        auto* files = shown->findChild<QFileSystemModel*>();
        QVERIFY(files != nullptr);
        // The model reads a folder in the background and its rows arrive through the event loop,
        // so the count has to be waited for.
        QTRY_VERIFY_WITH_TIMEOUT(files->rowCount(files->index("/proc")) > 10, kWaitMs);
        QTest::qWait(0);
        shown->reject();
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, kWaitMs);
    }

    // The dialogs start where the last file was saved; a failed save leaves that as it was.
    void theFolderOfTheLastSaveIsRememberedNotThatOfAFailedOne() {
        RunSample();
        const QString path = folder_.filePath("kept.csv");
        AnswerDataDialogWith(path);
        export_->SaveData();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), kWaitMs);
        QCOMPARE(scv::LastUsedFolder(), QDir(folder_.path()).absolutePath());
        AnswerDataDialogWith("/proc/schottky-cv.csv");
        export_->SaveData();
        // The folder is compared after the error has come in; checked earlier, it would be
        // unchanged simply because the save had not failed yet.
        QTRY_VERIFY_WITH_TIMEOUT(errors_.size() == 1, kWaitMs);
        QCOMPARE(scv::LastUsedFolder(), QDir(folder_.path()).absolutePath());
    }

    void theClipboardTakesTheImageAndTheTabSeparatedText() {
        scv::DecimalMark = ',';
        RunSampleWithMark(',');
        std::unique_ptr<QMenu> menu(export_->ChartMenu(*form_->Chart2));
        Entry(*menu, "画像をコピー")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!QGuiApplication::clipboard()->image().isNull(), kWaitMs);
        const QImage copied = QGuiApplication::clipboard()->image();
        // Copying asks for no scale and uses twice the on-screen size, the same value the save
        // dialog starts with.
        QCOMPARE(copied.size(), form_->Chart2->Plot().size() * 2);
        QVERIFY(RedPixels(copied) > 200);

        // Emptied first, so that the wait for a text cannot be met by what was on the clipboard
        // before.
        QGuiApplication::clipboard()->clear();
        Entry(*menu, "データをコピー")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!QGuiApplication::clipboard()->text().isEmpty(), kWaitMs);
        const QString text = QGuiApplication::clipboard()->text();
        QCOMPARE(text, QString::fromStdString(scv::SweepTabSeparated(export_->Points())));
        // Section 1 is the second line, the first row below the heading. It shows the decimal
        // comma in the copied text: bias -5, then 3,545621041711673e-14.
        QVERIFY2(text.section('\n', 1, 1).startsWith("-5\t3,545621041711673e-14\t"),
                 qPrintable(text.section('\n', 1, 1)));
    }

    void aFolderThatCannotBeWrittenGivesOneErrorBoxAndNoFile() {
        RunSample();
        // Root may write into any folder whatever its mode; /proc takes no files from anyone.
        QString folder = "/proc";
        if (::geteuid() != 0) {
            folder = folder_.filePath("read-only");
            QVERIFY(QDir().mkdir(folder));
            // Reading and entering stay allowed, so the folder can still be listed at the end of
            // the test; creating a file in it cannot succeed.
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        }
        const QString path = folder + "/schottky-cv-run.csv";
        AnswerDataDialogWith(path);
        std::unique_ptr<QMenu> menu(export_->ListingMenu());
        Entry(*menu, "データを保存…")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(errors_.size(), 1, kWaitMs);
        // Checked up to the colon alone; what follows it is left open.
        QVERIFY2(errors_[0].startsWith("'" + path + "' に保存できません: "),
                 qPrintable(errors_[0]));
        QVERIFY(!QFile::exists(path));
        // The pattern and the Hidden flag also catch a partly written file left under a longer or
        // a dotted name.
        QCOMPARE(QDir(folder).entryList({"*schottky-cv*"}, QDir::Files | QDir::Hidden).size(), 0);
    }

    void aRightClickOpensTheMenuAndARightDragScrollsWithoutOne() {
        RunSample();
        QCustomPlot& plot = form_->Chart1->Plot();
        QSignalSpy requests(form_->Chart1, &scv::TChart::ContextMenuRequested);
        const QPoint centre = plot.rect().center();
        const QCPRange before = plot.xAxis->range();

        // A press, a move of 60 pixels and a release form a drag: the spy must stay at 0. Pulling
        // the plot to the right brings lower x values into view, so the range's lower end has to
        // fall.
        QTest::mousePress(&plot, Qt::RightButton, {}, centre);
        QTest::mouseMove(&plot, centre + QPoint(60, 0));
        QTest::mouseRelease(&plot, Qt::RightButton, {}, centre + QPoint(60, 0));
        QCOMPARE(requests.size(), 0);
        QVERIFY(QApplication::activePopupWidget() == nullptr);
        QVERIFY2(plot.xAxis->range().lower < before.lower, "the right drag did not scroll");

        QTest::mouseClick(&plot, Qt::RightButton, {}, centre);
        QCOMPARE(requests.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMenu*>(QApplication::activePopupWidget()), 10000);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QCOMPARE(EntryTexts(*menu).value(0), QString("画像を保存…"));
    }

private:
    // Hands the next modal dialog to `answer` once it is up (trying every 50 ms); a dialog
    // still up after 20 s is rejected, so that a test that does not find it fails, not hangs.
    void AnswerTheModalDialog(std::function<bool(QWidget*)> answer) {
        // The timer is the context object of both connections, so deleting it also cancels the 20
        // s limit. deleteLater() is used because the deletion is asked for from within the timer's
        // own signal.
        auto* poll = new QTimer(this);
        poll->setInterval(50);
        connect(poll, &QTimer::timeout, poll, [poll, answer] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal != nullptr && answer(modal)) {
                poll->deleteLater();
            }
        });
        QTimer::singleShot(20000, poll, [poll] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                dialog->reject();
            }
            poll->deleteLater();
        });
        poll->start();
    }

    void RunSample() { RunSampleWithMark('.'); }
    // The caller sets scv::DecimalMark itself before this. N1 fills in 0.6 with a point, so for
    // another mark the field is written again, as "0,6" for a comma. A failed check in here
    // returns from the helper and not from the test.
    void RunSampleWithMark(char mark) {
        form_->N1->trigger();
        if (mark != '.') {
            form_->Edit3->setText(QString("0") + QChar(mark) + "6");
        }
        form_->Button1->click();
        QVERIFY(errors_.isEmpty());
        QCOMPARE(form_->Series1->Count(), 51);
    }
    // Answers at once, within the call that asks for a target. It ignores the suggested name and
    // stays in place until it is replaced or cleanup() takes it out.
    void AnswerImageDialogWith(const QString& path, double scale) {
        scv::InstallImageTargetChooser(
            [path, scale](QWidget&, const QString&, scv::TImageTargetChosen chosen) {
                chosen(scv::ResolveImageTarget(path, scv::kPngFilter, scale));
            });
    }
    void AnswerDataDialogWith(const QString& path) {
        scv::InstallDataTargetChooser(
            [path](QWidget&, const QString&, scv::TDataTargetChosen chosen) {
                chosen(scv::ResolveDataTarget(path, scv::kCsvFilter));
            });
    }
    // Chooses a filter as the user does, through the dialog's own list of them.
    static void ChooseFilter(QFileDialog& dialog, const QString& filter) {
        // The list is found by its object name in Qt's own file dialog; a dialog of the platform
        // has no such child.
        auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
        QVERIFY(types != nullptr);
        types->setCurrentIndex(types->findText(filter));
        // setCurrentIndex() does not emit the activated signals, which stand for a choice made by
        // the user, so both are sent by hand, one with the index and one with the text.
        emit types->activated(types->currentIndex());  // as a click in the list does
        emit types->textActivated(filter);
    }
    static void TypeName(QFileDialog& dialog, const QString& name) {
        auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(edit != nullptr);
        edit->setText(name);
    }

    FormFixture form_;
    scv::TResultExport* export_ = nullptr;
    QStringList errors_;
    scv::TMathErrorPresenter previousMath_;
    // One folder for the whole class, deleted with it. Files stay there from test to test, so a
    // test that waits for a file to appear needs a name not used before or has to remove the old
    // file first.
    QTemporaryDir folder_;
};

SCV_QTEST_MAIN(ResultExportTest)
#include "result_export_test.moc"
