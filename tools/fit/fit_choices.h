// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "model/measurement/analysis/analysis_run.h"
#include "model/measurement/analysis/analysis_settings.h"
#include "model/measurement/reading/measurement_table.h"
#include "tools/fit/fit_options.h"
#include "tools/fit/fit_readable.h"

namespace scv {

// What schottky-cv-fit says of the choices behind a result: where each came from, in the
// command line's words (its options).

// The first lines of a readable result: the column (by name and position, and why), its unit,
// the voltage column, the sweep, the device, the carrier type, a MOS capacitor's oxide and gate,
// and the constants with their sources. `given` are the settings as the options state them.
std::vector<TChoiceLine> ChoiceLines(const TMeasurementTable& table, const TSweepRun& run,
                                     const TFitOptions& options, const TAnalysisSettings& given);

// On standard error: what the program took from the file where the options said nothing (ε_s,
// S, and an S given over the file's own), and, where it had others, the voltage column it
// took (--csv and --profile only: a readable result says it in its first lines).
void NoteFileConstants(const TSweepRun& run, const TAnalysisSettings& given);
void NoteVoltageChoice(const TMeasurementTable& table, const TMeasurement& measurement);

// The gate stack means something only to a MOS capacitor; given for another device, it is
// named as unused rather than dropped without a word.
void NoteUnusedMosOptions(const TFitOptions& options, const TAnalysisSettings& settings);

}  // namespace scv
