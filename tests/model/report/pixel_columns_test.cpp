// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/report/pixel_columns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

TEST(PixelColumns, EachColumnKeepsItsExtremesInTheirOrder) {
    const struct {
        const char* what;
        std::vector<double> x, y;
        std::size_t columns;
        std::vector<double> keptX, keptY;
    } cases[] = {
        {"one column: its lowest and highest", {0, 0.1, 0.2}, {1, 5, 3}, 1, {0, 0.1}, {1, 5}},
        {"highest first", {0, 0.1, 0.2}, {5, 1, 3}, 1, {0, 0.1}, {5, 1}},
        {"a column of one point", {0, 1}, {7, 8}, 2, {0, 1}, {7, 8}},
        {"NaN and infinite Y not drawn", {0, 0.5, 1}, {NAN, 2, INFINITY}, 2, {0.5}, {2}},
        {"outside the range not drawn", {-1, 0, 2}, {1, 2, 3}, 4, {0}, {2}},
        {"equal points: the first", {0, 0, 0}, {4, 4, 4}, 1, {0}, {4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const scv::TKeptPoints kept = scv::PixelColumns(c.x, c.y, 0, 1, c.columns);
        EXPECT_EQ(kept.x, c.keptX);
        EXPECT_EQ(kept.y, c.keptY);
    }
}

// A million points over a thousand columns keep at most two each, and every column's extremes
// are among them: the envelope a chart shows is the data's.
TEST(PixelColumns, AMillionPointsKeepTheirEnvelope) {
    std::vector<double> x;
    std::vector<double> y;
    for (int k = 0; k < 1000000; ++k) {
        x.push_back(-5 + 5e-6 * k);
        y.push_back(std::sin(k * 0.001) + (k % 997 == 0 ? 3 : 0));  // spikes a line must show
    }
    const scv::TKeptPoints kept = scv::PixelColumns(x, y, -5, 0, 1000);
    EXPECT_LE(kept.x.size(), 2000u);
    std::size_t spikes = 0;
    for (const double v : kept.y) {
        spikes += v > 2 ? 1U : 0U;
    }
    // Every column that holds a spike shows one: the columns are 1,000 points wide.
    std::vector<bool> spiked(1000, false);
    for (int k = 0; k < 1000000; k += 997) {
        spiked[static_cast<std::size_t>(k / 1000)] = true;
    }
    EXPECT_EQ(spikes, static_cast<std::size_t>(std::count(spiked.begin(), spiked.end(), true)));
    EXPECT_TRUE(std::is_sorted(kept.x.begin(), kept.x.end()));
    const std::vector<double> decades = {1, 10, 100, 1000};
    const std::vector<double> values = {1, 2, 3, 4};
    const scv::TKeptPoints logarithmic = scv::PixelColumns(decades, values, 1, 1000, 3, true);
    EXPECT_EQ(logarithmic.x, (std::vector<double>{1, 10, 100, 1000}));
}

}  // namespace
