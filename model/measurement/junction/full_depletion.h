// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>

#include "model/measurement/junction/mott_schottky_fit.h"

namespace scv {

// The full depletion of a diode: beyond a knee voltage its depletion region fills the whole
// device and 1/C² stops changing. The knee V_fd is where a straight line through the rising
// part of 1/C² meets one through the plateau after it; the plateau's capacitance C_p there
// gives the depleted thickness
//   d = ε_s·ε₀·S / C_p.
// The plateau is the run of points at the reverse end within a few per cent of the smallest
// capacitance, as the automatic fit range finds it (TSweepShape), less its tenth next to the
// knee; the rising part is the widest straight run (R² ≥ kRisingMinimumRSquared, at least
// kRisingMinimumPoints points) that starts a twentieth of the way from the knee toward zero
// bias and reaches at most half way. Either range may be given instead. Standard errors come
// from the two fits' covariances, by the derivatives of each result.
inline constexpr double kRisingMinimumRSquared = 0.99;
inline constexpr std::size_t kRisingMinimumPoints = 3;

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
    TStraightLine rising;  // the two lines, for drawing them
    TStraightLine plateau;
};

// Throws Exception saying why there is no knee: no plateau, no straight rising part, or
// lines that do not meet in the sweep.
TFullDepletion FullDepletion(std::span<const double> voltage, std::span<const double> capacitance,
                             double permittivity, double area, TConvention convention,
                             TCarrier carrier, const TDepletionRanges& ranges = {});

}  // namespace scv
