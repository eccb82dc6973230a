// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "model/measurement/junction/mott_schottky_fit.h"
#include "model/measurement/reading/measurement.h"

namespace scv {

// The part of a junction's sweep in which the device is in its physical range. A sweep
// measured on into breakdown, or past what the meter can read, ends in readings that are no
// depletion region's capacitance; the tail they make, at the reverse end, is left out before
// any knee, plateau or profile is looked for. The tail begins, counted from the forward end,
// at the first of:
//  - a reading of C ≤ 0 (left out when the sweep was taken) in the reverse half of the sweep;
//  - a jump of the capacitance by a factor of kTailJump or more from one point to the next,
//    in the reverse half;
//  - the capacitance rising again past a plateau (TSweepShape::breakdownFrom).
// A glitch in the forward half is the meter's, and only left out as ever.
//   a detector's C falling to a plateau of 10 pF at −200 V, then −3 pF, 2 pF, −1 pF, 2 pF on to
//   −220 V → usable from 0 to −200 V; the tail from −205 V: 2 points, and 2 readings of C ≤ 0
inline constexpr double kTailJump = 10;

struct TUsableSweep {
    std::optional<double> tailFrom;   // V, as analysed; none: the whole sweep is usable
    bool tailBelow = false;           // the tail is at and below tailFrom; else at and above
    std::size_t tailPoints = 0;       // the points of C > 0 left out with it
    std::size_t tailNonPositive = 0;  // and its readings of C ≤ 0
    std::string why;                  // what ended the usable sweep, in words
};
TUsableSweep UsableSweep(const TMeasurement& measurement, TConvention convention, TCarrier carrier);

// The measurement without its tail; as it is where it has none.
TMeasurement WithoutTail(const TMeasurement& measurement, const TUsableSweep& usable);

// "−205 V から逆バイアス側の 2 点（と C ≤ 0 の読み 2 点）は降伏か測定の限界の先として解析に
// 使いません（C ≤ 0 の読み）": the line that says what was left out.
std::string TailLine(const TUsableSweep& usable);

}  // namespace scv
