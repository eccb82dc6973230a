// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/analysis/physical_bounds.h"

#include <cmath>

#include "model/format_number.h"

namespace scv {
namespace {

// The finite test is needed for infinity, which would pass `> 0`. Zero and NaN are refused as
// well.
bool Positive(double value) {
    return std::isfinite(value) && value > 0;
}

std::string Short(double value) {
    return FormatSignificant(value, 3);
}

void Warn(TSweepAnalysis& analysis, const std::string& text) {
    analysis.warnings.push_back({TWarningKind::Bounds, text});
}

void MosBounds(TSweepAnalysis& analysis) {
    TMosAnalysis& mos = *analysis.mos;
    // The message is built before the reset because it quotes the value being removed.
    if (mos.seriesResistance && !Positive(*mos.seriesResistance)) {
        Warn(analysis, "直列抵抗 R_s = " + Short(*mos.seriesResistance) +
                           " Ω は正の数でないので出しません（蓄積の C と G が直列抵抗の形をして"
                           "いません）");
        mos.seriesResistance.reset();
    }
    // This one is withdrawn without a warning.
    if (mos.dopingFromMinimum && !Positive(*mos.dopingFromMinimum)) {
        mos.dopingFromMinimum.reset();
    }
    if (mos.traps && !Positive(mos.traps->density)) {
        // The reason goes into the quantity's own failure text, not among the warnings.
        mos.trapsFailure = "コンダクタンス法の D_it が " + Short(mos.traps->density) +
                           " m⁻²·eV⁻¹ で、正の数でありません";
        mos.traps.reset();
    }
    if (mos.highLow && !Positive(mos.highLow->density)) {
        // The factor 1e-4 turns a density per m² into one per cm²: −3.6E14 is quoted as −3.6E10.
        Warn(analysis, "高低周波法の D_it が " + Short(mos.highLow->density * 1e-4) +
                           " cm⁻²·eV⁻¹ で負です（低周波の曲線がその電圧で高周波の曲線より"
                           "小さい）: 界面準位密度ではありえないので出しません");
        mos.highLow.reset();
    }
}

void JunctionBounds(TSweepAnalysis& analysis) {
    // One bad value of the two withdraws the whole depletion result.
    if (auto& d = analysis.depletion;
        d && (!Positive(d->plateauCapacitance) || !Positive(d->thickness))) {
        analysis.depletionFailure = "平坦部の容量 " + Short(d->plateauCapacitance) + " F と厚さ " +
                                    Short(d->thickness) + " m が正の数になりません";
        d.reset();
    }
    // A reason already given for the peak is not overwritten. The gain layer itself stays, marked
    // by `peakFailure`.
    if (auto& g = analysis.gainLayer;
        g && g->peakFailure.empty() && (!Positive(g->peakDensity) || !Positive(g->depth))) {
        g->peakFailure = "ピーク密度 " + Short(g->peakDensity) + " m⁻³、深さ " + Short(g->depth) +
                         " m が正の数になりません";
    }
}

}  // namespace

// The checks are one set or the other, depending on whether a MOS analysis is present. Running it
// again adds no second message, since a refused value is gone or already carries its reason.
void WithholdTheUnphysical(TSweepAnalysis& analysis) {
    if (analysis.mos) {
        MosBounds(analysis);
    } else {
        JunctionBounds(analysis);
    }
}

}  // namespace scv
