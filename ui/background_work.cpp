// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/background_work.h"

#include <QProgressDialog>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

#include "model/fpu_environment.h"
#include "ui/guard.h"

namespace scv {
namespace {

// Runs work on a shared thread pool and calls the delivery it returns back on the object's own
// thread, under the guard. Start drops the run before it, and progress_ is set from Start until
// Reset, so it also tells whether a run is under way. One timer opens the progress dialog after a
// delay, the other then moves its bar. Cancelling only flags the progress and forgets the watcher:
// the worker may run on, but its result is dropped.
constexpr int kPollMs = 50;
constexpr int kProgressSteps = 1000;

// The work itself, on a worker thread, in the program's arithmetic setting. An exception it
// throws travels back as a delivery that throws it again on the GUI thread.
TDelivery RunWork(const TWork& work, const std::shared_ptr<TWorkProgress>& progress) {
    // The floating-point environment belongs to each thread, so a pool thread sets its own before
    // calculating.
    EstablishFpuEnvironment();
    try {
        return work(*progress);
    } catch (...) {
        return [error = std::current_exception()] { std::rethrow_exception(error); };
    }
}

}  // namespace

QThreadPool& BackgroundWorkPool() {
    // Never destroyed: its destructor would wait for a read that may never return.
    static QThreadPool* const pool = [] {
        auto* threads = new QThreadPool;
        threads->setObjectName("BackgroundWork");
        threads->setMaxThreadCount(kBackgroundThreads);
        return threads;
    }();
    return *pool;
}

TBackgroundWork::TBackgroundWork(QWidget& owner, QString progressText)
    : QObject(&owner),
      owner_(owner),
      defaultText_(std::move(progressText)),
      showTimer_(new QTimer(this)),
      pollTimer_(new QTimer(this)) {
    showTimer_->setSingleShot(true);
    showTimer_->setInterval(kProgressAfterMs);
    connect(showTimer_, &QTimer::timeout, this, [this] { ShowProgress(); });
    pollTimer_->setInterval(kPollMs);
    connect(pollTimer_, &QTimer::timeout, this, [this] {
        if (dialog_ != nullptr && progress_ != nullptr) {
            // A fraction of 1 gives 999 of 1000, so the bar stays short of its end.
            dialog_->setValue(static_cast<int>(progress_->Fraction() * (kProgressSteps - 1)));
        }
    });
}

TBackgroundWork::~TBackgroundWork() {
    // A worker still running keeps its own share of the progress; its result goes nowhere.
    Cancel();
}

void TBackgroundWork::Start(TWork work, const QString& progressText) {
    Cancel();
    progressText_ = progressText.isEmpty() ? defaultText_ : progressText;
    progress_ = std::make_shared<TWorkProgress>();
    watcher_ = new QFutureWatcher<TDelivery>(this);
    // Connected before the future is set, so that work finishing at once is still heard.
    connect(watcher_, &QFutureWatcher<TDelivery>::finished, this, [this, watcher = watcher_] {
        // After a Cancel or a new Start, watcher_ no longer equals the captured one, and the old
        // run delivers nothing.
        if (watcher == watcher_) {
            Deliver();
        }
        watcher->deleteLater();
    });
    watcher_->setFuture(QtConcurrent::run(
        &BackgroundWorkPool(),
        [work = std::move(work), progress = progress_] { return RunWork(work, progress); }));
    showTimer_->start();
}

void TBackgroundWork::Cancel() {
    if (progress_ != nullptr) {
        progress_->Cancel();
    }
    // Read before Reset clears progress_; a Cancel while idle emits nothing.
    const bool wasBusy = progress_ != nullptr;
    Reset();
    if (wasBusy) {
        emit Finished();
    }
}

void TBackgroundWork::Reset() {
    progress_.reset();
    watcher_ = nullptr;  // its result, when it comes, is dropped; it deletes itself then
    showTimer_->stop();
    pollTimer_->stop();
    if (dialog_ != nullptr) {
        dialog_->hide();
        // Deleted later, since Reset can run inside the dialog's own canceled signal.
        dialog_->deleteLater();
        dialog_ = nullptr;
    }
}

void TBackgroundWork::Deliver() {
    // Result and cancel flag are taken before Reset clears both pointers.
    const TDelivery delivery = watcher_->result();
    const bool cancelled = progress_ == nullptr || progress_->Cancelled();
    Reset();
    if (!cancelled && delivery) {
        // The old run is already cleared, so a delivery may call Start without its new run being
        // wiped here.
        Guarded(delivery);
    }
    emit Finished();
}

void TBackgroundWork::ShowProgress() {
    if (progress_ == nullptr) {
        return;
    }
    auto* dialog =
        new QProgressDialog(progressText_, QStringLiteral("中止"), 0, kProgressSteps, &owner_);
    dialog->setObjectName("ProgressDialog");
    dialog->setWindowTitle(progressText_);
    dialog->setWindowModality(Qt::NonModal);
    // showTimer_ has done the waiting already.
    dialog->setMinimumDuration(0);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    connect(dialog, &QProgressDialog::canceled, this, [this] { Cancel(); });
    dialog_ = dialog;
    dialog->setValue(static_cast<int>(progress_->Fraction() * (kProgressSteps - 1)));
    dialog->show();
    pollTimer_->start();
}

}  // namespace scv
