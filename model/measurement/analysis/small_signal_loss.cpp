// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/analysis/small_signal_loss.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "model/measurement/reading/value_text.h"

namespace scv {

std::optional<TSmallSignalLoss> LossOverRange(const TMeasurement& measurement,
                                              const TFitRange& range) {
    // Voltage and dissipation are paired by index, so differing lengths mean there is no loss to
    // report.
    if (measurement.dissipation.size() != measurement.voltage.size()) {
        return std::nullopt;
    }
    // The range may be given from high to low; both its ends count as inside.
    const double from = std::min(range.from, range.to);
    const double to = std::max(range.from, range.to);
    TSmallSignalLoss loss;
    for (std::size_t k = 0; k < measurement.voltage.size(); ++k) {
        const double v = measurement.voltage[k];
        const double d = measurement.dissipation[k];
        // A point without a known D is skipped alone and does not hide the loss of the others.
        if (v < from || v > to || !std::isfinite(d)) {
            continue;
        }
        // The first counted point sets both extremes; starting from the initial 0 would leave
        // lowest at 0 for positive losses. The count must therefore rise only afterwards.
        loss.lowest = loss.points == 0 ? d : std::min(loss.lowest, d);
        loss.highest = loss.points == 0 ? d : std::max(loss.highest, d);
        ++loss.points;
    }
    if (loss.points == 0) {
        return std::nullopt;
    }
    return loss;
}

std::optional<TWarning> LossWarning(const TSmallSignalLoss& loss) {
    // A D written as the bound itself ("0.1") is not above it for the last bits of ω.
    if (!(loss.highest > kLossBound * (1 + 1e-9))) {
        return std::nullopt;
    }
    // As many digits as show the largest above the bound: 0.1003, not "0.100".
    std::string highest = FormatValue(loss.highest, 3);
    // The text is read back, so the comparison is with the number the reader sees. A D of 0.10004
    // goes from "0.100" through "0.1000" to "0.10004"; the search ends at nine digits in any case.
    for (int digits = 4; digits <= 9 && std::strtod(highest.c_str(), nullptr) <= kLossBound;
         ++digits) {
        highest = FormatValue(loss.highest, digits);
    }
    TRemediedText text("損失 D = G/(ωC) が当てはめの範囲で " + FormatValue(kLossBound, 2) +
                       " を超えます（最大 " + highest +
                       "）: 容量は仮定した回路（並列か直列か）で変わります。");
    // Each setting goes in just before the words that say what to do with it, so the order of the
    // calls is the order of the sentence.
    text.Then({TSetting::CapacitanceColumn, ""})
        .Then("でもう一方のモデルの列を選ぶか、")
        .Then({TSetting::SeriesResistance, ""})
        .Then("を指定してください");
    return TWarning{TWarningKind::Loss, std::move(text)};
}

}  // namespace scv
