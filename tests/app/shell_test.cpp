// SPDX-License-Identifier: GPL-3.0-or-later
// The shell: error box, math-error box, guard, title, locale reload, automation requests.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/application_icon.h"
#include "app/command_line_files.h"
#include "app/test_automation.h"
#include "app/window_placement.h"
#include "model/exceptions.h"
#include "model/math_error.h"
#include "model/numeric_settings.h"
#include "tests/support/qt_test_main.h"
#include "ui/Unit1.h"
#include "ui/chart.h"
#include "ui/guard.h"
#include "ui/report_exception.h"

namespace {

// Exercises the program's shell: how exceptions reach the user, which arguments count as files,
// the reload of number marks, the icon, the loading of the automation library and the placing of
// the window. Before each test init() installs a presenter that records message boxes in shown_
// instead of opening them, so most error tests report something and then read that list. The tests
// of real boxes arm a timer first, because an open box holds the caller until it is closed. The
// library tests build files and folders with chosen permissions in a temporary folder.
struct Shown {
    std::string text;
    std::string caption;
};

// What the real box showed, read while it is up; then OK is pressed.
struct BoxSeen {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::WindowModality modality = Qt::NonModal;
    bool seen = false;
};

// Call this before the code that opens the box: that code blocks, and the timer fires inside the
// box's own event loop. `seen` is held by reference and must live until then. When no message box
// is active after 50 ms, `seen.seen` stays false and the caller's check fails.
void ReadAndCloseTheModalBox(BoxSeen& seen) {
    QTimer::singleShot(50, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        // Everything is copied before the click, which closes the box and lets the blocked caller
        // go on.
        seen = {box->text(),           box->windowTitle(),
                box->icon(),           box->standardButtons(),
                box->windowModality(), true};
        box->button(QMessageBox::Ok)->click();
    });
}

// An object whose event processing throws, as a faulty handler would.
class Thrower : public QObject {
public:
    // Only QEvent::User throws; other events take the normal way, so the object can be created and
    // destroyed without trouble.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) {
            throw scv::EOverflow();
        }
        return QObject::event(event);
    }
};

using ProbeCount = std::uint32_t (*)();

}  // namespace

class ShellTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        shown_.clear();
        scv::InstallErrorBoxPresenter([this](const std::string& text, const std::string& caption) {
            shown_.push_back({text, caption});
        });
    }
    // An empty presenter brings back the real box, which realErrorBoxAppearsWithItsTextsAndCloses
    // relies on too.
    void cleanup() { scv::InstallErrorBoxPresenter({}); }

    // `schottky-cv FILE…`: the files are the arguments after the program's name, past the
    // options Qt left; "--" makes the rest files, even one beginning with "-".
    void theFilesOfTheCommandLineAreItsArguments() {
        const struct {
            QStringList arguments;
            QStringList files;
        } cases[] = {
            {{"schottky-cv"}, {}},
            {{"schottky-cv", "a.csv", "b c.txt"}, {"a.csv", "b c.txt"}},
            {{"schottky-cv", "--unknown", "a.csv"}, {"a.csv"}},
            {{"schottky-cv", "--", "-odd.csv", "--"}, {"-odd.csv", "--"}},
        };
        // In the last case the first "--" is dropped as the marker, while the second one comes
        // after it and is therefore a file like "-odd.csv".
        for (const auto& c : cases) {
            QCOMPARE(scv::FilesOfArguments(c.arguments), c.files);
        }
    }

    void titleComesFromTheProgramFile() {
        // The name of the test's own executable; the captions and titles expected in the tests
        // below are this same text.
        QCOMPARE(QCoreApplication::applicationName(), QString("shell_test"));
        QVERIFY(!QApplication::windowIcon().isNull());
    }

    void errorBoxShowsTheMessageWithItsFullStopRuleAndTheTitle() {
        // Six reports with one rule for the text: a full stop is added unless the message already
        // ends in one or is empty. An exception from the standard library gets the same treatment
        // as the program's own, and EAbort shows nothing, which leaves five.
        scv::ReportException(scv::EZeroDivide());
        scv::ReportException(scv::EConvertError("'' は浮動小数点数ではありません"));
        scv::ReportException(scv::Exception("Ends with a stop."));
        scv::ReportException(scv::Exception(""));
        scv::ReportException(std::runtime_error("plain C++ error"));
        scv::ReportException(scv::EAbort());
        QCOMPARE(shown_.size(), std::size_t{5});  // nothing for EAbort
        QCOMPARE(shown_[0].text, std::string("0 による浮動小数点数除算."));
        QCOMPARE(shown_[0].caption, std::string("shell_test"));
        QCOMPARE(shown_[1].text, std::string("'' は浮動小数点数ではありません."));
        QCOMPARE(shown_[2].text, std::string("Ends with a stop."));
        QCOMPARE(shown_[3].text, std::string(""));
        QCOMPARE(shown_[4].text, std::string("plain C++ error."));
    }

    void guardReportsAndContinues() {
        int after = 0;
        scv::Guarded([] { throw scv::EInvalidOp(); });
        scv::Guarded([] { throw scv::EAbort(); });
        // A thrown value that is no exception object must not escape from Guarded either.
        scv::Guarded([] { throw 42; });
        scv::Guarded([&] { ++after; });
        QCOMPARE(after, 1);
        // Three calls threw, but EAbort is silent, so the two messages belong to EInvalidOp and
        // the int.
        QCOMPARE(shown_.size(), std::size_t{2});
        QCOMPARE(shown_[0].text, std::string("不正な浮動小数点数演算命令."));
    }

    void anExceptionFromEventProcessingIsReportedByTheApplication() {
        Thrower thrower;
        QEvent event(QEvent::User);
        // sendEvent delivers through the application's notify() and returns only afterwards, so
        // the message is already recorded on the next line. An exception that got past the
        // application would end this test instead.
        QCoreApplication::sendEvent(&thrower, &event);
        QCOMPARE(shown_.size(), std::size_t{1});
        QCOMPARE(shown_[0].text, std::string("浮動小数点数のオーバーフロー."));
    }

    void realErrorBoxAppearsWithItsTextsAndCloses() {
        // Removes the recorder set by init(); with it in place no box would open and the timer
        // would find nothing.
        scv::InstallErrorBoxPresenter({});
        BoxSeen seen;
        ReadAndCloseTheModalBox(seen);
        scv::ReportException(scv::EZeroDivide());
        QVERIFY(seen.seen);
        QCOMPARE(seen.text, QString("0 による浮動小数点数除算."));
        QCOMPARE(seen.title, QString("shell_test"));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(seen.modality, Qt::ApplicationModal);
    }

    void realMathErrorBoxAppearsAndTheSquareRootGoesOn() {
        // The recorder from init() is still installed here, yet a real box is expected: the math
        // error does not go through that presenter.
        BoxSeen seen;
        ReadAndCloseTheModalBox(seen);
        const long double result = scv::sqrt(-1.0);
        QVERIFY(seen.seen);
        QCOMPARE(seen.text, QString("sqrt: DOMAIN error"));
        QCOMPARE(seen.title, QString("shell_test"));  // the file name, extension and all
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(seen.modality, Qt::ApplicationModal);
        // The call returns after OK with NaN as its result instead of throwing.
        QVERIFY(std::isnan(result));
    }

    void regionalSettingsChangeReloadsTheNumberMarks() {
        const QByteArray saved = qgetenv("LC_ALL");
        qputenv("LC_ALL", "C");
        // Both marks start as the opposite of what the "C" locale has, so the comparisons below
        // hold only if the event really made the program read the locale again.
        scv::DecimalMark = ',';
        scv::ThousandsMark = '.';
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(qApp, &change);
        QCOMPARE(scv::DecimalMark, '.');
        QCOMPARE(scv::ThousandsMark, ',');
        qputenv("LC_ALL", saved);
    }

    void iconShowsARedCurve() {
        const QImage icon = scv::DrawApplicationIcon(32);
        QCOMPARE(icon.size(), QSize(32, 32));
        int red = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QRgb p = icon.pixel(x, y);
                // A pixel counts as red when it is strong in red, weak in green and nearly opaque;
                // blue is not looked at. The limits leave room for the smoothed edges of the
                // curve.
                red += (qRed(p) > 180 && qGreen(p) < 80 && qAlpha(p) > 200) ? 1 : 0;
            }
        }
        QVERIFY(red > 20);
        // The corner must be fully transparent, so the drawing has no square background.
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
        // The window carries the files drawn at build time, and they are this drawing.
        for (const int size : scv::kIconSizes) {
            const QImage carried = QApplication::windowIcon().pixmap(QSize(size, size)).toImage();
            // Images in different formats compare as unequal even when they look the same, so both
            // sides are brought to ARGB32 first.
            QCOMPARE(carried.convertToFormat(QImage::Format_ARGB32),
                     scv::DrawApplicationIcon(size).convertToFormat(QImage::Format_ARGB32));
        }
        QCOMPARE(QGuiApplication::desktopFileName(), scv::kApplicationId);
    }

    void automationRequestsReachOnlyATrustedLibraryInTheProgramFolder() {
        const std::string folder = SCV_PROBE_FOLDER;
        scv::TestAutomationResponder responder(folder);
        const std::uint8_t request[20] = {'h', 'e', 'l', 'l', 'o'};
        QVERIFY(responder.Handle(request));
        QVERIFY(responder.Handle(request));

        // Loaded through the descriptor it was checked on; found again by its file.
        const std::string library = folder + "/vcltest3.dll";
        // RTLD_NOLOAD gives a handle only for a library that is already loaded. Null therefore
        // means that the responder did not load it, and the counters read below are those of the
        // responder's copy, not of a fresh one.
        void* probe = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
        QVERIFY(probe != nullptr);
        const auto calls = reinterpret_cast<ProbeCount>(dlsym(probe, "ProbeCalls"));
        const auto size = reinterpret_cast<ProbeCount>(dlsym(probe, "ProbeLastSize"));
        QCOMPARE(calls(), 2u);  // loaded once, called per request
        // The whole array is handed over, zero bytes included, not just the five letters.
        QCOMPARE(size(), 20u);
        // Gives back only the reference taken by the dlopen above.
        dlclose(probe);

        scv::TestAutomationResponder nowhere(QDir::tempPath().toStdString() + "/no-such-folder");
        QVERIFY(!nowhere.Handle(request));
    }

    void onlyARegularFileOwnedByUsInAGuardedFolderIsTrusted() {
        QTemporaryDir dir;
        const std::string base = dir.path().toStdString();
        const std::string good = base + "/good.so";
        QVERIFY(
            QFile::copy(QString(SCV_PROBE_FOLDER) + "/vcltest3.dll", QString::fromStdString(good)));
        // Sets the accepted mode explicitly: everyone may read and run the file, only the owner
        // may write. The cases below each differ from this file or its folder in one point.
        chmod(good.c_str(), 0755);
        // chmod comes after the copy because it sets the exact bits, which the umask does not
        // reduce.
        const auto copyWithMode = [&](const char* name, mode_t mode) {
            const std::string path = base + "/" + name;
            QFile::copy(QString::fromStdString(good), QString::fromStdString(path));
            chmod(path.c_str(), mode);
        };
        // 0775 adds writing for the group and 0757 writing for all others; either one alone must
        // be enough for a refusal.
        copyWithMode("group.so", 0775);
        copyWithMode("other.so", 0757);
        // The target is the accepted file itself, so a refusal can only come from the link.
        QVERIFY(symlink(good.c_str(), (base + "/link.so").c_str()) == 0);
        // A folder can be opened for reading like a file, so a successful open alone does not show
        // that the name is a regular file.
        QDir().mkpath(QString::fromStdString(base + "/folder.so"));
        // A folder that others may write to: any file in it could be replaced at any time.
        const std::string openFolder = base + "/open";
        QDir().mkpath(QString::fromStdString(openFolder));
        QFile::copy(QString::fromStdString(good), QString::fromStdString(openFolder + "/good.so"));
        // The copy inside has the mode of good.so, so it is the folder's mode that decides this
        // case.
        chmod(openFolder.c_str(), 0777);

        const struct {
            std::string folder;
            const char* name;
            bool trusted;
        } cases[] = {
            {base, "good.so", true},
            {base, "group.so", false},
            {base, "other.so", false},
            {base, "link.so", false},
            {base, "folder.so", false},
            {base, "missing.so", false},
            {openFolder, "good.so", false},
            {"", "good.so", false},                               // the folder is unknown
            {dir.path().mid(1).toStdString(), "good.so", false},  // a relative folder
        };
        for (const auto& c : cases) {
            // A result of zero or more is an open descriptor that the caller must close; a
            // negative one means refused. The relative folder among the cases is the temporary
            // path without its leading "/".
            const int fd = scv::TestAutomationResponder::OpenTrustedLibrary(c.folder, c.name);
            if (fd >= 0) {
                close(fd);
            }
            QVERIFY2((fd >= 0) == c.trusted, (c.folder + "/" + c.name).c_str());
        }

        // The program's folder holding a library that others may change: nothing is loaded.
        const std::string unsafeFolder = base + "/unsafe";
        QDir().mkpath(QString::fromStdString(unsafeFolder));
        const std::string unsafe = unsafeFolder + "/vcltest3.dll";
        // The copy gets the name that the responder loads, so the refusal below comes from its
        // mode and not from a missing file.
        QFile::copy(QString::fromStdString(good), QString::fromStdString(unsafe));
        chmod(unsafe.c_str(), 0777);
        scv::TestAutomationResponder responder(unsafeFolder);
        const std::uint8_t request[20] = {};
        QVERIFY(!responder.Handle(request));
        // False from Handle could also follow a load that failed later; this shows that the
        // library never stayed in the process.
        QVERIFY(dlopen(unsafe.c_str(), RTLD_NOW | RTLD_NOLOAD) == nullptr);
        scv::TestAutomationResponder unknownFolder("");
        QVERIFY(!unknownFolder.Handle(request));
    }

    // Each row gives the wanted frame, the usable part of the screen, the frame expected from
    // PlaceWithin and whether the content has to scroll. A frame that fits is only moved; one that
    // is too large is cut to the available size in that direction, and then scrolling is on.
    void aWindowIsPlacedWhollyOnTheScreen_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("placed");
        QTest::addColumn<bool>("scroll");
        const QRect layout(170, 93, 717, 593);
        QTest::newRow("fits: stays") << layout << QRect(0, 0, 1920, 1080) << layout << false;
        QTest::newRow("fits exactly") << layout << layout << layout << false;
        // The frame moves just far enough: 800 - 717 = 83 and 600 - 593 = 7.
        QTest::newRow("too far right and down: moves")
            << layout << QRect(0, 0, 800, 600) << QRect(83, 7, 717, 593) << false;
        // The left edge goes from 10 to 64, where the available area begins; the top stays at 93,
        // since 93 + 593 = 686 is within 1024.
        QTest::newRow("beside a left panel: moves right")
            << QRect(10, 93, 717, 593) << QRect(64, 0, 1216, 1024) << QRect(64, 93, 717, 593)
            << false;
        // 717 exceeds 640 and 593 exceeds 512, so the window fills the whole area.
        QTest::newRow("scale 2 on 1280x1024: shrinks and scrolls")
            << layout << QRect(0, 0, 640, 512) << QRect(0, 0, 640, 512) << true;
        // Only the height is cut, from 593 to 500, and the top moves to 24. In width 170 + 717 =
        // 887 fits in 1024, so left edge and width stay. One direction that is too small is enough
        // for scrolling.
        QTest::newRow("only too tall: keeps its width")
            << layout << QRect(0, 24, 1024, 500) << QRect(170, 24, 717, 500) << true;
    }
    void aWindowIsPlacedWhollyOnTheScreen() {
        QFETCH(QRect, frame);
        QFETCH(QRect, available);
        QFETCH(QRect, placed);
        QFETCH(bool, scroll);
        const scv::TPlacement placement = scv::PlaceWithin(frame, available);
        QCOMPARE(placement.frame, placed);
        QCOMPARE(placement.scroll, scroll);
    }

    void theMainWindowShrinksOnASmallScreenAndItsControlsCanBeReached() {
        scv::TForm1 large;
        scv::ShowWithinScreen(large, QRect(0, 0, 1920, 1080), QMargins(0, 20, 0, 0));
        QCOMPARE(large.pos(), QPoint(170, 93));
        // The scroll area exists only when it is needed; on a large screen the form stays without
        // one.
        QVERIFY(large.findChild<QScrollArea*>("ClientScroller") == nullptr);

        scv::TForm1 small;
        scv::ShowWithinScreen(small, QRect(0, 0, 640, 512), QMargins(0, 20, 0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(&small));
        QCOMPARE(small.pos(), QPoint(0, 0));
        // The margins stand for the window's frame: the 20 at the top leave 512 - 20 = 492 for the
        // client area, while pos() counts the frame in and stays at the corner.
        QCOMPARE(small.size(), QSize(640, 492));
        auto* scroller = small.findChild<QScrollArea*>("ClientScroller");
        QVERIFY(scroller != nullptr);
        // The controls keep their places in the client area, which scrolls to the charts.
        QCOMPARE(small.Chart2->geometry(), QRect(312, 288, 385, 249));
        // The second chart ends at 312 + 385 = 697 and 288 + 249 = 537, so this minimum size holds
        // it whole. A smaller one would let the scroll area cut it off.
        QCOMPARE(scroller->widget()->minimumSize(), QSize(709, 547));
        // 697 lies beyond the width of 640 and 537 beyond the height of 492, so both bars have to
        // move to show the chart.
        scroller->ensureWidgetVisible(small.Chart2, 0, 0);
        QTRY_VERIFY_WITH_TIMEOUT(scroller->horizontalScrollBar()->value() > 0, 5000);
        QVERIFY(scroller->verticalScrollBar()->value() > 0);
    }

private:
    std::vector<Shown> shown_;
};

SCV_QTEST_MAIN_WITH_APPLICATION(scv::TApplication, ShellTest)
#include "shell_test.moc"
