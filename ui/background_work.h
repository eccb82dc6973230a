// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QThreadPool;
class QTimer;
class QWidget;

namespace scv {

// The threads background work runs on: a pool of its own, never Qt's global pool, for Qt's
// painting splits large fills over that one and waits for the parts. A read held up by a slow
// disk, or abandoned by 中止 and not yet back, would otherwise take its threads (as many as the
// machine gives the program processors, one on a single core) and freeze every repaint. Work
// abandoned and still running holds its thread; beyond kBackgroundThreads of them new work waits
// for one, with its progress and 中止 shown. The pool lives as long as the program: a read that
// never returns holds up its end only as long as TApplication waits.
inline constexpr int kBackgroundThreads = 8;
QThreadPool& BackgroundWorkPool();

// What a piece of background work may tell and be told while it runs: how far it has come,
// and whether it is still wanted. Shared between the GUI thread and the worker.
class TWorkProgress {
public:
    // From the worker: returns false once the work is no longer wanted.
    bool Report(double fraction) {
        fraction_.store(fraction, std::memory_order_relaxed);
        return !cancelled_.load(std::memory_order_relaxed);
    }
    bool Cancelled() const { return cancelled_.load(std::memory_order_relaxed); }
    double Fraction() const { return fraction_.load(std::memory_order_relaxed); }
    void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }

private:
    std::atomic<double> fraction_{0};
    std::atomic<bool> cancelled_{false};
};

// What the work hands back to the GUI thread: a closure that applies its result there.
using TDelivery = std::function<void()>;
using TWork = std::function<TDelivery(TWorkProgress& progress)>;

// Runs one piece of work at a time off the GUI thread (Qt Concurrent, on BackgroundWorkPool), so
// that reading a large file or fitting many sweeps never freezes the window. Its result arrives
// whole, on the GUI thread, under the guard: an exception of the work is reported there as any
// command's is. Starting new work abandons the work in flight, whose result is then dropped; so
// does 中止 in the progress dialog, which appears once work has run for kProgressAfterMs and goes
// at once when cancelled, leaving the window as it was. The dialog is not modal: nothing here
// re-enters the event loop.
class TBackgroundWork : public QObject {
    Q_OBJECT

public:
    static constexpr int kProgressAfterMs = 500;

    TBackgroundWork(QWidget& owner, QString progressText);
    ~TBackgroundWork() override;

    // Starts `work`; its progress dialog says `progressText`, or the default text given when
    // this was made.
    void Start(TWork work, const QString& progressText = {});
    // Drops the work in flight; its result will not be delivered.
    void Cancel();
    bool Busy() const { return progress_ != nullptr; }

    // The progress dialog while it is shown, for tests.
    QProgressDialog* ProgressDialog() const { return dialog_; }

signals:
    // The work in flight has been delivered, has failed or was dropped.
    void Finished();

private:
    void Deliver();
    void ShowProgress();
    void Reset();

    QWidget& owner_;
    QString defaultText_;
    QString progressText_;  // of the work in flight
    QFutureWatcher<TDelivery>* watcher_ = nullptr;
    std::shared_ptr<TWorkProgress> progress_;
    QPointer<QProgressDialog> dialog_;
    QTimer* showTimer_;
    QTimer* pollTimer_;
};

}  // namespace scv
