// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/fit/fit_options.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "model/measurement/reading/device_kind.h"
#include "tools/command_line.h"

namespace scv {
namespace {

// Turns the command line into a TFitOptions and holds the help text that describes it.
// ReadFitOptions walks argv once: arguments without a leading '-' become files, --each and
// --select have branches of their own, and other names are looked up in two tables that pair a
// name with a member of TFitOptions. After the walk it checks which options go together. A refusal
// goes through Usage, which writes to standard error or, while usageSink is set, into the caller's
// string, and gives the false that ReadFitOptions returns. Values stay text here: no number or
// unit is parsed.
constexpr const char* kProgram = "schottky-cv-fit";

// Where a usage message goes: the terminal's standard error, or a caller's text.
thread_local std::string* usageSink = nullptr;

// Reports one message and returns false whatever the destination, so that a check can refuse and
// leave in one statement: return Usage("...").
bool Usage(const std::string& message) {
    // The caller's string is replaced, not appended to, and gets the bare message without the
    // program's name. The sink is thread_local, so two threads that parse at the same time keep
    // their messages apart.
    if (usageSink != nullptr) {
        *usageSink = message;
    } else {
        UsageError(kProgram, message);
    }
    return false;
}

}  // namespace

// One literal, joined by the compiler from the adjacent pieces; a line of output ends where a
// piece has \n, not where the source line ends. Nothing ties this text to the parser: a new option
// needs its lines here and also an entry in kValueOptions or kFlagOptions, or a branch in
// ReadFitOptions as --each, --select and -- have.
const char* const kFitHelp =
    "Usage: schottky-cv-fit FILE... [OPTION]...\n"
    "Fit the Mott-Schottky line of a measured C-V sweep and print the doping density\n"
    "and the intercept voltage (the diffusion or the flat-band potential).\n"
    "\n"
    "FILE is a text table of the bias voltage and the capacitance, separated by tabs,\n"
    "commas, semicolons or spaces, with or without header lines; '-' reads standard\n"
    "input. Columns are found by their names (V, Voltage, Bias, ...; C, Cp, Cs,\n"
    "Capacitance, ...), units in the names ([pF], (mV), /uF) are turned into SI.\n"
    "Rows with C <= 0 are left out. Where the program cannot tell which column is the\n"
    "capacitance, or the file holds several sweeps, it stops and lists them: choose\n"
    "with --column and --select, or fit them all with --each.\n"
    "\n"
    "How files are read, as labs write them:\n"
    "  - a first line one name short of the rows names every column but the first\n"
    "    (the bias); so does a first line of increasing numbers (10,30,50,...,300)\n"
    "    above rows that are not such numbers; where neither is sure, it asks;\n"
    "  - of several voltage columns the one measured across the device (Measured\n"
    "    Voltage, V_detector, Vmeas) is taken over a set or nominal one;\n"
    "  - columns of errors (C_err, dC, std, sigma) are never capacitances;\n"
    "  - a capacitance column without a unit whose values cannot be farads (1e-3 or\n"
    "    more) stops the program: say its unit with --capacitance-unit;\n"
    "  - the series capacitance Cs(C,G) is offered wherever C, G and a frequency\n"
    "    (a column, the header or the columns' names) are known; so are the other\n"
    "    model's Cs(C,R), Cp(C,D), Cp(C,Q), ... of Cp with Rp, Cs with Rs, D or Q\n"
    "    (Cs = Cp*(1 + D^2)), and Cs(Z), Cp(Z) of |Z| with a phase; the fitted\n"
    "    range's loss D = G/(wC) is printed, and warned of above 0.1;\n"
    "  - sweeps are told apart by every column that keys them: a frequency, a\n"
    "    temperature, an area, a cycle, or a code held over runs of rows; set points\n"
    "    1 % apart over the same voltages are two sweeps;\n"
    "  - an area column (area(mm2), S [cm2]) gives each sweep its own area;\n"
    "  - a frequency in kHz or MHz, a temperature in C, are read in their unit;\n"
    "  - a header line that says the carrier type (p-type, n-bulk, p FZ, p+n, N_A)\n"
    "    sets the default of --carrier;\n"
    "  - header values that are not finite or not physical are refused, naming\n"
    "    the line; values that cannot be read are named in a warning;\n"
    "  - a column written on the first row only, or the same on every row (a unit,\n"
    "    '1000000 Hz', a date), is a constant of the file, read like a header line;\n"
    "  - a decimal comma under ';' or a tab or within quotes; grouped digits\n"
    "    (1.234,5 or \"1,234.5\") where the marks leave no doubt, refused where\n"
    "    they contradict each other;\n"
    "  - also read: model-extraction .mdm files (each block a sweep, TEMP in C, AD\n"
    "    or W*L*M the area, a voltage as its nodes define it, a gate's the right way\n"
    "    round), DataName/DataValue CSV exports, potentiostat .DTA files, and .xls\n"
    "    and .xlsx workbooks (Run1...RunN sheets as sweeps).\n"
    "The readable result begins with each choice the program made and where it came\n"
    "from; with --csv the choices it made among others go to standard error.\n"
    "\n"
    "1/C^2 = a + b*V is fitted by least squares with q = 1.6e-19 and eps0 = 8.8e-12:\n"
    "  N = 2 / (q*EPS*eps0*S^2*|b|),  V0 = -a/b\n"
    "with standard errors from the fit's covariance.\n"
    "\n"
    "Options:\n"
    "  --permittivity EPS     relative permittivity of the semiconductor, 1 to 1E6\n"
    "                         (default: the file's own, where its header states it)\n"
    "  --area S               electrode area: m^2, or with a unit: 0.57cm2, 1mm2;\n"
    "                         1E-18 to 100 m^2 (default: the file's own, where its\n"
    "                         header states it)\n"
    "  --from V1, --to V2     fit the points with V1 <= V <= V2 only, in the file's own\n"
    "                         voltages (also with --flip-voltage); without either, the\n"
    "                         automatic range: the widest window on the depletion side\n"
    "                         where 1/C^2 is straight (R^2 >= 0.99) and N(W) is flat\n"
    "  --column NAME|N        the capacitance column: by its name, or, where no column\n"
    "                         has that name, by its number from 1 (a column named\n"
    "                         '300' is found by 300)\n"
    "  --voltage-column NAME|N\n"
    "                         the voltage column, as --column (default: the one that\n"
    "                         measures the device, 'Measured Voltage' or 'V_detector',\n"
    "                         over a set or nominal one)\n"
    "  --capacitance-unit F|mF|uF|nF|pF|fF\n"
    "                         the unit of the capacitance column; it wins over a unit\n"
    "                         in the column's name. A column without one whose values\n"
    "                         cannot be farads (1e-3 or more) is refused without it\n"
    "  --select COLUMN=VALUE  the rows whose COLUMN holds VALUE, or the nearest value\n"
    "                         within 5 % (the one taken is named); once for each column\n"
    "                         that tells sweeps apart\n"
    "  --each [COLUMN]        fit every sweep of each FILE: by every column that tells\n"
    "                         its sweeps apart (one row for each combination, each\n"
    "                         key a column of its own), by COLUMN alone, or by its\n"
    "                         capacitance columns of one temperature or frequency\n"
    "                         each ('C 10 kHz', '300 K', or '300' under 'Bias/Temp');\n"
    "                         COLUMN is taken when it names no file; --each=COLUMN\n"
    "                         always takes it\n"
    "  --flip-voltage         take -V for V (reverse bias written as positive values)\n"
    "  --convention device|electrochemical\n"
    "                         device (default): bias on the metal or the anode,\n"
    "                         reverse bias negative; V0 is the diffusion potential V_d.\n"
    "                         electrochemical: the electrode potential; an n-type\n"
    "                         electrode has a rising 1/C^2; V0 is the flat-band\n"
    "                         potential (plus kT/q for n-type, minus for p-type)\n"
    "  --device schottky|pn|lgad|electrochemical|mos\n"
    "                         the kind of device, which decides what is reported:\n"
    "                         schottky (metal-semiconductor): V_bi and the barrier\n"
    "                         height; pn (p-n or PIN junction, pad and strip\n"
    "                         detectors): V_bi and the full depletion knee; lgad (a\n"
    "                         detector with a gain layer): the gain layer's depletion\n"
    "                         voltage, peak doping and depth, then the bulk's knee;\n"
    "                         electrochemical (semiconductor-electrolyte, the same as\n"
    "                         --convention electrochemical): the flat-band potential;\n"
    "                         mos (a MOS capacitor): the substrate from the side that\n"
    "                         accumulates, the series resistance R_s (from C and G),\n"
    "                         C_ox and t_ox, N from the depletion and from C_min, C_FB\n"
    "                         and V_FB, V_T, N_eff with a gate, D_it by the conductance\n"
    "                         method and, in a series of frequencies, the high-low\n"
    "                         method, and the hysteresis of a sweep up and back; a\n"
    "                         curve plainly of a MOS capacitor is named as one.\n"
    "                         Default: what a header word\n"
    "                         suggests (Schottky, PIN, LGAD, MOS, electrolyte, ...),\n"
    "                         else none: V_bi, and the barrier height and the knee\n"
    "                         where asked for\n"
    "  --carrier n|p          the doping of the depleted side: n (N_D) or p (N_A);\n"
    "                         default: what a header line says ('p-type', 'n-bulk',\n"
    "                         'p FZ', 'p+n', 'N_A = ...'), else n\n"
    "  --csv                  print one header line and one row per sweep of\n"
    "                         comma-separated values, each the shortest text that\n"
    "                         reads back the same\n"
    "  --profile              print 'V,W,N' rows instead: the voltage, the depletion\n"
    "                         width and the apparent doping at every point within\n"
    "                         --from/--to whose window fits in the sweep, where it is\n"
    "                         doping: without the points beyond the full depletion\n"
    "                         knee, in forward bias beyond V_d/2, or in a breakdown\n"
    "                         tail, which one line on standard error counts\n"
    "  --profile-window N     points of the local line that gives the derivative of\n"
    "                         the profile (odd, 3 to 101; default 5)\n"
    "  --temperature T        the temperature in K (default: the file's own, where its\n"
    "                         header states one); with it the built-in voltage\n"
    "                         V_bi = V_d + kT/q (device) or the flat-band potential\n"
    "                         V_fb = V0 -+ kT/q (electrochemical) is printed too\n"
    "  --material NAME        a semiconductor of the program's table (Si, Ge, GaAs, InP,\n"
    "                         GaN, 4H-SiC, ZnO, thin-film): its permittivity, unless\n"
    "                         --permittivity is given, and its effective density of\n"
    "                         states for the barrier height\n"
    "  --states N             the effective density of states at 300 K (N_C for n-type,\n"
    "                         N_V for p-type): m^-3, or with a unit (2.8e19 cm-3); with a\n"
    "                         temperature the barrier height\n"
    "                         Phi_B = V_bi + (kT/q)*ln(N(T)/N), N(T) = N*(T/300 K)^1.5\n"
    "  --depletion            find the full depletion voltage where 1/C^2 stops rising,\n"
    "                         the capacitance of its plateau and the depleted thickness\n"
    "                         d = EPS*eps0*S/C_plateau (pn and lgad always do): the\n"
    "                         rising line on the fit's range, the plateau on the flat\n"
    "                         tail, both printed; V_fd over other defensible ranges is\n"
    "                         given, and warned of where it moves by more than 3\n"
    "                         standard errors and 5 %; a capacitance that creeps into\n"
    "                         its plateau, and a plateau that is not flat, are warned of\n"
    "  --rise V1:V2, --plateau V1:V2\n"
    "                         the ranges of the two lines that meet at the knee, in the\n"
    "                         file's own voltages (default: found automatically)\n"
    "  --oxide NAME           a MOS capacitor's oxide: SiO2 (eps_ox 3.9, the default),\n"
    "                         Al2O3 (9), HfO2 (25), Si3N4 (7.5);\n"
    "                         t_ox = eps_ox*eps0*S/C_ox\n"
    "  --oxide-permittivity EPS_OX\n"
    "                         the oxide's relative permittivity, 1 to 1E6, in place\n"
    "                         of --oxide\n"
    "  --gate Al|n+poly|p+poly\n"
    "                         a MOS capacitor's gate: with --material (Si, Ge, GaAs)\n"
    "                         its work function difference phi_ms at the doping found,\n"
    "                         and the effective oxide charge\n"
    "                         N_eff = C_ox*(phi_ms - V_FB)/(q*S)\n"
    "  --work-function-difference PHI_MS\n"
    "                         phi_ms in V, in place of --gate\n"
    "  --recipe FILE.cvanalysis\n"
    "                         apply a saved analysis's settings and its sweep's choices\n"
    "                         (columns and keys by name, unit, range) to FILE...; options\n"
    "                         given beside it win, and are named\n"
    "  --key-unit UNIT        what bare numbers naming the columns (300 under Bias) are\n"
    "                         in: K or C for temperatures, Hz, kHz or MHz for frequencies\n"
    "  --series-resistance R  take a series resistance out of every point before the\n"
    "                         analysis (ohm; '12', '1.2kohm'): Z_j = 1/(G + jwC) - R;\n"
    "                         needs the frequency and each point's loss (G, R, D, Q or Z)\n"
    "  --report FILE.pdf      also write a report as A4 PDF pages: what was found, with\n"
    "                         the errors, units, constants and their sources and every\n"
    "                         warning; the C-V and Mott-Schottky charts with the fit\n"
    "                         extended to 1/C^2 = 0; a series' table and plots; the\n"
    "                         files with their SHA-256 hashes as they were read;\n"
    "                         never over a file this run reads (a FILE, standard\n"
    "                         input's, the --recipe), by whatever name\n"
    "  --sample NAME, --operator NAME, --note TEXT\n"
    "                         what the report names (the sample: the header's, if any)\n"
    "  --                     end of options: every argument after it is a FILE\n"
    "  -h, --help             show this help and exit\n"
    "  --version              show the version and exit\n"
    "\n"
    "Numbers in options are read with '.' as the decimal mark whatever the locale, and\n"
    "with the locale's own mark where it is another and the number has no '.'.\n"
    "Warnings about a result that is hard to believe (a density outside 1e16-1e28\n"
    "m^-3, an intercept of more than 3 V, R^2 < 0.99, an automatic range that found no\n"
    "straight depletion region, ...) go to standard error; the result is printed.\n"
    "\n"
    "Constants: q = 1.6e-19 C and eps0 = 8.8e-12 F/m (the program's own, as the window\n"
    "computes with them); k = 1.380649e-23 J/K (CODATA).\n"
    "\n"
    "Every option that takes a value takes it as --option VALUE or --option=VALUE;\n"
    "an empty value, or an option given twice, is wrong usage.\n"
    "\n"
    "Exit status:\n"
    "  0  success (with or without warnings)\n"
    "  1  a file that cannot be read, a choice the program cannot make for you, a fit\n"
    "     that fails (with several sweeps: no sweep could be fitted), or output that\n"
    "     could not be written\n"
    "  2  wrong usage: an unknown option, a value missing, empty or given twice, or a\n"
    "     value the option does not take (not a number, a unit of another quantity, a\n"
    "     temperature or a window out of its range, an unknown material, oxide or\n"
    "     gate)\n"
    "\n"
    "Examples:\n"
    "  schottky-cv-sweep --csv 1e21 10 0.6 1e-6 | schottky-cv-fit - --permittivity 10 --area "
    "1e-6\n"
    "  schottky-cv-fit cv.dat --permittivity 11.9 --area 0.25cm2 --select Freq=1000\n"
    "  schottky-cv-fit C-V_*_K.txt --permittivity 10 --carrier p --csv\n"
    "  schottky-cv-fit mos.txt --device mos --permittivity 11.7 --area 1e-8 --each\n";

namespace {

// The options that take a value, and where each is kept.
struct ValueOption {
    // The name with its dashes and without '=', as it is cut from the argument before the lookup.
    std::string_view name;
    // A pointer to member names the field without an object, so the table can be a compile-time
    // constant and serve whichever TFitOptions is being filled, through options.*(entry).
    std::string TFitOptions::*value;
};

// An option listed here gets the common treatment without further code: both spellings (--area
// 1mm2 and --area=1mm2), the refusal of an empty value and the refusal of a second one. The text
// is stored as written. The fields must be std::string, since that is the type the member pointer
// has.
constexpr ValueOption kValueOptions[] = {
    {"--permittivity", &TFitOptions::permittivity},
    {"--area", &TFitOptions::area},
    {"--from", &TFitOptions::from},
    {"--to", &TFitOptions::to},
    {"--column", &TFitOptions::column},
    {"--voltage-column", &TFitOptions::voltageColumn},
    {"--capacitance-unit", &TFitOptions::capacitanceUnit},
    {"--convention", &TFitOptions::convention},
    {"--device", &TFitOptions::device},
    {"--carrier", &TFitOptions::carrier},
    {"--profile-window", &TFitOptions::profileWindow},
    {"--temperature", &TFitOptions::temperature},
    {"--material", &TFitOptions::material},
    {"--states", &TFitOptions::states},
    {"--rise", &TFitOptions::rise},
    {"--plateau", &TFitOptions::plateau},
    {"--oxide", &TFitOptions::oxide},
    {"--oxide-permittivity", &TFitOptions::oxidePermittivity},
    {"--gate", &TFitOptions::gate},
    {"--work-function-difference", &TFitOptions::workFunctionDifference},
    {"--series-resistance", &TFitOptions::seriesResistance},
    {"--key-unit", &TFitOptions::keyUnit},
    {"--recipe", &TFitOptions::recipe},
    {"--report", &TFitOptions::report},
    {"--sample", &TFitOptions::sample},
    {"--operator", &TFitOptions::operatorName},
    {"--note", &TFitOptions::note},
};

// The counterpart of ValueOption for options that take no value: being named sets the bool.
struct FlagOption {
    std::string_view name;
    bool TFitOptions::*flag;
};

// Two names may share a field, as -h and --help do. Giving a flag again changes nothing, because
// it can only set the field to true.
constexpr FlagOption kFlagOptions[] = {
    {"--depletion", &TFitOptions::depletion},
    {"--flip-voltage", &TFitOptions::flipVoltage},
    {"--csv", &TFitOptions::csv},
    {"--profile", &TFitOptions::profile},
    {"-h", &TFitOptions::help},
    {"--help", &TFitOptions::help},
    {"--version", &TFitOptions::version},
};

}  // namespace

// Fills `options` from argv and returns whether the command line is usable. On false the message
// has already been delivered, and `options` may be partly filled, so it is not to be used. Fields
// the arguments do not name keep what the caller passed in. With `usage` given, the message goes
// into that string instead of to standard error.
bool ReadFitOptions(int argc, char** argv, TFitOptions& options, std::string* usage) {
    usageSink = usage;
    // The destructor clears the sink on each way out, the many early returns and an exception
    // alike. Without it the thread would keep a pointer to the caller's string after the call, and
    // a later message could be written into a string that no longer exists.
    struct Restore {
        ~Restore() { usageSink = nullptr; }
    } restore;
    std::vector<std::string_view> given;  // the value options seen, to refuse a second one
    // Keeps `value` for `name` (given as NAME VALUE or NAME=VALUE): neither empty nor twice.
    const auto keep = [&](std::string_view name, std::string& into, std::string_view value) {
        // Emptiness has to be refused here because an empty field means "not given" in the checks
        // further down: an accepted --report= would look the same as no --report at all.
        if (value.empty()) {
            return Usage(std::string(name) + " needs a value; an empty one is not taken");
        }
        // This comes before the assignment so that `into` still holds the first value and the
        // message can show both: --area 1mm2 --area 2mm2 names '1mm2' and '2mm2'.
        if (std::ranges::find(given, name) != given.end()) {
            return Usage(std::string(name) + " is given twice ('" + into + "' and '" +
                         std::string(value) + "'); give it once");
        }
        // The names are views into argv, not copies, so the argument strings must stay unchanged
        // while the parsing runs.
        given.push_back(name);
        into = value;
        return true;
    };
    // Set by a bare "--" and not cleared again. It lets a file whose name starts with a dash be
    // given: in "-- -cv.dat" the second argument is a FILE, not an unknown option.
    bool optionsEnded = false;
    // Starts at 1 to pass over the program's name. The body moves `i` on by itself where an option
    // takes the next argument as its value, so that argument is not looked at again as a file or
    // an option.
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // A lone "-" has to be let through here as a file, since it stands for standard input and
        // would otherwise be looked up as an option. Files and options may be mixed in any order,
        // and the files keep the order in which they were given.
        if (optionsEnded || a == "-" || !a.starts_with("-")) {
            options.files.emplace_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        // The first '=' splits the name from the value, so a value may hold further ones:
        // --select=Freq=1000 gives the name --select and the value Freq=1000. Without a '=' find
        // returns npos, and substr(0, npos) leaves the whole argument as the name.
        const std::size_t equals = a.find('=');
        const std::string_view name = a.substr(0, equals);
        if (name == "--each") {
            // Set apart from eachColumn, because --each without a column is a request of its own:
            // `each` true with eachColumn empty.
            options.each = true;
            if (equals != std::string_view::npos) {
                // The '=' form never asks whether a file of that name exists, so --each=cv.dat
                // takes cv.dat as the column even where there is such a file. An empty column is
                // refused by `keep`.
                if (!keep(name, options.eachColumn, a.substr(equals + 1))) {
                    return false;
                }
                continue;
            }
            // An optional COLUMN: the next argument, unless it is an option or names a file.
            std::error_code noFile;
            // For "--each Freq cv.dat", Freq is taken as the column if no file has that name; for
            // "--each cv.dat" an existing cv.dat is left for the next turn of the loop and becomes
            // a FILE. The outcome thus depends on the current directory. A following "-" starts
            // with a dash and so stays standard input. The overload with an error code keeps a
            // failed look at the file system from throwing.
            if (i + 1 < argc && !std::string_view(argv[i + 1]).starts_with("-") &&
                !std::filesystem::exists(argv[i + 1], noFile)) {
                options.eachColumn = argv[++i];
            }
            continue;
        }
        if (name == "--select") {  // once for each key column, so as often as wanted
            // Collected apart from `keep`, which would refuse the second --select. The text stays
            // empty both for an empty value and for a missing one at the end of the line, so a
            // single check below covers the two cases.
            std::string select;
            if (equals != std::string_view::npos) {
                select = a.substr(equals + 1);
            } else if (i + 1 < argc) {
                select = argv[++i];
            }
            if (select.empty()) {
                return Usage("--select needs a value; an empty one is not taken");
            }
            // The COLUMN=VALUE text is stored whole and in the order given; it is not split here,
            // nor is it checked for a '='.
            options.selects.push_back(std::move(select));
            continue;
        }
        // The lookup uses the name without its '=' part, and it must be exact: a shortened name
        // such as --perm is not found and ends as an unknown option.
        const auto value = std::ranges::find(kValueOptions, name, &ValueOption::name);
        if (value != std::end(kValueOptions)) {
            std::string_view text;
            if (equals != std::string_view::npos) {
                text = a.substr(equals + 1);
            } else if (i + 1 < argc) {
                // The next argument is taken whatever it looks like, even with a leading dash,
                // because voltages are often negative: "--from -2 --to 0.5" stores "-2" and "0.5".
                // It also means that "--area --csv" stores "--csv" as the area and does not set
                // the flag.
                text = argv[++i];
            } else {
                return Usage(std::string(name) + " needs a value");
            }
            // Reaches the field through the table's member pointer; `keep` writes to it only after
            // both of its checks have passed.
            if (!keep(name, options.*(value->value), text)) {
                return false;
            }
            continue;
        }
        // Searches for the whole argument `a`, not for `name`, so a flag with a value attached is
        // refused: --csv=1 matches no entry and is reported in full as an unknown option.
        const auto flag = std::ranges::find(kFlagOptions, a, &FlagOption::name);
        if (flag == std::end(kFlagOptions)) {
            return Usage("unknown option '" + std::string(a) + "'");
        }
        options.*(flag->flag) = true;
    }
    // Help and version need neither a FILE nor a consistent set of options, so they leave before
    // the checks below. They are looked at after the whole walk, so a mistake found during it
    // still wins: "--help --bogus" is wrong usage.
    if (options.help || options.version) {
        return true;
    }
    // From here on the checks run in a fixed order and the first that fails gives the one message.
    // They stand after the loop because they compare options with each other, and the order of the
    // arguments must not matter.
    if (options.files.empty()) {
        return Usage("FILE is needed");
    }
    // Each of the two replaces the normal result on standard output with a table of its own
    // layout.
    if (options.csv && options.profile) {
        return Usage("--csv and --profile exclude each other");
    }
    if (options.profile && !options.report.empty()) {
        return Usage("--profile and --report exclude each other");
    }
    // These three texts appear in the report alone, so without one they would be dropped without a
    // word; the refusal tells the user what is lacking.
    if (options.report.empty() &&
        (!options.sample.empty() || !options.operatorName.empty() || !options.note.empty())) {
        return Usage("--sample, --operator and --note name what a report is of: give --report");
    }
    // The rows of a profile carry just V, W and N, with nothing to tell which file or sweep a row
    // came from. At least one file is certain at this point, so the test for more than one leaves
    // exactly one.
    if (options.profile && (options.files.size() > 1 || options.each)) {
        return Usage("--profile takes one FILE and one sweep");
    }
    // DeviceNamed tests false for a word it does not know. The empty text is let through first,
    // since it means that --device was not given and the kind is still to be found elsewhere.
    if (!options.device.empty() && !DeviceNamed(options.device)) {
        return Usage("--device takes schottky, pn, lgad, electrochemical or mos, not '" +
                     options.device + "'");
    }
    // The comparison is exact, so "Device" or a shortened "electro" is refused. An empty
    // convention passes and stays empty: no default is filled in here.
    if (!options.convention.empty() && options.convention != "device" &&
        options.convention != "electrochemical") {
        return Usage("--convention takes device or electrochemical, not '" + options.convention +
                     "'");
    }
    // Refuses a spelled-out contradiction only. With --device electrochemical alone the convention
    // is still empty, not "device", and the pair passes; --convention electrochemical beside
    // another kind of device is not stopped by this check either.
    if (options.convention == "device" &&
        DeviceNamed(options.device) == TDeviceKind::Electrochemical) {
        return Usage("--convention device and --device electrochemical exclude each other");
    }
    // Leaving the option out keeps the text empty instead of storing "n", so that later code can
    // tell a stated carrier type from one that a file's header may supply.
    if (!options.carrier.empty() && options.carrier != "n" && options.carrier != "p") {
        return Usage("--carrier takes n or p, not '" + options.carrier + "'");
    }
    // True promises that the options fit together, not that each value can be used: a text such as
    // --area abc or --gate xyz gets this far and is left to the code that turns the options into
    // settings.
    return true;
}

}  // namespace scv
