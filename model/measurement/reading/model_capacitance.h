// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/measurement/reading/measurement_table.h"

namespace scv {

// The capacitance of an impedance, by the model of an impedance analyser, with ω = 2πf:
//   series model (a capacitor in series with a resistor):   Cs = −1 / (ω·X),
//   parallel model (a capacitor beside a conductance):     Cp = −X / (ω·(R² + X²)),
// from Z = R + jX (X < 0 for a capacitive sample); and from a parallel capacitance Cp with its
// conductance G, the series one Cs = Cp·(1 + (G / (ω·Cp))²).
double SeriesCapacitance(double resistance, double reactance, double frequency);
double ParallelCapacitance(double resistance, double reactance, double frequency);
double SeriesFromParallel(double capacitance, double conductance, double frequency);

// Marks the table's capacitance columns with their model ("Cs" series; "Cp", and a "C" beside
// its "G", parallel) and adds the other model's columns, after the file's own:
//  - "Cs(Z)" and "Cp(Z)" where the table holds Re(Z) and Im(Z) (or −Im(Z)) and a frequency
//    column;
//  - "Cs(C,G)" for each capacitance column of the parallel model with its conductance column
//    ("C 1 kHz" and "G 1 kHz", or "C" and "G" with a frequency column), the frequency from
//    the column's own, its name, a frequency column or the header. A header that says the G
//    columns hold G/2πf ("G/2pif-Switch: ON") is taken at its word.
// A sweep value of 0 Hz (a rest record) gives no capacitance (0).
//  - from a capacitance of a known model with its loss beside it (matched as C and G are): Rp
//    beside Cp, Rs beside Cs, a dissipation D or a quality factor Q beside either, the other
//    model's "Cs(C,R)", "Cp(C,R)", "Cs(C,D)", "Cp(C,Q)", … as Cs = Cp·(1 + D²), Cp = Cs/(1 + D²);
//  - from an impedance's magnitude and phase ("|Z|" and "Theta (deg)"; a phase without a unit
//    is in degrees where any exceeds a right angle), its parts "Re(Z)" and "Im(Z)", then
//    Cs(Z) and Cp(Z) as above.
//  - from the parallel-model columns of the two highest frequencies with their losses
//    ("C 1 kHz" and "C 10 kHz" beside their G), the dual-frequency capacitance
//    "C(1 kHz,10 kHz)" = [f₁²C₁(1 + D₁²) − f₂²C₂(1 + D₂²)]/(f₁² − f₂²), free of a series
//    resistance and a parallel leak.
// Each capacitance with a known loss says which (TMeasurementColumn::loss).
void AddModelCapacitances(TMeasurementTable& table);

// The frequency of each row, for a column of a frequency of its own or none: the column's own,
// the table's frequency column (in its unit), or the header's; 0 where none is known.
using TRowFrequency = std::function<double(std::size_t row, std::optional<double> own)>;
TRowFrequency RowFrequency(const TMeasurementTable& table);

// The dissipation D = G/(ωCp) = ωRsCs of every row of a capacitance column with a known loss,
// from the loss beside it (a made column's from the column it was made of); NaN where the loss
// is unknown, the frequency is needed and unknown, or D is not finite and positive.
//   Cp = 1 nF with G = 6.283 µS at 1 kHz → D = 1;   Cs with Q = 20 → D = 0.05
std::vector<double> DissipationOfColumn(const TMeasurementTable& table, std::size_t column);

// "（直列モデル）", "（並列モデル）", "（Z′ と Z″ から求めた直列モデル）", ...: what a
// column is, for a list to choose from; empty where nothing is known.
std::string ModelNote(const TMeasurementColumn& column);

}  // namespace scv
