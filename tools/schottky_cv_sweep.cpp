// SPDX-License-Identifier: GPL-3.0-or-later
// schottky-cv-sweep: the C–V sweep of the window program, on the command line.
//
//   schottky-cv-sweep [--csv] ND EPS VD S
//
// Prints one line per bias step, as the window's listing has them, or CSV with --csv.
// Exit status: 0 success, 1 an input or computation error, 2 wrong usage.

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "model/exceptions.h"
#include "model/format_number.h"
#include "model/junction_sweep.h"
#include "model/out_of_memory.h"
#include "model/parse_number.h"
#include "model/sweep_csv.h"
#include "tools/command_line.h"

namespace {

// Turns four command-line numbers into a junction sweep and prints each point as it is computed.
// ReadArguments sorts argv into flags and number texts, AnswerHelpOrVersion may end the run there,
// and otherwise RunSweep parses the numbers and hands ComputeSweep one of the two printers as a
// callback. The exit status travels back as a plain int, and main passes it through FinishOutput
// on each path except wrong usage.
constexpr const char* kProgram = "schottky-cv-sweep";

constexpr const char* kHelp =
    "Usage: schottky-cv-sweep [--csv] ND EPS VD S\n"
    "Print the C-V sweep of a Schottky junction on an N-type semiconductor.\n"
    "\n"
    "Computes the depletion capacitance C and 1/C^2 for bias voltages from -5 V in\n"
    "steps of 0.1 V while the bias stays below zero (51 steps), as the window\n"
    "program schottky-cv does.\n"
    "\n"
    "Arguments, in SI units:\n"
    "  ND    donor density (m^-3)\n"
    "  EPS   relative permittivity\n"
    "  VD    diffusion potential (V)\n"
    "  S     electrode area (m^2)\n"
    "Numbers are read as the window program reads them, with the decimal mark of the\n"
    "user's locale. A negative number such as -5 is a number, not an option.\n"
    "\n"
    "Options:\n"
    "  --csv         print 'V,C,InverseSquare' and one row per step, each number\n"
    "                the shortest text that reads back to the same double ('.' as\n"
    "                the decimal point, 'nan' for a failed square root); without it\n"
    "                each step prints C and 1/C^2 separated by four spaces, as the\n"
    "                window's listing shows them\n"
    "  -h, --help    show this help and exit\n"
    "  --version     show the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0  success\n"
    "  1  an argument is not a number, or the sweep faulted (the lines computed\n"
    "     before stay printed)\n"
    "  2  wrong usage\n"
    "\n"
    "Example:\n"
    "  schottky-cv-sweep 1e15 10 0.6 1e-6\n";

// Indexed like the parsed values and the positional arguments, so the order here must stay ND,
// EPS, VD, S for an error to name the right argument.
constexpr const char* kArgumentNames[] = {"ND", "EPS", "VD", "S"};

void PrintListingLine(const scv::TSweepPoint& point) {
    std::printf("%s    %s\n", scv::FormatNumber(point.Capacitance).c_str(),
                scv::FormatNumber(point.InverseSquare).c_str());
}

void PrintCsvRow(const scv::TSweepPoint& point) {
    std::printf("%s\n", scv::SweepCsvRow(point).c_str());
}

// The number texts are views into argv, not copies; they stay good because argv outlives main's
// use of them.
struct Arguments {
    bool csv = false;
    bool help = false;
    bool version = false;
    std::vector<std::string_view> numbers;
};

// The result is false in every case, so ReadArguments can report a mistake and give up in one
// return statement.
[[nodiscard]] bool UsageError(const std::string& message) {
    scv::UsageError(kProgram, message);
    return false;
}

// Options start with "--", and "-h"; everything else, "-5" included, is a number.
bool ReadArguments(int argc, char** argv, Arguments& arguments) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!optionsEnded && (argument.starts_with("--") || argument == "-h")) {
            // A bare "--" is dropped and ends the options: in "-- --csv" the second word is
            // counted as a number, and it is left to ParseNumber.
            if (argument == "--") {
                optionsEnded = true;
            } else if (argument == "--csv") {
                arguments.csv = true;
            } else if (argument == "--help" || argument == "-h") {
                arguments.help = true;
            } else if (argument == "--version") {
                arguments.version = true;
            } else {
                return UsageError("unknown option '" + std::string(argument) + "'");
            }
            continue;
        }
        arguments.numbers.push_back(argument);
    }
    // Help or version excuses a wrong count of numbers, but an unknown option has already failed
    // in the loop, even next to --help. With "1e15 10 0.6" the count is 3 and the message ends in
    // "got 3".
    if (arguments.help || arguments.version || arguments.numbers.size() == 4) {
        return true;
    }
    return UsageError("expected the four numbers ND EPS VD S, got " +
                      std::to_string(arguments.numbers.size()));
}

int Fail(const std::string& message) {
    return scv::Failure(kProgram, message);
}

// All four numbers are parsed before anything is printed, so a bad argument leaves standard output
// empty, without even the CSV header. The first bad one ends the run: a failure at index 2 is
// reported with "VD: " in front.
int RunSweep(const Arguments& arguments) {
    double values[4];
    for (std::size_t i = 0; i < 4; ++i) {
        try {
            values[i] = scv::ParseNumber(arguments.numbers[i]);
        } catch (const scv::Exception& error) {
            return Fail(std::string(kArgumentNames[i]) + ": " + error.Message());
        }
    }
    try {
        // Filled by position, so the field order of TJunctionInput has to match the argument
        // order.
        const scv::TJunctionInput input{values[0], values[1], values[2], values[3]};
        if (arguments.csv) {
            std::printf("%s\n", std::string(scv::kSweepCsvHeader).c_str());
            scv::ComputeSweep(input, PrintCsvRow);
        } else {
            scv::ComputeSweep(input, PrintListingLine);
        }
    } catch (const scv::EAbort&) {
        // Handlers are tried in order, so this one stands ahead of the general one; it gives
        // status 1 and adds no message.
        return 1;
    } catch (const scv::Exception& error) {
        return Fail(error.Message());
    } catch (const std::exception& error) {
        if (!scv::IsOutOfMemory(error)) {
            throw;
        }
        return Fail(scv::kOutOfMemoryMessage);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    scv::StartCommandLineProgram();
    Arguments arguments;
    if (!ReadArguments(argc, argv, arguments)) {
        return scv::kExitUsage;
    }
    // An empty result means neither help nor version was asked for, and only then are the numbers
    // looked at.
    if (const auto answered =
            scv::AnswerHelpOrVersion(kProgram, kHelp, arguments.help, arguments.version)) {
        return scv::FinishOutput(kProgram, *answered);
    }
    return scv::FinishOutput(kProgram, RunSweep(arguments));
}
