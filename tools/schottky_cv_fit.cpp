// schottky-cv-fit: the Mott–Schottky analysis of a measured C–V sweep, on the command line.
//
//   schottky-cv-fit FILE --permittivity EPS --area S [--from V1] [--to V2] [--csv] [--profile]
//
// Exit status: 0 success, 1 a file that cannot be read or a fit that fails, 2 wrong usage.

#include <charconv>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/exceptions.h"
#include "model/format_number.h"
#include "model/measurement/measurement_table.h"
#include "model/measurement/mott_schottky_fit.h"
#include "model/parse_number.h"
#include "model/sweep_csv.h"
#include "tools/command_line.h"

namespace {

// Turns one measured C-V table into either a fitted donor density and diffusion potential or a
// depth profile of the doping. ReadArguments only sorts the command line into text; Run then
// converts the numbers, reads the table, lets ChoiceOf pick columns and rows, and hands the
// extracted voltages and capacitances to the model. Errors after the argument stage travel as
// exceptions up to Run, which turns them into an exit status. Results go to standard output, and
// the notice about a positive slope to standard error.
constexpr const char* kProgram = "schottky-cv-fit";

// The formulas, constants and automatic-range limits quoted here are applied by the model
// functions that Run calls, so a change there has to be repeated in this text.
constexpr const char* kHelp =
    "Usage: schottky-cv-fit FILE --permittivity EPS --area S [OPTION]...\n"
    "Fit the Mott-Schottky line of a measured C-V sweep and print the donor density\n"
    "and the diffusion potential.\n"
    "\n"
    "FILE is a text table of the bias voltage and the capacitance, separated by tabs,\n"
    "commas, semicolons or spaces, with or without header lines; '-' reads standard\n"
    "input. Columns are found by their names (V, Voltage, Bias, ...; C, Cp, Cs,\n"
    "Capacitance, ...), units in the names ([pF], (mV), /uF) are turned into SI, and\n"
    "without names the first two columns are V and C. Rows with C <= 0 are left out.\n"
    "\n"
    "1/C^2 = a + b*V is fitted by least squares with q = 1.6e-19 and eps0 = 8.8e-12:\n"
    "  N_D = 2 / (q*EPS*eps0*S^2*|b|),  V_d = -a/b\n"
    "with standard errors from the fit's covariance.\n"
    "\n"
    "Options:\n"
    "  --permittivity EPS     relative permittivity of the semiconductor\n"
    "  --area S               electrode area (m^2)\n"
    "  --from V1, --to V2     fit the points with V1 <= V <= V2 only; without either,\n"
    "                         the widest run of at least 5 points with R^2 >= 0.999\n"
    "                         (else the run with the best R^2)\n"
    "  --column NAME|N        the capacitance column, by name or number from 1\n"
    "  --select COLUMN=VALUE  only the rows whose COLUMN holds VALUE (one sweep of a\n"
    "                         file that holds several, by frequency or temperature)\n"
    "  --flip-voltage         take -V for V (reverse bias written as positive values)\n"
    "  --csv                  print one header line and one row of comma-separated\n"
    "                         values, each the shortest text that reads back the same\n"
    "  --profile              print 'W,N' rows instead: the depletion width and the\n"
    "                         apparent doping at every interior point\n"
    "  -h, --help             show this help and exit\n"
    "  --version              show the version and exit\n"
    "\n"
    "EPS, S, V1 and V2 are read with the decimal mark of the user's locale, as the\n"
    "window program reads its fields; numbers in FILE and VALUE are read with '.'.\n"
    "\n"
    "Exit status:\n"
    "  0  success (a positive slope is reported on standard error)\n"
    "  1  a file that cannot be read, or a fit that fails\n"
    "  2  wrong usage\n"
    "\n"
    "Example:\n"
    "  schottky-cv-sweep --csv 1e21 10 0.6 1e-6 | schottky-cv-fit - --permittivity 10 --area "
    "1e-6\n";

// Names the fields in the order PrintCsv writes them: seven floating-point values, then the
// integer Points. A field added or moved in one place must be changed in the other too.
constexpr const char* kCsvHeader =
    "DonorDensity,DonorDensityError,DiffusionPotential,DiffusionPotentialError,RSquared,From,"
    "To,Points";

// An empty string means that the option was not given. Numbers stay text until Run, so a malformed
// one is reported as a failure there, not as wrong usage here.
struct Arguments {
    std::string file;
    std::string permittivity, area, from, to;  // as typed, read below
    std::string column, select;
    bool flipVoltage = false;
    bool csv = false;
    bool profile = false;
    bool help = false;
    bool version = false;
};

// Reads the arguments; returns false after a usage message.
bool ReadArguments(int argc, char** argv, Arguments& arguments) {
    // Takes the next argument whatever it starts with, so "--from -0.5" works although unknown
    // options are recognised by their dash. The index is advanced through the reference, which
    // keeps the loop from reading the value again as an option or FILE. When an option is
    // repeated, its last value stays.
    const auto valueOf = [&](int& i, std::string& into) {
        if (i + 1 >= argc) {
            scv::UsageError(kProgram, std::string(argv[i]) + " needs a value");
            return false;
        }
        into = argv[++i];
        return true;
    };
    // Kept apart from arguments.file so that an empty FILE argument still counts as given and a
    // second one is refused.
    bool fileSeen = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        bool ok = true;
        if (a == "--permittivity") {
            ok = valueOf(i, arguments.permittivity);
        } else if (a == "--area") {
            ok = valueOf(i, arguments.area);
        } else if (a == "--from") {
            ok = valueOf(i, arguments.from);
        } else if (a == "--to") {
            ok = valueOf(i, arguments.to);
        } else if (a == "--column") {
            ok = valueOf(i, arguments.column);
        } else if (a == "--select") {
            ok = valueOf(i, arguments.select);
        } else if (a == "--flip-voltage") {
            arguments.flipVoltage = true;
        } else if (a == "--csv") {
            arguments.csv = true;
        } else if (a == "--profile") {
            arguments.profile = true;
        } else if (a == "-h" || a == "--help") {
            arguments.help = true;
        } else if (a == "--version") {
            // A lone "-" passes this test and becomes FILE, the name for standard input. Options
            // with a value have consumed it by now, so a negative number reaches this point only
            // when it stands by itself.
            arguments.version = true;
        } else if (a.starts_with("-") && a != "-") {
            scv::UsageError(kProgram, "unknown option '" + std::string(a) + "'");
            return false;
        } else if (fileSeen) {
            scv::UsageError(kProgram, "more than one FILE: '" + std::string(a) + "'");
            return false;
        } else {
            arguments.file = a;
            fileSeen = true;
        }
        if (!ok) {
            return false;
        }
    }
    // Comes before the check for required arguments, so "--help" alone is accepted. The whole line
    // has been scanned by then, so an unknown option beside it is still a usage error.
    if (arguments.help || arguments.version) {
        return true;
    }
    if (!fileSeen || arguments.permittivity.empty() || arguments.area.empty()) {
        scv::UsageError(kProgram, "FILE, --permittivity and --area are needed");
        return false;
    }
    if (arguments.csv && arguments.profile) {
        scv::UsageError(kProgram, "--csv and --profile exclude each other");
        return false;
    }
    return true;
}

