// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/analysis/physical_bounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// Each quantity outside its physical bounds is withheld, and said; one within them stays.
TEST(PhysicalBounds, NoNegativeDensityThicknessOrResistanceIsGiven) {
    const struct {
        const char* what;
        std::function<void(scv::TSweepAnalysis&)> make;
        std::function<bool(const scv::TSweepAnalysis&)> withheld;
        const char* said;  // a warning's or the quantity's own reason, in part
    } cases[] = {
        {"a negative high–low D_it",
         [](scv::TSweepAnalysis& a) {
             // emplace returns the new mos, so the value is planted in one statement. The passing
             // case at the end has the same numbers with the density's sign turned.
             a.mos.emplace().highLow = scv::THighLowTraps{-3.6e14, 0.2, 1e6};
         },
         [](const scv::TSweepAnalysis& a) { return !a.mos->highLow; }, "高低周波法の D_it が"},
        {"a negative series resistance",
         [](scv::TSweepAnalysis& a) { a.mos.emplace().seriesResistance = -12; },
         [](const scv::TSweepAnalysis& a) { return !a.mos->seriesResistance; }, "直列抵抗 R_s"},
        {"a trap density that is no number",
         [](scv::TSweepAnalysis& a) {
             // Every ordered comparison with NaN is false, so a bare test for a density below zero
             // would let this one through.
             a.mos.emplace().traps = scv::TTrapPeak{NAN, 0, false};
         },
         [](const scv::TSweepAnalysis& a) { return !a.mos->traps && !a.mos->trapsFailure.empty(); },
         ""},
        {"a plateau of negative thickness",
         [](scv::TSweepAnalysis& a) {
             // The capacitance is a plausible positive number and only the thickness is out of
             // bounds, yet the whole depletion result has to go, with the reason left in
             // depletionFailure.
             a.depletion.emplace();
             a.depletion->plateauCapacitance = 1e-11;
             a.depletion->thickness = -3e-4;
         },
         [](const scv::TSweepAnalysis& a) { return !a.depletion && !a.depletionFailure.empty(); },
         ""},
        {"a gain layer's negative peak",
         [](scv::TSweepAnalysis& a) {
             // Here the layer itself stays, and what marks its peak as withheld is the reason in
             // peakFailure.
             a.gainLayer.emplace();
             a.gainLayer->peakDensity = -1e22;
             a.gainLayer->depth = 1e-6;
         },
         [](const scv::TSweepAnalysis& a) { return !a.gainLayer->peakFailure.empty(); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new analysis for each case, so the single warning counted below can only come from the
        // value this case planted.
        scv::TSweepAnalysis analysis;
        c.make(analysis);
        scv::WithholdTheUnphysical(analysis);
        EXPECT_TRUE(c.withheld(analysis));
        // An empty text marks a quantity that keeps its reason in its own failure field, which
        // withheld has already looked at; the other cases must have told it as a warning.
        if (*c.said != '\0') {
            // This has to stop the test, since front() of an empty vector is undefined.
            ASSERT_EQ(analysis.warnings.size(), 1u);
            EXPECT_EQ(analysis.warnings.front().kind, scv::TWarningKind::Bounds);
            EXPECT_NE(analysis.warnings.front().text.Worded(scv::RemedyName).find(c.said),
                      std::string::npos);
        }
    }
    // The other direction: withholding everything would pass the whole table above, but fails
    // here, where positive values must stay and no warning may be added.
    scv::TSweepAnalysis fine;
    fine.mos.emplace().highLow = scv::THighLowTraps{3.6e14, 0.2, 1e6};
    fine.mos->seriesResistance = 12;
    scv::WithholdTheUnphysical(fine);
    EXPECT_TRUE(fine.mos->highLow && fine.mos->seriesResistance && fine.warnings.empty());
}

}  // namespace
