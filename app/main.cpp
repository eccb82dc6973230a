// schottky-cv: the C–V and 1/C²–V characteristics of a Schottky junction, in one window.

#include <cstdio>
#include <exception>
#include <optional>

#include "Unit1.h"
#include "application.h"
#include "display_check.h"
#include "first_paint_exit.h"
#include "fpu_environment.h"
#include "layout_fonts.h"
#include "math_error.h"
#include "numeric_settings.h"
#include "report_exception.h"

int main(int argc, char** argv) {
    scv::EstablishFpuEnvironment();
    scv::InstallMathErrorHandler(scv::DefaultMathErrorHandler);
    scv::LoadNumericSettings();
    if (!scv::DisplayNamed()) {
        std::fprintf(stderr, "%s\n", scv::NoDisplayMessage());
        return 1;
    }

    std::optional<scv::NoDisplayGuard> noDisplay(std::in_place);
    scv::TApplication application(argc, argv);
    noDisplay.reset();
    scv::InstallFontSubstitutes();
    try {
        scv::TForm1 form;
        scv::Form1 = &form;
        scv::QuitAfterFirstPaintIfAsked(form);
        application.Run(form);
        scv::Form1 = nullptr;
    } catch (const std::exception& error) {
        // Creating the window failed, or the loop itself: report it and end normally.
        scv::Form1 = nullptr;
        scv::ReportException(error);
    }
    return 0;
}
