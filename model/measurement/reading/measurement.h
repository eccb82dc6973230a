// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/measurement/reading/measurement_table.h"
#include "model/measurement/reading/sweep_selection.h"

namespace scv {

// The rows of one sweep: those whose value in `column` lies in [low, high].
struct TSweepRows {
    std::size_t column = 0;
    double value = 0;  // the sweep's set point, as the column writes it
    double low = 0;
    double high = 0;
};

// What to take out of a table.
struct TSweepChoice {
    std::optional<std::size_t> capacitanceColumn;  // default: DefaultCapacitanceColumn
    std::optional<TSweepRows> sweep;               // default: every row
    bool flipVoltage = false;  // V becomes −V (reverse bias written as positive magnitudes)
};

// The conditions of a measurement, in SI, where its file says them: the sweep's own value
// (its selector column, or the frequency its capacitance column is of) first, then the header.
struct TMeasurementConditions {
    std::optional<double> temperature;   // K
    std::optional<double> frequency;     // Hz
    std::optional<double> area;          // m²
    std::optional<double> permittivity;  // relative
};

// One C–V sweep in SI units.
struct TMeasurement {
    std::string fileName;
    std::string capacitanceLabel;
    std::string sweepLabel;           // "Freq [Hz] = 1000"; empty for every row of the file
    std::vector<double> voltage;      // V, after the flip
    std::vector<double> capacitance;  // F, every one > 0
    std::size_t skippedRows = 0;      // rows with C ≤ 0, left out
    bool flipped = false;             // the voltages are the file's with their sign turned
    TMeasurementConditions conditions;
    std::vector<std::string> readingWarnings;  // what reading the file left out, and why
};

// The capacitance column a table offers without a question: its one column named for a
// capacitance or, in a table without such names, its one column other than the voltage whose
// values can be capacitances (CanBeCapacitance). Columns the program made (Cs(Z), ...) are no
// reason to ask. Nothing when there are several, or none:
// then the user must choose, and `candidates` are the columns to choose from.
struct TCapacitanceGuess {
    std::optional<std::size_t> column;
    std::vector<std::size_t> candidates;
};
TCapacitanceGuess DefaultCapacitanceColumn(const TMeasurementTable& table);

// The voltage column: the one named for it, or the first column.
std::size_t VoltageColumnOrFirst(const TMeasurementTable& table);

// Takes one sweep out of `table`: V from the voltage column, C from the chosen capacitance
// column (or the default one), the chosen sweep's rows only. Rows with C ≤ 0 are left out and
// counted. Throws Exception when no column can be taken without a question (naming the
// columns and their first values) or when no row is left.
TMeasurement ExtractMeasurement(const TMeasurementTable& table, const TSweepChoice& choice);

// The same, for a choice of every row, without a copy: the table hands its values over and
// keeps only its names and header (TMeasurementTable::TakeColumns). A choice of some rows
// copies them, and the table keeps its values.
TMeasurement TakeMeasurement(TMeasurementTable& table, const TSweepChoice& choice);

}  // namespace scv
