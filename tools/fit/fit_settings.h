// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include "model/exceptions.h"
#include "model/measurement/analysis/analysis_settings.h"
#include "model/measurement/series/series.h"
#include "tools/fit/fit_options.h"

namespace scv {

// A value an option does not take: wrong usage, whatever the files hold.
class EBadOption : public Exception {
public:
    using Exception::Exception;
};

// The analysis settings the options state, read as the help says and checked by the
// analysis's one check (SettingProblems), each problem named by its option:
//   --states 1e308 → "--states: 有効状態密度は 1E15〜1E22 cm⁻³（1E21〜1E28 m⁻³）でなければ…"
// Throws EBadOption.
TAnalysisSettings SettingsOf(const TFitOptions& options);

// What the options say of each file: the capacitance and voltage columns by name, the unit,
// the selections and the column to split each file by. Throws EBadOption for a unit that is no
// capacitance's or a --select that is not COLUMN=VALUE.
TSeriesRequest RequestOf(const TFitOptions& options);

}  // namespace scv
