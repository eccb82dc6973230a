// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace scv {

// A MOS capacitor measured in the parallel model (C_m beside G_m at ω = 2πf) behind a series
// resistance R_s (the substrate, the back contact). In strong accumulation the device is its
// oxide alone, so the point's impedance is R_s in series with 1/(jωC_ox):
//   R_s = G_ma / (G_ma² + ω²·C_ma²).
// Taking R_s out of a point, a = G_m − (G_m² + ω²C_m²)·R_s:
//   C_c = (G_m² + ω²C_m²)·C_m / (a² + ω²C_m²),   G_c = (G_m² + ω²C_m²)·a / (a² + ω²C_m²).
// (E. H. Nicollian and J. R. Brews, MOS Physics and Technology, Wiley 1982, §5.5.)
double SeriesResistance(double capacitance, double conductance, double frequency);

struct TParallelAdmittance {
    double capacitance = 0;  // F
    double conductance = 0;  // S
};
TParallelAdmittance WithoutSeriesResistance(const TParallelAdmittance& measured, double frequency,
                                            double resistance);

}  // namespace scv
