// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/session_end.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>

namespace scv {
namespace {

// The handler writes to the first end and the notifier reads the second; a signal handler receives
// no context, so they live at file scope.
int signalPipe[2] = {-1, -1};

extern "C" void WriteSignalToPipe(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
}

}  // namespace

void QuitLoopWhenSessionEnds(QCoreApplication& application) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        return;
    }
    // The handler only writes a byte; the loop reads it and quits, outside the signal.
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, [notifier] {
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(signalPipe[1], &byte, 1);
        notifier->setEnabled(false);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = WriteSignalToPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        ::sigaction(signal, &action, nullptr);
    }
    // A file size limit makes a save fail as a full disk does, with its box, rather than end
    // the program halfway through it.
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace scv
