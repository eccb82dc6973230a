// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "model/measurement/reading/measurement.h"
#include "model/measurement/reading/measurement_table.h"
#include "model/measurement/reading/remedied_text.h"
#include "model/measurement/reading/sweep_selection.h"
#include "model/measurement/series/series.h"

namespace scv {

// What the program cannot tell of a file by itself and must ask, decided once for every front
// end: the command line turns each question into its refusal naming the option (exit status 1),
// the window into its dialog, Python into an exception with the choices.
//   a table of Cp and Cs (both named for a capacitance)
//     → CapacitanceColumn, columns {Cp, Cs}: "どの列が容量か決められません。…"
//   a column "C" of values 138…317 and no unit → CapacitanceUnit, unit pF
//   a table of 41 frequencies, one sweep wanted → Sweeps, keys {freq/Hz: 41 values}
enum class TQuestionKind { CapacitanceColumn, CapacitanceUnit, VoltageColumn, Sweeps };

struct TFileQuestion {
    TQuestionKind kind;
    std::vector<std::size_t> columns;   // the columns to choose from (capacitance, voltage)
    std::size_t column = 0;             // CapacitanceUnit: the column whose unit is asked
    std::optional<TUnitQuestion> unit;  // CapacitanceUnit: the unit its values look like in
    std::vector<TSweepSelector> keys;   // Sweeps: each key that still tells sweeps apart
    TRemediedText text;  // the sentence, with the file, naming the setting that answers it
};

// Which questions a front end asks: the command line one sweep unless told to fit each, and
// it takes the voltage column it prefers (saying so); the window offers every sweep in its
// dialog, and asks about voltage columns it cannot tell apart by their names.
struct TQuestionsAsked {
    bool sweeps = true;
    bool voltageColumns = false;
};

// The questions `table` raises under `request` (what the user has answered already), in the
// order they are answered: the capacitance column (none can be taken without a question, or
// the one named is not there), its unit (it states none and its values cannot be farads), the
// voltage column, the sweeps. A question that stands in the way of the later ones ends the list
// (no unit is asked of a column not chosen).
std::vector<TFileQuestion> FileQuestions(const TMeasurementTable& table,
                                         const TSeriesRequest& request,
                                         const TQuestionsAsked& asked = {});

// The parts SeriesOf asks of each file: the capacitance column the request takes (by number,
// by name, or the default), or the question where it takes none; the question about its unit,
// where there is one; the voltage column the request names, or the question where it is not
// there.
struct TColumnAnswer {
    std::optional<std::size_t> column;
    std::optional<TFileQuestion> question;
};
TColumnAnswer CapacitanceColumnOf(const TMeasurementTable& table, const TSeriesRequest& request);
std::optional<TFileQuestion> UnitQuestionOf(const TMeasurementTable& table, std::size_t column,
                                            const TSeriesRequest& request);
TColumnAnswer VoltageColumnOf(const TMeasurementTable& table, const TSeriesRequest& request);

}  // namespace scv
