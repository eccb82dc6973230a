// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "model/measurement/reading/measurement_table.h"

namespace scv {

// An electrochemistry workstation's data file (.DTA): tab-separated lines of a name, a type,
// a value and a description, then tables,
//
//   EXPLAIN
//   TAG        MOTTSCHOTTKY
//   AREA       QUANT   1.00000E+000    Sample &Area (cm^2)
//   FREQ       QUANT   1.00000E+003    AC &Freq. (Hz)
//   ZCURVE     TABLE
//           Pt   Time  Freq  Zreal  Zimag  Vdc
//           #    s     Hz    ohm    ohm    V
//           0    1     1000  12.5   -1.6E4 -0.5
//
// gives the table of the first TABLE's columns, each named with its unit ("Zreal [ohm]",
// "Vdc [V]"), and the rows of every later table of the same columns, keyed by a column
// "Curve" (1, 2, …) where there are several. A later table is read in its own units row and
// its values turned into the first table's units (mV into V, said in a reading choice); units
// that cannot be turned into each other are refused by that row. AREA is the area, in the unit
// its description states (cm² where it states none, as the instrument writes it); FREQ the
// frequency where no column gives it; each held to the rule of physical_value.h in SI and
// refused by its line where it fails (AREA 0), left out with a warning where it is no number.
// A decimal comma, as some locales write the file, is read as such. The series and parallel
// capacitances are made of Zreal and Zimag as for any table. The TAG line makes the device an
// electrochemical cell: the potential is an electrode's. Throws Exception naming the line for
// a row of too few numbers, a field that is no number or not finite and tables whose columns
// differ.
bool IsGamryText(std::string_view firstBytes);
TMeasurementTable ReadGamryText(std::string_view text, const std::string& fileName);

}  // namespace scv
