// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/analysis/small_signal_loss.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// D over the fitted range only, the points of unknown D aside; a warning above 0.1 that names
// both remedies, none at or below it.
TEST(SmallSignalLoss, TheRangesDissipationAndWhenItMatters) {
    // Voltage and capacitance stay the same for all cases; only the dissipation is replaced, and
    // it decides with the range what is found.
    scv::TMeasurement m;
    m.voltage = {-3, -2, -1, 0};
    m.capacitance = {1e-12, 1.1e-12, 1.3e-12, 1.6e-12};
    const double unknown = std::numeric_limits<double>::quiet_NaN();
    // The large D outside a range, such as 0.9 at 0 V in the first case, must not reach the
    // result. The second case gives its ends in reverse and still takes the points at −3 and −2 V.
    // An empty dissipation gives no loss, as does a range whose D are all unknown.
    const struct {
        std::vector<double> dissipation;
        scv::TFitRange range;
        std::optional<std::pair<double, double>> loss;
        // Counts the points of known D only: the third case has three voltages in its range but
        // counts 2.
        std::size_t points;
        bool warned;
    } cases[] = {
        {{0.02, 0.05, 0.3, 0.9}, {-3, -1}, std::pair{0.02, 0.3}, 3, true},
        {{0.02, 0.05, 0.3, 0.9}, {-2, -3}, std::pair{0.02, 0.05}, 2, false},
        {{0.1, unknown, 0.1, 5}, {-3, -1}, std::pair{0.1, 0.1}, 2, false},
        {{unknown, unknown, 1, 1}, {-3, -2}, std::nullopt, 0, false},
        {{0.1000004, 0.02, 0.02, 0.02}, {-3, 0}, std::pair{0.02, 0.1000004}, 4, true},
        {{}, {-3, 0}, std::nullopt, 0, false},
    };
    for (const auto& c : cases) {
        m.dissipation = c.dissipation;
        const std::optional<scv::TSmallSignalLoss> loss = scv::LossOverRange(m, c.range);
        // Stops the test on a mismatch, so that below c.loss holds a value whenever loss does.
        ASSERT_EQ(loss.has_value(), c.loss.has_value());
        if (!loss) {
            continue;
        }
        // Exact equality holds because the extremes are picked from the values given, not
        // computed.
        EXPECT_EQ(loss->lowest, c.loss->first);
        EXPECT_EQ(loss->highest, c.loss->second);
        EXPECT_EQ(loss->points, c.points);
        const std::optional<scv::TWarning> warning = scv::LossWarning(*loss);
        EXPECT_EQ(warning.has_value(), c.warned);
        if (warning) {
            EXPECT_EQ(warning->kind, scv::TWarningKind::Loss);
            const std::vector<scv::TRemedy> remedies = warning->Remedies();
            ASSERT_EQ(remedies.size(), 2u);
            EXPECT_EQ(remedies[0].setting, scv::TSetting::CapacitanceColumn);
            EXPECT_EQ(remedies[1].setting, scv::TSetting::SeriesResistance);
            // The largest shown with the digits that put it above the bound.
            const std::string worded = warning->text.Worded(scv::RemedyName);
            // Just two cases warn. Three decimals suffice for 0.3, but would show 0.1000004 as
            // 0.100, which does not look above the bound of 0.1.
            EXPECT_NE(worded.find(c.loss->second == 0.3 ? "（最大 0.300）" : "（最大 0.1000004）"),
                      std::string::npos)
                << worded;
        }
    }
}

}  // namespace
