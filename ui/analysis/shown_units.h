// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "model/measurement/analysis/result_table.h"

namespace scv {

// The units results are shown in: SI, or the lab's (cm⁻³, pF, µm, cm², and nm for an oxide).
// The CSV and the exports stay in SI.
struct TShownUnit {
    double scale = 1;  // shown = SI × scale
    QString name;
};
struct TShownUnits {
    bool lab = false;
    TShownUnit density, capacitance, length, thinLength, area;
};
inline const TShownUnits kSiUnits{false, {1, "m⁻³"}, {1, "F"}, {1, "m"}, {1, "m"}, {1, "m²"}};
inline const TShownUnits kLabUnits{true,        {1e-6, "cm⁻³"}, {1e12, "pF"},
                                   {1e6, "µm"}, {1e9, "nm"},    {1e4, "cm²"}};

// A column of the results table in the units shown: "N_D (cm⁻³)", "V_d (V)",
// "D_it (cm⁻² eV⁻¹)" (trap densities always per cm², as every lab writes them), "R²".
QString ShownHeading(const TResultColumn& column, const TShownUnits& units);
// A value of it in the units shown: "(1.234 ± 0.012)E16", "0.442 ± 0.005", "—" where the sweep
// has none.
QString ShownCell(const TResultColumn& column, const TResultValue& value, const TShownUnits& units);

}  // namespace scv
