// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace scv {

// The type of the doping the depletion region is in: donors (n) or acceptors (p). A file's
// header may say it; the analysis reads the density as N_D or N_A by it.
enum class TCarrier { N, P };

}  // namespace scv
