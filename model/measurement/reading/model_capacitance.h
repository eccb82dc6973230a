// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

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
void AddModelCapacitances(TMeasurementTable& table);

// "（直列モデル）", "（並列モデル）", "（Z′ と Z″ から求めた直列モデル）", ...: what a
// column is, for a list to choose from; empty where nothing is known.
std::string ModelNote(const TMeasurementColumn& column);

}  // namespace scv
