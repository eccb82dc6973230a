// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/measurement/analysis/sweep_analysis.h"

namespace scv {

// Every quantity derived from a sweep within the bounds its physics sets: a density, a trap
// density, a thickness, a capacitance or a resistance below zero, or no finite number, is no
// measurement of one, however plausible its digits. It is withheld, and a warning (or the
// quantity's own reason) says which and why.
//   a high–low D_it of −3.6E14 m⁻²·eV⁻¹ → none, and "高低周波法の D_it が負です（…）…"
//   a series resistance of −12 Ω → none, and the warning
void WithholdTheUnphysical(TSweepAnalysis& analysis);

}  // namespace scv
