// SPDX-License-Identifier: GPL-3.0-or-later
// Figures of the real window, measured in process:
//   gui_bench latency   time from a click on 実行 to the listing and both charts painted, for
//                       the 1st, ~100th and ~1000th run without 消去 (medians of neighbours)
//   gui_bench memory    resident size after start-up, after 10 and after 1000 run/clear cycles
#include <QAction>
#include <QPushButton>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "model/fpu_environment.h"
#include "model/math_error.h"
#include "model/numeric_settings.h"
#include "ui/Unit1.h"

namespace {

using Clock = std::chrono::steady_clock;

// Scans /proc/self/status for the line that starts with "VmRSS:". std::stol skips the blanks after
// the label and stops at the unit, so the figure comes back in KiB; -1 means no such line was
// found.
long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// Lets the queued chart replots and the window's paint run, as the event loop would.
void PaintPendingChanges() {
    // An event handled in one pass can post another, as a replot that asks for a paint does, so
    // later passes pick up what earlier ones queued.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
}

// click() runs directly connected slots before it returns, but their painting may still be queued.
// The clock is therefore read only after PaintPendingChanges.
double RunOnceMilliseconds(scv::TForm1& form) {
    const auto start = Clock::now();
    form.Button1->click();
    PaintPendingChanges();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes its own copy because std::nth_element reorders the values. The list must not be empty; for
// an even count this gives the upper of the two middle values.
double MedianOf(std::vector<double> values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

void MeasureLatency(scv::TForm1& form) {
    form.N1->trigger();
    std::vector<double> times;
    for (int run = 1; run <= 1000; ++run) {
        times.push_back(RunOnceMilliseconds(form));
    }
    // Median of the runs within five of the given one, cut off at 1 and 1000. Runs count from 1
    // and times from 0: around(100) covers runs 95 to 105, times[94] to times[104], while
    // around(1000) has just the six runs 995 to 1000 and returns the fourth smallest.
    const auto around = [&](int run) {
        const int from = std::max(1, run - 5);
        const int to = std::min(1000, run + 5);
        return MedianOf(std::vector<double>(times.begin() + from - 1, times.begin() + to));
    };
    std::printf(
        "run latency, click to painted (ms): 1st %.3f, 2nd %.3f, ~100th %.3f, ~1000th %.3f\n",
        times[0], times[1], around(100), around(1000));
    std::printf("ratio ~1000th / ~100th: %.2f; ~1000th / 2nd: %.2f\n", around(1000) / around(100),
                around(1000) / times[1]);
}

// Growth is counted from the tenth cycle, not from start-up, so that memory taken once by the
// first runs does not look like a steady rise.
void MeasureMemory(scv::TForm1& form, long afterStart) {
    const auto cycles = [&](int count) {
        for (int i = 0; i < count; ++i) {
            form.N1->trigger();
            form.Button1->click();
            PaintPendingChanges();
            form.Button2->click();
            PaintPendingChanges();
        }
    };
    cycles(10);
    const long after10 = ResidentKilobytes();
    // Continues from the ten cycles already done, which makes 1000 in total.
    cycles(990);
    const long after1000 = ResidentKilobytes();
    std::printf(
        "resident size (KiB): after start-up %ld, after 10 run/clear cycles %ld, "
        "after 1000 %ld (growth %+ld)\n",
        afterStart, after10, after1000, after1000 - after10);
}

}  // namespace

int main(int argc, char** argv) {
    const bool latency = argc > 1 && std::strcmp(argv[1], "latency") == 0;
    const bool memory = argc > 1 && std::strcmp(argv[1], "memory") == 0;
    if (!latency && !memory) {
        std::fprintf(stderr, "usage: gui_bench latency|memory\n");
        return 2;
    }
    scv::EstablishFpuEnvironment();
    scv::InstallMathErrorHandler(scv::DefaultMathErrorHandler);
    scv::LoadNumericSettings();
    scv::TApplication application(argc, argv);
    scv::TForm1 form;
    form.show();
    // The native window handle is null until the window is created, and an unexposed window is not
    // painted. WaitForMoreEvents sleeps between events instead of spinning.
    while (form.windowHandle() == nullptr || !form.windowHandle()->isExposed()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // Gets the remaining start-up painting done before the first timed run or memory reading.
    PaintPendingChanges();
    if (latency) {
        MeasureLatency(form);
    } else {
        // The start-up size is read here, as an argument, before MeasureMemory runs its first
        // cycle.
        MeasureMemory(form, ResidentKilobytes());
    }
    return 0;
}
