// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/analysis/series_resistance_out.h"

#include <cmath>
#include <numbers>

#include "model/exceptions.h"
#include "model/format_number.h"
#include "model/measurement/mos/series_resistance.h"

namespace scv {
namespace {

// Common ending of every refusal here: the message opens with the sweep's file name, so the caller
// need not add it. It does not return, which lets the checks below be followed by code that relies
// on them.
[[noreturn]] void Refuse(const TMeasurement& m, const std::string& why) {
    throw Exception("'" + m.fileName + "': 直列抵抗を除けません: " + why);
}

// One missing loss refuses the whole sweep, since a point left uncorrected among corrected ones
// would bend the curve. The size check also lets the callers index dissipation by the
// capacitance's index.
bool HasLossOfEveryPoint(const TMeasurement& m) {
    if (m.dissipation.size() != m.capacitance.size() || m.dissipation.empty()) {
        return false;
    }
    for (const double d : m.dissipation) {
        if (!std::isfinite(d)) {
            return false;
        }
    }
    return true;
}

// A point's parallel admittance from its capacitance in its model and its dissipation.
TParallelAdmittance ParallelOf(double capacitance, double dissipation, TCapacitanceModel model,
                               double omega) {
    // A series Cs = 1.25 nF with D = 0.5 gives Cp = 1.25/(1 + 0.25) = 1 nF; a parallel capacitance
    // passes unchanged.
    const double cp = model == TCapacitanceModel::Series
                          ? capacitance / (1 + dissipation * dissipation)
                          : capacitance;
    return {cp, omega * cp * dissipation};
}

}  // namespace

TMeasurement WithoutSeriesResistance(const TMeasurement& measurement, double resistance) {
    // Written as a negation so that NaN is refused too; zero is accepted.
    if (!(resistance >= 0) || !std::isfinite(resistance)) {
        Refuse(measurement, "直列抵抗は 0 以上の有限の数でなければなりません");
    }
    const std::optional<double>& frequency = measurement.conditions.frequency;
    if (!frequency || !(*frequency > 0)) {
        Refuse(measurement, "周波数がわかりません（列か、ヘッダーか、列の名前で与えてください）");
    }
    if (!HasLossOfEveryPoint(measurement)) {
        Refuse(measurement,
               "各点の損失（容量の列の横の G、R、D、Q か、インピーダンス）がありません");
    }
    const double omega = 2 * std::numbers::pi * *frequency;
    // Works on a copy, so a refusal halfway through the points leaves the caller's sweep as it
    // was, and voltages and conditions carry over.
    TMeasurement corrected = measurement;
    for (std::size_t k = 0; k < measurement.capacitance.size(); ++k) {
        // This is the overload for a single admittance, not a recursion; it takes the frequency
        // itself, not ω.
        const TParallelAdmittance point = WithoutSeriesResistance(
            ParallelOf(measurement.capacitance[k], measurement.dissipation[k],
                       measurement.capacitanceModel, omega),
            *frequency, resistance);
        // A G of exactly zero passes, a capacitance of zero does not: D is divided by it just
        // below.
        if (!(point.capacitance > 0) || !(point.conductance >= 0) ||
            !std::isfinite(point.conductance)) {
            Refuse(measurement, "R_s = " + FormatNumber(resistance) + " Ω を除くと " +
                                    FormatNumber(measurement.voltage[k]) +
                                    " V の点の容量か G が正でなくなります（R_s が点の持つ抵抗より"
                                    "大きすぎます）");
        }
        // The way back to the series model needs the corrected D, not the measured one: Cp = 1 nF
        // with a new D of 0.5 is stored as Cs = 1.25 nF.
        const double d = point.conductance / (omega * point.capacitance);
        corrected.dissipation[k] = d;
        corrected.capacitance[k] = measurement.capacitanceModel == TCapacitanceModel::Series
                                       ? point.capacitance * (1 + d * d)
                                       : point.capacitance;
        // A sweep that came without a conductance column keeps it empty.
        if (k < corrected.conductance.size()) {
            corrected.conductance[k] = point.conductance;
        }
    }
    return corrected;
}

std::optional<TMeasurement> WithConductanceOfItsLoss(const TMeasurement& measurement) {
    const std::optional<double>& frequency = measurement.conditions.frequency;
    // An existing G is never overwritten. After these checks ParallelOf returns the capacitance
    // unchanged, so only its conductance is taken below.
    if (!measurement.conductance.empty() || !frequency || !(*frequency > 0) ||
        measurement.capacitanceModel != TCapacitanceModel::Parallel ||
        !HasLossOfEveryPoint(measurement)) {
        return std::nullopt;
    }
    const double omega = 2 * std::numbers::pi * *frequency;
    TMeasurement with = measurement;
    with.conductance.resize(measurement.capacitance.size());
    for (std::size_t k = 0; k < measurement.capacitance.size(); ++k) {
        const TParallelAdmittance point =
            ParallelOf(measurement.capacitance[k], measurement.dissipation[k],
                       measurement.capacitanceModel, omega);
        with.conductance[k] = point.conductance;
    }
    return with;
}

}  // namespace scv
