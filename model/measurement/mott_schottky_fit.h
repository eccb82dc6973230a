#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace scv {

// The Mott–Schottky analysis of a measured C–V sweep: 1/C² = a + b·V is fitted by least
// squares over a voltage range, with the program's own constants (ElementaryCharge,
// VacuumPermittivity), so that the theory's curve and the fit agree with each other:
//   N_D = 2 / (q·ε_s·ε₀·S²·|b|),   V_d = −a / b.
// For an N-type junction with reverse bias written as negative voltages the slope b is
// negative; a positive slope (a P-type junction, or reverse bias written as positive
// voltages) is no failure: the doping is reported from |b| and `positiveSlope` says so.

struct TFitRange {
    double from = 0;  // V, inclusive; from ≤ to
    double to = 0;
};

struct TMottSchottkyFit {
    double donorDensity = 0;  // N_D, m⁻³
    double donorDensityError = 0;
    double diffusionPotential = 0;  // V_d, V
    double diffusionPotentialError = 0;
    double rSquared = 0;
    TFitRange range;  // the voltages of the first and the last point used
    std::size_t points = 0;
    double intercept = 0;  // a, F⁻²
    double slope = 0;      // b, F⁻²/V
    bool positiveSlope = false;
};

// Fits the points whose voltage lies in `range` (all points without one). The standard
// errors come from the fit's covariance (the residual variance over n − 2 degrees of
// freedom); the error of V_d includes the covariance of a and b. Throws Exception for a
// non-positive ε_s or S, fewer than 3 points in the range, a zero slope, or any result that
// is not a finite number.
TMottSchottkyFit FitMottSchottky(std::span<const double> voltage,
                                 std::span<const double> capacitance, double permittivity,
                                 double area, std::optional<TFitRange> range = std::nullopt);

// The fit range chosen automatically, over the points sorted by voltage: the widest window
// of at least kAutomaticMinimumPoints consecutive points whose straight line has R² ≥
// kAutomaticMinimumRSquared; when none has, the window of that many points or more with the
// best R². With more than kAutomaticBoundaries points the windows start and end on that many
// evenly spaced points of the sorted sweep, so that the choice costs the same for any size.
inline constexpr std::size_t kAutomaticMinimumPoints = 5;
inline constexpr double kAutomaticMinimumRSquared = 0.999;
inline constexpr std::size_t kAutomaticBoundaries = 200;
TFitRange AutomaticFitRange(std::span<const double> voltage, std::span<const double> capacitance);

// One point of the apparent doping profile.
struct TProfilePoint {
    double depth = 0;   // W = ε_s·ε₀·S / C, m
    double doping = 0;  // N(W) = 2 / (q·ε_s·ε₀·S²·|d(1/C²)/dV|), m⁻³
};

// The depletion width at every point and the apparent doping, the derivative taken by central
// differences on the points sorted by voltage: one point for each interior point. A point
// whose neighbours share its voltage, or where 1/C² does not change, gives none. Sorted by V.
std::vector<TProfilePoint> DopingProfile(std::span<const double> voltage,
                                         std::span<const double> capacitance, double permittivity,
                                         double area);

}  // namespace scv
