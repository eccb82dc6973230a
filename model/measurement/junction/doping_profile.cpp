// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/junction/doping_profile.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "model/exceptions.h"
#include "model/format_number.h"
#include "model/junction_sweep.h"
#include "model/measurement/reading/sorted_sweep.h"

namespace scv {
// The window must be odd so that a centre has the same number of points on either side, and at
// least 3 because the slope's error divides by `window - 2`.
void CheckProfileWindow(std::size_t window) {
    if (window < 3 || window % 2 == 0 || window > kLargestProfileWindow) {
        throw Exception("分布の窓は 3 以上 " + std::to_string(kLargestProfileWindow) +
                        " 以下の奇数でなければなりません（" + std::to_string(window) + "）");
    }
}

TDopingProfile DopingProfile(std::span<const double> voltage, std::span<const double> capacitance,
                             double permittivity, double area, int depletionSlopeSign,
                             std::size_t window, std::optional<TFitRange> range) {
    const double factor = DopingFactor(permittivity, area);
    CheckProfileWindow(window);
    const TSortedSweep sweep(voltage, capacitance);
    // Points on each side of the centre: a window of 5 gives 2, so the line at k is fitted to k −
    // 2 … k + 2.
    const std::size_t half = window / 2;
    // The points within the range, and the window's centres that reach them: a centre's window
    // may take points beyond the range, but never beyond the sweep.
    std::size_t first = 0;
    std::size_t last = sweep.Size();
    if (range) {
        while (first < last && sweep.Voltage(first) < range->from) {
            ++first;
        }
        // `last` is one past the range; the maximum keeps it from falling before `first` when the
        // range holds no point.
        last = std::max(first, sweep.UpperBound(range->to));
    }
    const std::size_t lowest = std::max(first, half);
    // With 20 points, a window of 5 and no range, the centres run from 2 to 17. The size test
    // keeps the unsigned subtraction from wrapping round on a sweep shorter than `half`.
    const std::size_t highest = std::min(last, sweep.Size() >= half ? sweep.Size() - half : 0);
    if (sweep.Size() < window || highest <= lowest) {
        // The count reported is of the points within the range, which can be far fewer than the
        // sweep holds.
        throw Exception("分布を求めるには " + std::to_string(window) + " 点以上が要ります（" +
                        std::to_string(last > first ? last - first : 0) + " 点）");
    }
    const double widthFactor = permittivity * VacuumPermittivity * area;
    TDopingProfile profile;
    for (std::size_t k = lowest; k < highest; ++k) {
        // The least-squares slope of 1/C² against V over the window, relative to its mean.
        double meanV = 0;
        double meanY = 0;
        for (std::size_t i = k - half; i <= k + half; ++i) {
            meanV += sweep.Voltage(i);
            meanY += sweep.InverseSquare(i);
        }
        meanV /= static_cast<double>(window);
        meanY /= static_cast<double>(window);
        double sxx = 0;
        double sxy = 0;
        for (std::size_t i = k - half; i <= k + half; ++i) {
            const double dx = sweep.Voltage(i) - meanV;
            sxx += dx * dx;
            sxy += dx * (sweep.InverseSquare(i) - meanY);
        }
        // Equal voltages throughout the window would divide by zero below, and a flat line would
        // give an infinite doping. Such a point is dropped without entering `wrongSign`, so no
        // count includes it.
        if (sxx == 0 || sxy == 0) {
            continue;
        }
        const double slope = sxy / sxx;
        // `depletionSlopeSign` has to be exactly +1 or −1: with another value every point reaching
        // this test would land in `wrongSign`.
        if ((slope > 0 ? 1 : -1) != depletionSlopeSign) {
            profile.wrongSign.push_back(sweep.Voltage(k));
            continue;
        }
        double residuals = 0;
        for (std::size_t i = k - half; i <= k + half; ++i) {
            const double r = sweep.InverseSquare(i) - meanY - slope * (sweep.Voltage(i) - meanV);
            residuals += r * r;
        }
        // The line uses up two parameters, so `window - 2` degrees of freedom remain, a single one
        // for a window of 3.
        const double slopeError = std::sqrt(residuals / static_cast<double>(window - 2) / sxx);
        const double doping = 2 / (factor * std::fabs(slope));
        const double depth = widthFactor / sweep.Capacitance(k);
        // A slope too small makes the doping infinite, and one too large makes it zero; either
        // ends the whole profile, not just this point.
        if (!std::isfinite(doping) || !std::isfinite(depth) || doping == 0) {
            throw Exception("分布の値が有限の数になりません（" + FormatNumber(sweep.Voltage(k)) +
                            " V）");
        }
        // N goes as 1/|slope|, so to first order its relative error is the slope's: 4 % on the
        // slope is 4 % on the doping.
        profile.points.push_back(
            {sweep.Voltage(k), depth, doping, doping * slopeError / std::fabs(slope)});
    }
    return profile;
}

std::string LeftOutLine(const TDopingProfile& profile) {
    std::string line;
    // Zero counts are skipped, and the separator is written only once the line has content.
    const auto add = [&](std::size_t count, const char* what) {
        if (count > 0) {
            line += (line.empty() ? "" : "、") + std::string(what) + " " + std::to_string(count);
        }
    };
    add(profile.leftOut.beyondKnee, "完全空乏より先");
    add(profile.leftOut.forwardBias, "順バイアス（V_d/2 より先）");
    add(profile.leftOut.outsideDepletion, "空乏領域の外（蓄積と反転）");
    add(profile.leftOut.breakdown, "降伏で C が増える所");
    add(profile.leftOut.nonPositive, "C ≤ 0 の行");
    add(profile.wrongSign.size(), "1/C² の傾きの符号が逆");
    return line.empty() ? line : "N(W) から除いた点: " + line;
}

std::optional<TRemediedText> NoisyProfileWarning(const TDopingProfile& profile,
                                                 const TFitRange& fitRange, std::size_t window) {
    const auto within = [&](double v) { return v >= fitRange.from && v <= fitRange.to; };
    const auto wrong = static_cast<std::size_t>(std::ranges::count_if(profile.wrongSign, within));
    // The total is the wrong signs plus the points kept, both within the range with its ends
    // included.
    std::size_t all = wrong;
    for (const TProfilePoint& point : profile.points) {
        all += within(point.voltage) ? 1U : 0U;
    }
    // Of 40 points, 4 wrong signs warn and 3 do not. The test for zero matters when no point lies
    // in the range, where 0 < 0 is false and the warning would otherwise be given.
    if (wrong == 0 || static_cast<double>(wrong) < kNoisyProfileShare * static_cast<double>(all)) {
        return std::nullopt;
    }
    return TRemediedText(
               "当てはめ範囲の N(W) の " + std::to_string(all) + " 点のうち " +
               std::to_string(wrong) +
               " 点で 1/C² の傾きの符号が逆です: 分布を決めているのは雑音です。N(W) の窓（" +
               std::to_string(window) + " 点）を広げてください（")
        .Then({TSetting::ProfileWindow, "", true})
        .Then("）");
}

}  // namespace scv
