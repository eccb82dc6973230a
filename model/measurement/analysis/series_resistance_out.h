// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "model/measurement/reading/measurement.h"

namespace scv {

// A sweep with a series resistance R_s taken out of every point, as an impedance analyser's
// own correction would: each point's admittance Y = G + jωCp (from its capacitance, the model
// it was measured in and its dissipation D: Cp = Cs/(1 + D²) of a series one, G = ωCp·D), the
// junction's impedance Z_j = 1/Y − R_s, and from Y_j = 1/Z_j its Cp and G; the capacitance
// given back in the model it was measured in (Cs = Cp·(1 + D²)), with its D and G.
//   Cp = 1 nF, G = 1 mS at 100 kHz behind 10 Ω → Cp = 1.0013 nF, G = 0.9907 mS
// Throws Exception naming the file where R_s is negative or not finite, the frequency or a
// point's loss is unknown (a C alone has no admittance to take a resistance out of), or the
// correction leaves a capacitance that is not positive (R_s is more than the points hold).
TMeasurement WithoutSeriesResistance(const TMeasurement& measurement, double resistance);

// The sweep with the conductance G = ωCp·D of every point beside its parallel-model capacitance,
// where the file gives its loss in another form (Rp, D, Q, an impedance) and the frequency is
// known: what a MOS capacitor's R_s and D_it are taken from. Nothing where it has its G, no
// loss, or a capacitance of another model: the sweep serves as it is.
std::optional<TMeasurement> WithConductanceOfItsLoss(const TMeasurement& measurement);

}  // namespace scv
