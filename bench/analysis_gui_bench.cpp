// SPDX-License-Identifier: GPL-3.0-or-later
// Measurements opened in the real window, measured in process:
//   analysis_gui_bench FILE...
// prints the time from the request to open to the panel shown with every sweep analysed, the
// peak resident size against the files' size, and the time of each of 20 wheel-zoom steps of
// the C–V chart (replotted at once). Every choice the program would ask for is answered with
// its proposal.
#include <qcustomplot.h>
#include <sys/stat.h>

#include <QFileInfo>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "model/fpu_environment.h"
#include "model/math_error.h"
#include "model/numeric_settings.h"
#include "ui/Unit1.h"
#include "ui/analysis/analysis_panel.h"
#include "ui/analysis/measurement_analysis.h"
#include "ui/analysis/measurement_dialogs.h"
#include "ui/chart.h"
#include "ui/export/result_export.h"
#include "ui/report_exception.h"

namespace {

using Clock = std::chrono::steady_clock;

// Pass the field with its colon: for "VmRSS:" and a line "VmRSS:   5120 kB", stol skips the
// blanks, stops at the unit and gives 5120. A field that is not found gives -1.
long StatusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::stol(line.substr(std::string(field).size()));
        }
    }
    return -1;
}

// The clock is steady, so a change of the system time cannot distort an interval.
double Milliseconds(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
    // Exit status 2 means no file was named; 1 means the panel did not appear in time.
    if (argc < 2) {
        std::fprintf(stderr, "usage: analysis_gui_bench FILE...\n");
        return 2;
    }
    scv::EstablishFpuEnvironment();
    scv::InstallMathErrorHandler(scv::DefaultMathErrorHandler);
    scv::LoadNumericSettings();
    scv::TApplication application(argc, argv);
    // A real box would wait for a click and stall the run; its text goes to stderr instead.
    scv::InstallErrorBoxPresenter([](const std::string& text, const std::string&) {
        std::fprintf(stderr, "error box: %s\n", text.c_str());
    });
    // Calls back at once with the proposal, so no dialog's waiting time enters the measurement.
    scv::InstallSweepChooser([](QWidget&, const scv::TMeasurementTable&,
                                const scv::TSweepRequest& proposal,
                                scv::TSweepsChosen chosen) { chosen(proposal); });
    scv::TForm1 form;
    scv::TResultExport& exports = scv::InstallResultExport(form);
    scv::TMeasurementAnalysis& analysis = scv::InstallMeasurementAnalysis(form, exports);
    form.Edit2->setText("11.7");
    form.Edit4->setText("1e-6");
    form.show();
    // The window must be on the screen before the clock starts, or its own first appearance would
    // be counted as opening time. The handle is null until the native window exists.
    while (form.windowHandle() == nullptr || !form.windowHandle()->isExposed()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QStringList files;
    double bytes = 0;
    for (int i = 1; i < argc; ++i) {
        files << QString::fromLocal8Bit(argv[i]);
        bytes += static_cast<double>(QFileInfo(files.back()).size());
    }
    // Read before opening, as the baseline printed next to the peak.
    const long before = StatusKilobytes("VmRSS:");
    const auto start = Clock::now();
    analysis.OpenFiles(files);
    // Opening finishes through the event loop, so events are processed until a measurement is
    // there, no work is pending and the panel is visible. The limit of 120000 ms is tested after
    // each round.
    while (!(analysis.HasMeasurement() && !analysis.Busy() && analysis.Panel().isVisible())) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (Milliseconds(start) > 120000) {
            std::fprintf(stderr, "analysis_gui_bench: nothing shown after 2 minutes\n");
            return 1;
        }
    }
    // Events handled in one round may post others, hence several rounds; the time is taken after
    // them and includes this drawing.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();  // the queued replots and the paint
    }
    const double shown = Milliseconds(start);
    // VmHWM is the highest resident size since the process started, start-up included; dividing by
    // 1024 turns kilobytes into MiB.
    const double peak = static_cast<double>(StatusKilobytes("VmHWM:")) / 1024;
    const double files_ = bytes / (1 << 20);
    std::printf("opened %d file(s), %.1f MiB, %zu sweep(s): panel shown after %.0f ms\n",
                static_cast<int>(files.size()), files_, analysis.State()->sweeps.size(), shown);
    // The budgets are printed for comparison and do not affect the exit status. Files of 10 MiB
    // give 60 + 40 = 100 and 60 + 80 = 140 MiB.
    std::printf(
        "peak resident %.1f MiB (%.1f MiB before opening); budget 60 MiB + 4 x the files = %.0f "
        "MiB, + 8 x = %.0f MiB\n",
        peak, static_cast<double>(before) / 1024, 60 + 4 * files_, 60 + 8 * files_);
    // Wheel zoom on the C–V chart, each step replotted at once.
    QCustomPlot& plot = form.Chart1->Plot();
    std::vector<double> steps;
    for (int i = 0; i < 20; ++i) {
        const QPointF centre = plot.rect().center();
        // 120 is one notch of a usual wheel. Every step turns the same way at the centre, so each
        // starts from the ranges the previous one left.
        QWheelEvent wheel(centre, plot.mapToGlobal(centre.toPoint()), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        const auto step = Clock::now();
        QCoreApplication::sendEvent(&plot, &wheel);
        // An immediate refresh keeps the drawing inside the measured step; a queued one would run
        // after the time was taken.
        plot.replot(QCustomPlot::rpImmediateRefresh);
        steps.push_back(Milliseconds(step));
    }
    // Sorting puts the slowest step last; of the 20 values, index 10 is the upper of the two
    // middle ones and serves as the median.
    std::sort(steps.begin(), steps.end());
    std::printf("wheel zoom: median %.2f ms, slowest %.2f ms a step\n", steps[steps.size() / 2],
                steps.back());
    return 0;
}
