// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>

#include "model/measurement/analysis/warning.h"
#include "model/measurement/junction/mott_schottky_fit.h"
#include "model/measurement/reading/measurement.h"

namespace scv {

// The loss of a sweep's small-signal response over the fitted range: the dissipation
// D = G/(ωCp) = ωRsCs of its points, where the file gives the loss (a G, R, D, Q or an
// impedance beside the capacitance). At D above kLossBound the parallel and series models
// differ by more than 1 % (Cs = Cp·(1 + D²)): the capacitance depends on the circuit assumed.
//   D of 0.02, 0.05, 0.3 over the range → lowest 0.02, highest 0.3, 3 points; warned
inline constexpr double kLossBound = 0.1;

struct TSmallSignalLoss {
    double lowest = 0;
    double highest = 0;
    std::size_t points = 0;  // in the range with a known D
};

// Nothing where the sweep has no loss, or none of the range's points has a known D.
std::optional<TSmallSignalLoss> LossOverRange(const TMeasurement& measurement,
                                              const TFitRange& range);

// "損失 D = G/(ωC) が当てはめの範囲で 0.1 を超えます（最大 1.4）: …", naming the remedies: the
// other model's column and a series resistance taken out. Nothing at or below kLossBound.
std::optional<TWarning> LossWarning(const TSmallSignalLoss& loss);

}  // namespace scv
