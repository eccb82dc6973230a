// SPDX-License-Identifier: GPL-3.0-or-later
// schottky-cv: the C–V and 1/C²–V characteristics of a Schottky junction, in one window.

#include <cstdio>
#include <exception>
#include <optional>

#include "app/application.h"
#include "app/command_line_files.h"
#include "app/display_check.h"
#include "app/first_paint_exit.h"
#include "model/fpu_environment.h"
#include "model/math_error.h"
#include "model/numeric_settings.h"
#include "ui/Unit1.h"
#include "ui/analysis/measurement_analysis.h"
#include "ui/export/result_export.h"
#include "ui/report_exception.h"

int main(int argc, char** argv) {
    scv::EstablishFpuEnvironment();
    scv::InstallMathErrorHandler(scv::DefaultMathErrorHandler);
    scv::LoadNumericSettings();
    if (!scv::DisplayNamed()) {
        std::fprintf(stderr, "%s\n", scv::NoDisplayMessage().c_str());
        return 1;
    }

    std::optional<scv::NoDisplayGuard> noDisplay(std::in_place);
    scv::TApplication application(argc, argv);
    noDisplay.reset();
    try {
        scv::TForm1 Form1;
        scv::TResultExport& exports = scv::InstallResultExport(Form1);
        scv::TMeasurementAnalysis& analysis = scv::InstallMeasurementAnalysis(Form1, exports);
        scv::OpenFilesOfCommandLine(analysis, application.arguments());
        scv::QuitAfterFirstPaintIfAsked(Form1);
        application.Run(Form1);
    } catch (const std::exception& error) {
        // Creating the window failed, or the loop itself: report it and end normally.
        scv::ReportException(error);
    }
    return 0;
}
