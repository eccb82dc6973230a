// schottky-cv-sweep: the C–V sweep of the window program, on the command line.
//
//   schottky-cv-sweep [--csv] ND EPS VD S
//
// Prints one line per bias step, as the window's listing has them, or CSV with --csv.

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "model/error_text.h"
#include "model/exceptions.h"
#include "model/format_number.h"
#include "model/fpu_environment.h"
#include "model/junction_sweep.h"
#include "model/math_error.h"
#include "model/numeric_settings.h"
#include "model/parse_number.h"
#include "model/sweep_csv.h"

namespace {

constexpr const char* kUsage =
    "Usage: schottky-cv-sweep [--csv] ND EPS VD S\n"
    "\n"
    "Computes the depletion capacitance C of a Schottky junction on an N-type\n"
    "semiconductor and 1/C^2 for bias voltages from -5 V in steps of 0.1 V while\n"
    "the bias stays below zero (51 steps).\n"
    "\n"
    "  ND   donor density          EPS  relative permittivity\n"
    "  VD   diffusion potential    S    electrode area\n"
    "\n"
    "Numbers are read as the window program reads them, with the decimal mark of\n"
    "the user's locale. Without --csv each step prints C and 1/C^2 separated by four\n"
    "spaces, as the window's listing shows them.\n"
    "\n"
    "  --csv    print 'V,C,InverseSquare' and one row per step, each number the\n"
    "           shortest text that reads back to the same double ('.' as the\n"
    "           decimal point, 'nan' for a failed square root)\n"
    "  --help   show this text\n"
    "\n"
    "Example: schottky-cv-sweep 1e15 10 0.6 1e-6\n"
    "Exit status: 0 on success; 1 when an argument is not a number or the sweep\n"
    "faults (the lines computed before stay printed); 2 for wrong usage.\n";

void PrintListingLine(const scv::TSweepPoint& point) {
    std::printf("%s    %s\n", scv::FormatNumber(point.Capacitance).c_str(),
                scv::FormatNumber(point.InverseSquare).c_str());
}

void PrintCsvRow(const scv::TSweepPoint& point) {
    std::printf("%s\n", scv::SweepCsvRow(point).c_str());
}

struct Arguments {
    bool csv = false;
    bool help = false;
    std::vector<std::string_view> numbers;
};

// Options start with "--"; everything else, "-5" included, is a number.
bool ReadArguments(int argc, char** argv, Arguments& arguments) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!optionsEnded && argument.starts_with("--")) {
            if (argument == "--") {
                optionsEnded = true;
            } else if (argument == "--csv") {
                arguments.csv = true;
            } else if (argument == "--help") {
                arguments.help = true;
            } else {
                std::fprintf(stderr, "schottky-cv-sweep: unknown option %s\n", argv[i]);
                return false;
            }
            continue;
        }
        arguments.numbers.push_back(argument);
    }
    return arguments.help || arguments.numbers.size() == 4;
}

int RunSweep(const Arguments& arguments) {
    try {
        const scv::TJunctionInput input{
            scv::ParseNumber(arguments.numbers[0]), scv::ParseNumber(arguments.numbers[1]),
            scv::ParseNumber(arguments.numbers[2]), scv::ParseNumber(arguments.numbers[3])};
        if (arguments.csv) {
            std::printf("%s\n", std::string(scv::kSweepCsvHeader).c_str());
            scv::ComputeSweep(input, PrintCsvRow);
        } else {
            scv::ComputeSweep(input, PrintListingLine);
        }
    } catch (const scv::EAbort&) {
        return 1;
    } catch (const scv::Exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", scv::ErrorBoxText(error.Message()).c_str());
        return 1;
    }
    return 0;
}

void PrintMathErrorInOrder(const std::string& text, const std::string& caption) {
    std::fflush(stdout);  // keep the report next to the step it belongs to
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    scv::EstablishFpuEnvironment();
    scv::InstallMathErrorHandler(scv::DefaultMathErrorHandler);
    scv::InstallMathErrorPresenter(PrintMathErrorInOrder);
    scv::LoadNumericSettings();

    Arguments arguments;
    if (!ReadArguments(argc, argv, arguments)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (arguments.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    return RunSweep(arguments);
}