// A number argument, read as the window reads its fields; the message names the option.
double NumberArgument(const char* option, const std::string& text) {
    try {
        return scv::ParseNumber(text);
    } catch (const scv::Exception& error) {
        throw scv::Exception(std::string(option) + ": " + error.Message());
    }
}

// Builds the selection for ExtractMeasurement. Column options can only be resolved against the
// table that was read, so this runs after the file is loaded; options not given leave the defaults
// of TSweepChoice in place.
scv::TSweepChoice ChoiceOf(const Arguments& arguments, const scv::TMeasurementTable& table) {
    scv::TSweepChoice choice;
    choice.flipVoltage = arguments.flipVoltage;
    if (!arguments.column.empty()) {
        choice.capacitanceColumn = scv::FindColumn(table, arguments.column);
        if (!choice.capacitanceColumn) {
            throw scv::Exception("--column: '" + arguments.column + "' という列はありません");
        }
    }
    if (!arguments.select.empty()) {
        // Splits at the last '=', so a column name may itself contain one: "f=1=1000" means column
        // "f=1" and value "1000".
        const std::size_t equals = arguments.select.rfind('=');
        const std::string value =
            equals == std::string::npos ? "" : arguments.select.substr(equals + 1);
        choice.selectorColumn = scv::FindColumn(table, arguments.select.substr(0, equals));
        // from_chars ignores the locale, so VALUE takes '.' as its decimal mark, unlike the
        // arguments that go through ParseNumber. It stops at the first character it cannot use,
        // hence the comparison of end below: "100k" parses as 100 but is refused because "k" is
        // left over. An empty value gives an error code.
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), choice.selectorValue);
        if (equals == std::string::npos || !choice.selectorColumn || error != std::errc() ||
            end != value.data() + value.size()) {
            throw scv::Exception("--select: '" + arguments.select +
                                 "' は COLUMN=VALUE の形で既存の列を指していません");
        }
    }
    return choice;
}

// With neither bound given, the model chooses the range from the data. One bound is enough to
// switch that off: "--from -1" alone yields -1 to plus infinity, so the missing side excludes no
// points.
std::optional<scv::TFitRange> RangeOf(const Arguments& arguments,
                                      const scv::TMeasurement& measurement) {
    if (arguments.from.empty() && arguments.to.empty()) {
        return scv::AutomaticFitRange(measurement.voltage, measurement.capacitance);
    }
    scv::TFitRange range{-std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::infinity()};
    if (!arguments.from.empty()) {
        range.from = NumberArgument("--from", arguments.from);
    }
    if (!arguments.to.empty()) {
        range.to = NumberArgument("--to", arguments.to);
    }
    return range;
}

