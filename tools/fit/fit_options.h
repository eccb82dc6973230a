// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace scv {

// The command line of schottky-cv-fit, as typed; numbers are read where they are used, so that
// a message can name the option.
struct TFitOptions {
    std::vector<std::string> files;
    std::string permittivity, area;  // empty: what the file states
    std::string from, to;
    std::string column, voltageColumn, capacitanceUnit;
    std::vector<std::string> selects;  // --select, once for each key column
    std::string convention;            // empty: device
    std::string device;                // empty: what the file's header suggests, else none
    std::string carrier;               // empty: what the file's header says, else n
    std::string profileWindow;
    std::string temperature, material, states;
    bool depletion = false;
    std::string rise, plateau;                                           // V1:V2
    std::string oxide, oxidePermittivity, gate, workFunctionDifference;  // a MOS capacitor's
    std::string seriesResistance;                                        // taken out of every point
    std::string keyUnit;  // what bare numbers naming the columns are in: K, °C, Hz, kHz, MHz
    std::string recipe;   // a saved analysis whose settings and choices apply to the files
    std::string report;   // --report FILE.pdf; empty: none
    std::string sample, operatorName, note;  // what the report names; sample: the header's
    bool each = false;
    std::string eachColumn;  // --each COLUMN; empty: each file's own sweep column
    bool flipVoltage = false;
    bool csv = false;
    bool profile = false;
    bool help = false;
    bool version = false;
};

// Reads the arguments; false after a usage message, printed to standard error or, where `usage`
// is given, kept there. "--" ends the options.
bool ReadFitOptions(int argc, char** argv, TFitOptions& options, std::string* usage = nullptr);

// The --help text.
extern const char* const kFitHelp;

}  // namespace scv
