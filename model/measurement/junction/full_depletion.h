// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/measurement/junction/mott_schottky_fit.h"

namespace scv {

// The full depletion of a diode: beyond a knee voltage its depletion region fills the whole
// device and 1/C² stops changing. The knee V_fd is where a straight line through the rising
// part of 1/C² meets one through the plateau after it; the plateau's capacitance C_p there
// gives the depleted thickness
//   d = ε_s·ε₀·S / C_p.
// The rising part is the Mott–Schottky region the fit found (`depletionFit`, which the caller
// gives where the fit is plausible), where it stops short of the plateau; otherwise the
// steepest straight part of log C against log |V|; otherwise the widest straight run
// (R² ≥ kRisingMinimumRSquared, at least kRisingMinimumPoints points) that starts a twentieth
// of the way from the plateau toward zero bias and reaches at most half way. The plateau is the
// run of points at the reverse end within a few per cent of the smallest capacitance, as the
// automatic fit range finds it (TSweepShape), less its tenth next to the knee. Either range
// may be given instead. Standard errors come from the two fits' covariances, by the
// derivatives of each result.
//
// The knee is checked as an analyst would:
//  - the plateau is flat: its line's capacitance changes by at most kPlateauChange over it;
//  - the capacitance does not creep into its plateau: the measured 1/C² at V_fd lies within
//    kCreepDeficit of the corner of the two lines;
// each a warning in Japanese; and `spread` gives the lowest and the highest V_fd over other
// defensible ranges (each half of the rise, the rises the other ways find, the far half of
// the plateau), which the caller warns of where they lie farther apart than the larger of
// three standard errors and kKneeSpread of |V_fd|.
inline constexpr double kRisingMinimumRSquared = 0.99;
inline constexpr std::size_t kRisingMinimumPoints = 3;
inline constexpr double kPlateauChange = 0.03;
inline constexpr double kCreepDeficit = 0.1;
inline constexpr double kKneeSpread = 0.05;

struct TDepletionRanges {
    std::optional<TFitRange> rising;  // in the voltages as analysed
    std::optional<TFitRange> plateau;
};

struct TFullDepletion {
    double voltage = 0;  // V_fd, V, as analysed (negative for reverse bias)
    double voltageError = 0;
    double fileVoltage = 0;         // the same in the file's own voltages (set by the analysis)
    double plateauCapacitance = 0;  // C_p, F
    double plateauCapacitanceError = 0;
    double thickness = 0;  // d, m
    double thicknessError = 0;
    TStraightLine rising;  // the two lines, for drawing them; their ranges are the points used
    TStraightLine plateau;
    TFitRange fileRising;  // the two ranges in the file's own voltages (set by the analysis)
    TFitRange filePlateau;
    std::optional<TFitRange> spread;    // the lowest and highest V_fd of the other ranges
    std::size_t spreadChoices = 0;      // the choices of ranges it is over, this one among them
    std::vector<std::string> warnings;  // what makes the knee doubtful
};

// Where two straight lines of 1/C² meet, and the standard error of that voltage from the two
// fits' covariances (the fits independent).
struct TIntersection {
    double voltage = 0;
    double error = 0;
};
TIntersection Intersection(const TStraightLine& first, const TStraightLine& second);

// Throws Exception saying why there is no knee: no plateau, no straight rising part, or
// lines that do not meet in the sweep.
TFullDepletion FullDepletion(std::span<const double> voltage, std::span<const double> capacitance,
                             double permittivity, double area, TConvention convention,
                             TCarrier carrier, const TDepletionRanges& ranges = {},
                             const std::optional<TFitRange>& depletionFit = std::nullopt);

}  // namespace scv
