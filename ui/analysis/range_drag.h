// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "model/measurement/junction/mott_schottky_fit.h"

namespace scv {

class TChart;

// Shift and a drag across `chart` choose a range of its x values: while `active` says so, the
// strip follows the mouse and `chosen` hears the range at the release (a click chooses an
// empty one). A plain drag still zooms, as on every chart. Lives as long as the chart.
void InstallRangeDrag(TChart& chart, std::function<bool()> active,
                      std::function<void(TFitRange)> chosen);

}  // namespace scv
