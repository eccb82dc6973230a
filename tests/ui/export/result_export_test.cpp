// What leaves the window: the context menus of the charts and the listing, the files they
// write and what they put on the clipboard, read back.
#include <qcustomplot.h>
#include <unistd.h>

#include <QClipboard>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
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
#include "ui/fast_line_series.h"
#include "ui/report_exception.h"
#include "ui/export/result_export.h"
#include "ui/export/save_dialogs.h"

namespace {

QStringList EntryTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        if (!action->isSeparator()) {
            texts << action->text();
        }
    }
    return texts;
}

QAction* Entry(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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
    QStringList strokes{"none"};  // the stroke in force at each open element
    int longest = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            strokes.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        const auto attributes = reader.attributes();
        const QString own = attributes.value("stroke").toString().toLower();
        strokes << (own.isEmpty() ? strokes.last() : own);
        if (strokes.last() != "#ff0000") {
            continue;
        }
        const QString points = attributes.hasAttribute("points")
                                   ? attributes.value("points").toString()
                                   : attributes.value("d").toString();
        longest = std::max(longest, static_cast<int>(points.count(',')));
    }
    error = reader.hasError() ? reader.errorString() : QString();
    return longest;
}

// What schottky-cv-sweep --csv prints for the four inputs.
QByteArray CommandLineCsv(const QStringList& inputs) {
    QProcess sweep;
    sweep.start(SCV_SWEEP_PROGRAM, QStringList{"--csv"} + inputs);
    if (!sweep.waitForFinished(30000)) {
        return "schottky-cv-sweep did not finish within 30 s";
    }
    return sweep.readAllStandardOutput();
}

}  // namespace

class ResultExportTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(form_.Open());
        export_ = &scv::InstallResultExport(*form_);
        errors_.clear();
        scv::InstallErrorBoxPresenter(
            [this](const std::string& text, const std::string&) { errors_ << text.c_str(); });
        previousMath_ =
            scv::InstallMathErrorPresenter([](const std::string&, const std::string&) {});
        QVERIFY(folder_.isValid());
    }
    void cleanup() {
        scv::InstallErrorBoxPresenter({});
        scv::InstallMathErrorPresenter(previousMath_);
        scv::InstallImageTargetChooser({});
        scv::InstallDataTargetChooser({});
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        form_.Close();
    }

    void chartMenusOfferImagesAlwaysAndDataOnlyWithPoints() {
        for (scv::TChart* chart : {form_->Chart1, form_->Chart2}) {
            std::unique_ptr<QMenu> menu(export_->ChartMenu(*chart));
            QCOMPARE(EntryTexts(*menu), QStringList({"画像を保存…", "画像をコピー", "データを保存…",
                                                     "データをコピー"}));
            QVERIFY(Entry(*menu, "画像を保存…")->isEnabled());
            QVERIFY(!Entry(*menu, "データを保存…")->isEnabled());
            QVERIFY(!Entry(*menu, "データをコピー")->isEnabled());
        }
        RunSample();
        std::unique_ptr<QMenu> menu(export_->ChartMenu(*form_->Chart2));
        QVERIFY(Entry(*menu, "データを保存…")->isEnabled());
        QVERIFY(Entry(*menu, "データをコピー")->isEnabled());
    }

    void listingMenuKeepsItsStandardEntriesAndAddsTheData() {
        RunSample();
        std::unique_ptr<QMenu> menu(export_->ListingMenu());
        const QStringList texts = EntryTexts(*menu);
        QVERIFY2(texts.size() > 4, qPrintable(texts.join(" | ")));  // copy, select all, ...
        QCOMPARE(texts.mid(texts.size() - 2), QStringList({"データを保存…", "データをコピー"}));
        QVERIFY(Entry(*menu, "データを保存…")->isEnabled());
    }

    void savedDataIsByteForByteWhatTheCommandLineToolPrints_data() {
        QTest::addColumn<QString>("diffusionPotential");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("errors");
        QTest::newRow("sample run") << "0.6" << 51 << 0;
        QTest::newRow("negative radicands give nan rows") << "-1" << 51 << 0;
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
        AnswerDataDialogWith(path);
        std::unique_ptr<QMenu> menu(export_->ChartMenu(*form_->Chart1));
        Entry(*menu, "データを保存…")->trigger();
        const QByteArray saved = ReadFile(path);
        QCOMPARE(saved, CommandLineCsv({"1e15", "10", diffusionPotential, "1e-6"}));
        QCOMPARE(saved.count('\n'), 1 + rows);
    }

    void imagesAreSavedInTheFormatTheirNameAsks() {
        RunSample();
        scv::TChart& chart = *form_->Chart1;
        const QSize onScreen = chart.Plot().size();

        AnswerImageDialogWith(folder_.filePath("chart.png"), 2);
        std::unique_ptr<QMenu> menu(export_->ChartMenu(chart));
        Entry(*menu, "画像を保存…")->trigger();
        const QImage png = QImage::fromData(ReadFile(folder_.filePath("chart.png")), "PNG");
        QCOMPARE(png.size(), onScreen * 2);
        QVERIFY2(RedPixels(png) > 200, "the PNG shows no red curve");

        AnswerImageDialogWith(folder_.filePath("chart.svg"), 2);
        export_->SaveImage(chart);
        QString xmlError;
        const int curvePoints = LongestRedCurve(ReadFile(folder_.filePath("chart.svg")), xmlError);
        QVERIFY2(xmlError.isEmpty(), qPrintable(xmlError));
        QVERIFY2(curvePoints >= 40, qPrintable(QString("red curve of %1 points").arg(curvePoints)));

        AnswerImageDialogWith(folder_.filePath("chart.pdf"), 2);
        export_->SaveImage(chart);
        QVERIFY(ReadFile(folder_.filePath("chart.pdf")).startsWith("%PDF"));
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
        QTest::newRow("suffix wins") << "/t/a.SVG" << scv::kPngFilter << "/t/a.SVG" << svg;
        QTest::newRow("pdf suffix") << "/t/a.pdf" << scv::kSvgFilter << "/t/a.pdf" << pdf;
        QTest::newRow("svg filter") << "/t/a" << scv::kSvgFilter << "/t/a.svg" << svg;
        QTest::newRow("pdf filter") << "/t/a" << scv::kPdfFilter << "/t/a.pdf" << pdf;
        QTest::newRow("png filter") << "/t/a.v2" << scv::kPngFilter << "/t/a.v2.png" << png;
    }
    void aNameWithoutAKnownSuffixTakesTheChosenFiltersFormat() {
        QFETCH(QString, chosen);
        QFETCH(QString, filter);
        QFETCH(QString, path);
        QFETCH(int, format);
        const scv::TImageTarget target = scv::ResolveImageTarget(chosen, filter, 3);
        QCOMPARE(target.path, path);
        QCOMPARE(static_cast<int>(target.format), format);
        QCOMPARE(target.scale, 3.0);
        QCOMPARE(scv::ResolveDataTarget("/t/run"), QString("/t/run.csv"));
        QCOMPARE(scv::ResolveDataTarget("/t/run.txt"), QString("/t/run.txt"));
    }

    void theImageDialogOffersTheFormatsAndAScaleAndRemembersItsFolder() {
        std::optional<scv::TImageTarget> target;
        QStringList filters;
        double defaultScale = 0;
        bool answered = false;
        AnswerTheModalDialog([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            auto* scale = modal->findChild<QDoubleSpinBox*>("ImageScale");
            if (dialog == nullptr || scale == nullptr) {
                return false;
            }
            filters = dialog->nameFilters();
            defaultScale = scale->value();
            scale->setValue(3);
            dialog->setDirectory(folder_.path());
            dialog->selectNameFilter(scv::kSvgFilter);
            if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) {
                name->setText("chart");  // typed without a suffix
            }
            static_cast<QDialog*>(dialog)->accept();
            answered = true;
            return true;
        });
        target = scv::ChooseImageTarget(*form_, "schottky-cv-C-V.png");
        QVERIFY2(answered, "no save dialog with a scale field appeared");
        QCOMPARE(filters, QStringList({scv::kPngFilter, scv::kSvgFilter, scv::kPdfFilter}));
        QCOMPARE(defaultScale, 2.0);  // twice the on-screen size
        QVERIFY(target.has_value());
        QCOMPARE(target->path, folder_.filePath("chart.svg"));
        QCOMPARE(static_cast<int>(target->format), static_cast<int>(scv::TImageFormat::Svg));
        QCOMPARE(target->scale, 3.0);

        QString startFolder;
        AnswerTheModalDialog([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog == nullptr) {
                return false;
            }
            startFolder = dialog->directory().absolutePath();
            dialog->reject();
            return true;
        });
        QVERIFY(!scv::ChooseDataTarget(*form_, "schottky-cv.csv").has_value());  // cancelled
        QCOMPARE(startFolder, QDir(folder_.path()).absolutePath());
    }

    void theClipboardTakesTheImageAndTheTabSeparatedText() {
        scv::DecimalMark = ',';
        RunSampleWithMark(',');
        std::unique_ptr<QMenu> menu(export_->ChartMenu(*form_->Chart2));
        Entry(*menu, "画像をコピー")->trigger();
        const QImage copied = QGuiApplication::clipboard()->image();
        QCOMPARE(copied.size(), form_->Chart2->Plot().size() * 2);
        QVERIFY(RedPixels(copied) > 200);

        Entry(*menu, "データをコピー")->trigger();
        const QString text = QGuiApplication::clipboard()->text();
        QCOMPARE(text, QString::fromStdString(scv::SweepTabSeparated(export_->Points())));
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
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        }
        const QString path = folder + "/schottky-cv-run.csv";
        AnswerDataDialogWith(path);
        std::unique_ptr<QMenu> menu(export_->ListingMenu());
        Entry(*menu, "データを保存…")->trigger();
        QCOMPARE(errors_.size(), 1);
        QVERIFY2(errors_[0].startsWith("'" + path + "' に保存できません: "),
                 qPrintable(errors_[0]));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(QDir(folder).entryList({"*schottky-cv*"}, QDir::Files | QDir::Hidden).size(), 0);
    }

    void aRightClickOpensTheMenuAndARightDragScrollsWithoutOne() {
        RunSample();
        QCustomPlot& plot = form_->Chart1->Plot();
        QSignalSpy requests(form_->Chart1, &scv::TChart::ContextMenuRequested);
        const QPoint centre = plot.rect().center();
        const QCPRange before = plot.xAxis->range();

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
    void RunSampleWithMark(char mark) {
        form_->N1->trigger();
        if (mark != '.') {
            form_->Edit3->setText(QString("0") + QChar(mark) + "6");
        }
        form_->Button1->click();
        QVERIFY(errors_.isEmpty());
        QCOMPARE(form_->Series1->Count(), 51);
    }
    void AnswerImageDialogWith(const QString& path, double scale) {
        scv::InstallImageTargetChooser([path, scale](QWidget&, const QString&) {
            return std::optional(scv::ResolveImageTarget(path, scv::kPngFilter, scale));
        });
    }
    void AnswerDataDialogWith(const QString& path) {
        scv::InstallDataTargetChooser(
            [path](QWidget&, const QString&) { return std::optional<QString>(path); });
    }

    FormFixture form_;
    scv::TResultExport* export_ = nullptr;
    QStringList errors_;
    scv::TMathErrorPresenter previousMath_;
    QTemporaryDir folder_;
};

SCV_QTEST_MAIN(ResultExportTest)
#include "result_export_test.moc"
