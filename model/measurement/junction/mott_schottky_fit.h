// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "model/measurement/reading/carrier.h"

namespace scv {

// The junction room (model/measurement/junction/): one sweep of a junction becomes its fit, its
// range, its profile and its device quantities; it reads sweeps (reading/) and knows nothing of
// series.
//
// The Mott–Schottky analysis of a measured C–V sweep: 1/C² = a + b·V is fitted by least
// squares over a voltage range, with the program's own constants (ElementaryCharge,
// VacuumPermittivity), so that the theory's curve and the fit agree with each other:
//   N = 2 / (q·ε_s·ε₀·S²·|b|),   V₀ = −a / b   (where the line reaches 1/C² = 0).
// What V₀ is, and which sign b has on the depletion side, depends on how the voltage is
// written (the convention) and on the carrier type; see TConvention.

// How the voltage of a sweep is written.
//  - Device: the bias on the metal of a Schottky contact or on the anode of a p–n junction,
//    reverse bias negative. The depletion side has a falling 1/C² (b < 0) whatever the
//    carrier type, and V₀ is the diffusion potential V_d (V_bi − kT/q).
//  - Electrochemical: the electrode's potential against its reference. An n-type electrode is
//    depleted at potentials above flat band (b > 0), a p-type one below it (b < 0), and V₀ is
//    the flat-band potential plus kT/q (n-type) or minus kT/q (p-type).
enum class TConvention { Device, Electrochemical };

// +1 or −1: the sign of the slope of 1/C² on the depletion side.
int DepletionSlopeSign(TConvention convention, TCarrier carrier);

struct TFitRange {
    double from = 0;  // V, inclusive; from ≤ to
    double to = 0;
};

struct TMottSchottkyFit {
    double density = 0;  // N_D or N_A, m⁻³, from |b|
    double densityError = 0;
    double voltageIntercept = 0;  // V₀ = −a/b, V
    double voltageInterceptError = 0;
    double rSquared = 0;
    TFitRange range;  // the voltages of the first and the last point used
    std::size_t points = 0;
    double intercept = 0;  // a, F⁻²
    double slope = 0;      // b, F⁻²/V
    // Covariance of a and b, F⁻⁴ (per volt for the mixed term, per volt² for b's own).
    double varianceIntercept = 0;
    double covariance = 0;
    double varianceSlope = 0;
};

// A straight line 1/C² = a + b·V through the points whose voltage lies in `range` (all points
// without one), by least squares, with the covariance of a and b (the residual variance over
// n − 2 degrees of freedom) and the line's own R². Throws Exception for fewer than 3 points or
// points that all share one voltage.
//
// The covariance is no smaller than the readings allow: where they are written to a step
// (ReadingQuantum: whole picofarads), each C is taken as known to that step and the covariance
// is at least what that gives a line through them, so that readings which fall on a line only
// because they were rounded give no σ of 0.
struct TStraightLine {
    double intercept = 0;  // a, F⁻²
    double slope = 0;      // b, F⁻²/V
    double varianceIntercept = 0;
    double covariance = 0;
    double varianceSlope = 0;
    double rSquared = 0;
    TFitRange range;  // the voltages of the first and the last point used
    std::size_t points = 0;
};
TStraightLine FitStraightLine(std::span<const double> voltage, std::span<const double> capacitance,
                              std::optional<TFitRange> range = std::nullopt);

// The step the values are written to: the largest power of ten of which each is a whole
// multiple, to the rounding of a double (a sample of at most kQuantumSample of them is looked
// at); 0 where none within nine decades below the largest value is: readings of ten digits or
// more are as good as exact.
//   66e-12, 65e-12, 67e-12 → 1e-12;  6.61234e-11, 6.6e-11 → 1e-16;  1.0000001 → 1e-7;  π → 0
inline constexpr std::size_t kQuantumSample = 1000;
double ReadingQuantum(std::span<const double> values);

// The straight line a Mott–Schottky fit drew, with its covariance.
TStraightLine LineOf(const TMottSchottkyFit& fit);

// Fits the points whose voltage lies in `range` (all points without one). The standard
// errors come from the fit's covariance (the residual variance over n − 2 degrees of
// freedom); the error of V₀ includes the covariance of a and b. R² is the fitted points' own.
// Throws Exception for a non-positive ε_s or S, fewer than 3 points in the range, points that
// all share one voltage, a zero slope, any result that is not a finite number, and a result no
// double holds: a step that overflowed on the way, or a density that underflowed to 0 (an area
// of 1E308 m²) — "結果が倍精度の数の範囲を外れます: …".
TMottSchottkyFit FitMottSchottky(std::span<const double> voltage,
                                 std::span<const double> capacitance, double permittivity,
                                 double area, std::optional<TFitRange> range = std::nullopt);

// q·ε_s·ε₀·S², the factor the slope of 1/C² is divided into; throws Exception for a
// non-positive ε_s or S.
double DopingFactor(double permittivity, double area);

}  // namespace scv
