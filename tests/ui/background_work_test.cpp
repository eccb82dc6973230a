// SPDX-License-Identifier: GPL-3.0-or-later
// Work off the GUI thread that does not come back (a read held up by a slow disk, or abandoned
// by 中止 and still in its read) holds up neither the window's painting nor the next work.
#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>
#include <QWidget>

#include <atomic>
#include <thread>

#include "tests/support/qt_test_main.h"
#include "ui/background_work.h"

namespace {

constexpr int kWaitMs = 20000;  // a bound for what takes milliseconds on a quiet machine

// A fill as a repaint of a large window makes: Qt splits it over its global thread pool and
// waits for the parts.
void PaintLargeFill() {
    QImage image(1000, 1000, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(10, 20, 30, 128));
}

}  // namespace

class BackgroundWorkTest : public QObject {
    Q_OBJECT

private slots:
    // As on a single core, where Qt's global pool has one thread.
    void init() {
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        owner_ = std::make_unique<QWidget>();
        work_ = std::make_unique<scv::TBackgroundWork>(*owner_, "測定データを読み込んでいます…");
        started_ = std::make_unique<QSemaphore>();
        hold_ = std::make_unique<QSemaphore>();
    }
    // Held work is let go and has ended before what it holds on to goes.
    void cleanup() {
        hold_->release(kHeld);
        QVERIFY(scv::BackgroundWorkPool().waitForDone(kWaitMs));
        QVERIFY(QThreadPool::globalInstance()->waitForDone(kWaitMs));
        work_.reset();
        owner_.reset();
        QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
    }

    // Work that took the global pool's thread would leave a repaint waiting for as long as the
    // read. A watchdog lets the work go after a bound, so that a paint that waits for it ends
    // too, and says so.
    void heldWorkLeavesPaintingAlone() {
        StartHeldWork();
        QVERIFY(started_->tryAcquire(1, kWaitMs));
        QSemaphore painted;
        std::atomic<bool> paintWaited{false};
        std::thread watchdog([&] {
            if (!painted.tryAcquire(1, 10000)) {
                paintWaited = true;
                hold_->release();
            }
        });
        PaintLargeFill();
        painted.release();
        watchdog.join();
        QVERIFY2(!paintWaited, "a repaint waited for work off the GUI thread");
    }

    // 中止 abandons work that may not come back for long; the next file's read runs at once
    // beside it, not after it. A watchdog lets the abandoned work go after a bound, so that work
    // queued behind it ends too, and says so.
    void abandonedWorkLeavesTheNextWorkAlone() {
        StartHeldWork();
        QVERIFY(started_->tryAcquire(1, kWaitMs));
        work_->Cancel();
        QSemaphore delivered;
        std::atomic<bool> nextWaited{false};
        std::thread watchdog([&] {
            if (!delivered.tryAcquire(1, 10000)) {
                nextWaited = true;
                hold_->release();
            }
        });
        bool done = false;
        work_->Start([&](scv::TWorkProgress&) -> scv::TDelivery {
            return [&] {
                done = true;
                delivered.release();
            };
        });
        QTRY_VERIFY_WITH_TIMEOUT(done, kWaitMs);
        watchdog.join();
        QVERIFY2(!nextWaited, "the next work waited for work abandoned before it");
    }

private:
    static constexpr int kHeld = 2;  // more than the pieces of held work any test starts

    // Work that runs until hold_ is released, having said on started_ that it runs.
    void StartHeldWork() {
        work_->Start(
            [started = started_.get(), hold = hold_.get()](scv::TWorkProgress&) -> scv::TDelivery {
                started->release();
                hold->acquire();
                return {};
            });
    }

    std::unique_ptr<QWidget> owner_;
    std::unique_ptr<scv::TBackgroundWork> work_;
    std::unique_ptr<QSemaphore> started_;
    std::unique_ptr<QSemaphore> hold_;
};

SCV_QTEST_MAIN(BackgroundWorkTest)
#include "background_work_test.moc"