// Prints the data source along with the results, so that the reader can see which column was used
// and how many rows were dropped. The counts are printed with %zu and must remain std::size_t.
void PrintReadable(const scv::TMeasurement& m, const scv::TMottSchottkyFit& fit) {
    const auto text = [](double value) { return scv::FormatNumber(value); };
    std::printf("file       %s (column %s, %zu points, %zu rows with C <= 0 left out)\n",
                m.fileName.c_str(), m.capacitanceLabel.c_str(), m.voltage.size(), m.skippedRows);
    std::printf("range      %s V to %s V, %zu points\n", text(fit.range.from).c_str(),
                text(fit.range.to).c_str(), fit.points);
    std::printf("N_D        %s +- %s m^-3\n", text(fit.donorDensity).c_str(),
                text(fit.donorDensityError).c_str());
    std::printf("V_d        %s +- %s V\n", text(fit.diffusionPotential).c_str(),
                text(fit.diffusionPotentialError).c_str());
    std::printf("R^2        %s\n", text(fit.rSquared).c_str());
}

// Each of the seven values brings its own trailing comma and the point count closes the row,
// giving eight fields for the eight header names. ShortestRoundTrip is used in place of the
// FormatNumber of the readable report, so that a program reading the row gets the same values
// back.
void PrintCsv(const scv::TMottSchottkyFit& fit) {
    std::printf("%s\n", kCsvHeader);
    std::string row;
    for (const double value :
         {fit.donorDensity, fit.donorDensityError, fit.diffusionPotential,
          fit.diffusionPotentialError, fit.rSquared, fit.range.from, fit.range.to}) {
        row += scv::ShortestRoundTrip(value) + ",";
    }
    std::printf("%s%zu\n", row.c_str(), fit.points);
}

// Permittivity and area are converted before the file is opened, so a mistyped number is reported
// without first waiting for standard input. Each step may throw, and the handlers at the end cover
// them all.
int Run(const Arguments& arguments) {
    try {
        const double permittivity = NumberArgument("--permittivity", arguments.permittivity);
        const double area = NumberArgument("--area", arguments.area);
        const scv::TMeasurementTable table = scv::ReadMeasurementFile(arguments.file);
        const scv::TMeasurement m = scv::ExtractMeasurement(table, ChoiceOf(arguments, table));
        // Leaves before RangeOf is called: --from and --to have no effect on a profile and their
        // text is not even parsed. The column, row and sign choices do apply, because they are
        // already part of the measurement.
        if (arguments.profile) {
            const auto profile = scv::DopingProfile(m.voltage, m.capacitance, permittivity, area);
            std::printf("W,N\n");
            for (const scv::TProfilePoint& point : profile) {
                std::printf("%s,%s\n", scv::ShortestRoundTrip(point.depth).c_str(),
                            scv::ShortestRoundTrip(point.doping).c_str());
            }
            return scv::kExitSuccess;
        }
        const scv::TMottSchottkyFit fit = scv::FitMottSchottky(
            m.voltage, m.capacitance, permittivity, area, RangeOf(arguments, m));
        if (arguments.csv) {
            PrintCsv(fit);
        } else {
            PrintReadable(m, fit);
        }
        // A positive slope is a notice, not a failure, so the status stays 0. The flush puts the
        // results ahead of the notice when both streams share a terminal or file, and standard
        // error keeps the text out of piped CSV.
        if (fit.positiveSlope) {
            std::fflush(stdout);
            std::fprintf(stderr,
                         "%s: 1/C^2 rises with V: a P-type junction, or reverse bias written as "
                         "positive voltages (--flip-voltage takes -V); N_D is from |slope|\n",
                         kProgram);
        }
    } catch (const scv::EAbort&) {
        // An abort ends with the failure status and prints no message here. Handlers are tried in
        // order, so this one stands ahead of the general one.
        return scv::kExitFailure;
    } catch (const scv::Exception& error) {
        return scv::Failure(kProgram, error.Message());
    }
    return scv::kExitSuccess;
}

}  // namespace

int main(int argc, char** argv) {
    scv::StartCommandLineProgram();
    Arguments arguments;
    if (!ReadArguments(argc, argv, arguments)) {
        return scv::kExitUsage;
    }
    // An empty result means that neither help nor version was requested and the analysis goes
    // ahead; otherwise the value is the exit status. ReadArguments lets these requests through
    // without FILE, so Run must not be reached before this test.
    if (const auto answered =
            scv::AnswerHelpOrVersion(kProgram, kHelp, arguments.help, arguments.version)) {
        return *answered;
    }
    return Run(arguments);
}
