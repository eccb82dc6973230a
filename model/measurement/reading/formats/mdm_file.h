// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "model/measurement/reading/measurement_table.h"

namespace scv {

// A model-extraction measurement file (.mdm), as device-modelling groups and process design
// kits publish their C–V:
//
//   BEGIN_HEADER
//    ICCAP_INPUTS
//     vb  V  B  D  GROUND  SMU1  0.1  LIN  1  -5  0.2  27     (name, mode, + node, − node, …)
//     vd  V  D  GROUND  GROUND  SMU2  0.1  LIST  2  0  1
//    ICCAP_OUTPUTS
//     cbd  C  B  D  CM  M
//    ICCAP_VALUES
//     TEMP  " 27.0000 "                                        (°C)
//     AD    "1.0e-8"                                           (SPICE notation: "37.50n")
//   END_HEADER
//   BEGIN_DB
//    ICCAP_VAR  vd  0
//    #vb   cbd
//    -5    1.2e-13
//    …
//   END_DB
//   BEGIN_DB …                                                 (one block per outer value)
//
// gives a table of the block's columns named with the unit of their mode ("vb [V]",
// "cbd [F]"), then one column per ICCAP_VAR holding its value on every row of its block
// ("vd [V]"), so the blocks become the sweeps of a series keyed by it. The temperature is
// TEMP in °C; AD, or W·L·M where there is no AD, is offered as the area and named; a FREQ value
// or a single frequency variable is the frequency. Each value is held, once its SPICE suffix
// has scaled it, to the rule of physical_value.h and refused by its line where it fails
// (AD "1e308meg", TEMP below −273.15 °C, a frequency variable of 0); a zero AD, W or L is one
// the setup leaves unset, and a value that is no number is left out with a warning. A voltage is the file's: the + node's
// against the − node's, said in a reading choice ("vb: 節点 B の節点 D に対する電圧"); an input
// applied to the − node of a gate ("vg V B G", the bulk against the gate) is read as the gate's
// voltage against the other node, its sign turned and said so. A block's ICCAP_VAR lines and
// its names line come in either order before its rows. Throws Exception naming the line for a
// block whose columns or variables differ from the first's, a variable named after the rows
// of its block or twice in it, a row of too few numbers or a block that is not closed.
bool IsMdmText(std::string_view firstBytes);
TMeasurementTable ReadMdmText(std::string_view text, const std::string& fileName);

}  // namespace scv
