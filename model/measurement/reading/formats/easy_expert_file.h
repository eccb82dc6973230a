// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "model/measurement/reading/measurement_table.h"

namespace scv {

// A parameter analyser's CSV export: setup lines, then the names and one line per point,
//
//   SetupTitle, C-V Sweep
//   PrimitiveTest, C-V Sweep
//   TestParameter, Measurement.Secondary.Frequency, 1000000
//   TestParameter, Channel.Unit, CMU1:MF/SC
//   DataName, Vbias, Cp, G
//   DataValue, -5, 1.2e-12, 3.1e-6
//   DataValue, -4.9, 1.21e-12, 3.1e-6
//
// gives the table of DataName's columns. A TestParameter whose name holds "Freq" (or "Temp")
// and one number is the frequency in Hz (the temperature, in K where its name or value says
// so, else °C), said in a reading choice, and held to the rule of physical_value.h: a
// frequency of 0 or a temperature of −300 °C is refused by its line. So is every cell that is
// not finite as written or once its unit in the name scales it. Several setups in one file, each with its DataName
// and DataValue lines, become the sweeps of a series keyed by a column "Setup" (1, 2, …).
// Throws Exception naming the line for a DataValue of another width than its names, a value
// that is no number, and setups whose names differ.
bool IsEasyExpertText(std::string_view firstBytes);
TMeasurementTable ReadEasyExpertText(std::string_view text, const std::string& fileName);

}  // namespace scv
