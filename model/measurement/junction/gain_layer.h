// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <string>

#include "model/measurement/junction/doping_profile.h"
#include "model/measurement/junction/full_depletion.h"
#include "model/measurement/junction/mott_schottky_fit.h"

namespace scv {

// A detector with a gain layer (an LGAD): a thin, highly doped layer under the junction, then a
// lightly doped bulk. Its 1/C² rises slowly while the gain layer depletes, steeply once the
// depletion reaches the bulk, and stops where the bulk is depleted too:
//  - the gain layer's depletion voltage V_gl is where the line of the slow rise meets the line
//    of the steep one. The steep rise is the run of points around the steepest slope of 1/C²
//    whose slopes reach a quarter of it (less its end points where it is long); the slow rise
//    is the Mott–Schottky fit (`gainLine`) where it lies before the steep one, else the widest
//    straight run that ends where the steep one begins. Where fewer than three points rise
//    steeply, V_gl is the middle of the steepest step, its error half the step;
//  - the bulk's full depletion V_fd is where the steep line meets the plateau (FullDepletion,
//    its rising part the steep run);
//  - the gain layer's peak doping and its depth are the highest N(W) of the profile in reverse
//    bias (a window's width from zero) up to V_gl, and its W; the doping's error is its local
//    line's, the depth's half the step of W around it. A highest N(W) at either end of that
//    side is no peak the profile shows: withheld, with the reason (peakFailure).
// Throws Exception saying what is missing: no steep rise, no gain layer before it.
inline constexpr double kSteepShare = 0.25;  // of the steepest slope: what still rises steeply

struct TGainLayer {
    double voltage = 0;  // V_gl, as analysed
    double voltageError = 0;
    double fileVoltage = 0;  // in the file's own voltages (set by the analysis)
    double peakDensity = 0;  // m⁻³
    double peakDensityError = 0;
    double depth = 0;  // W at the peak, m
    double depthError = 0;
    // Why the peak is withheld: its N(W) is largest at an end of the gain layer's side, where
    // the profile may not yet have reached its maximum. Empty: found.
    std::string peakFailure;
    TStraightLine gain;                  // the gain layer's line
    TStraightLine steep;                 // the bulk's steep rise; V_gl where it meets the gain line
    std::optional<TFullDepletion> bulk;  // the bulk's knee, where it has a plateau
    std::string bulkFailure;             // why not
};

TGainLayer GainLayer(std::span<const double> voltage, std::span<const double> capacitance,
                     double permittivity, double area, TConvention convention, TCarrier carrier,
                     const TMottSchottkyFit& gainLine, std::size_t profileWindow);

}  // namespace scv
