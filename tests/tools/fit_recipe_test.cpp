// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/fit/fit_recipe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "model/measurement/analysis/analysis_state.h"
#include "model/measurement/analysis/saved_analysis.h"
#include "model/measurement/reading/measurement_table.h"
#include "model/measurement/series/series.h"
#include "model/sweep_csv.h"
#include "tools/fit/fit_one.h"

namespace {

// A table of two frequencies' sweeps of one junction, keyed by "Freq [Hz]", with its G.
std::string TwoFrequencies(double potential) {
    std::string csv = "Freq [Hz],Bias (V),Cp [pF],G [uS]\n";
    for (const double f : {1e3, 1e5}) {
        for (int k = 0; k <= 20; ++k) {
            const double v = -5 + 0.25 * k;
            const double c = 100 / std::sqrt(potential - v) * (f == 1e3 ? 1.0 : 0.98);
            csv += scv::ShortestRoundTrip(f) + "," + scv::ShortestRoundTrip(v) + "," +
                   scv::ShortestRoundTrip(c) + ",1\n";
        }
    }
    return csv;
}

// The analysis a user set up on one file: its 100 kHz sweep, Cp, a typed range, ε_s and S.
scv::TSavedAnalysis OneFileSetUp() {
    auto tables = std::make_shared<std::vector<scv::TMeasurementTable>>();
    tables->push_back(scv::ReadMeasurementTable(TwoFrequencies(0.7), "first.csv"));
    scv::TSeriesRequest request;
    request.capacitanceName = "Cp [pF]";
    request.selections.push_back({"Freq [Hz]", 1e5});
    const scv::TSeries series = scv::SeriesOfTable(tables->front(), request);
    scv::TAnalysisSettings settings;
    settings.permittivity = 11.7;
    settings.area = 1e-6;
    settings.seriesResistance = 3;
    const scv::TAnalysisState state =
        scv::WithRange(scv::OpenState(tables, series, settings), scv::TFitRange{-4, -1}, false);
    return scv::ReadAnalysisJson(
        scv::AnalysisJson(state, {{"/data/first.csv", std::string(64, 'a')}}));
}

// The recipe is the options of the same analysis, by name; options given beside it win.
TEST(FitRecipe, ASavedAnalysisIsTheOptionsOfTheSameAnalysis) {
    const scv::TSavedAnalysis recipe = OneFileSetUp();
    scv::TFitOptions options;
    EXPECT_TRUE(scv::ApplyRecipe(recipe, options).empty());
    EXPECT_EQ(options.permittivity, "11.7");
    EXPECT_EQ(options.area, "1e-06");
    EXPECT_EQ(options.column, "Cp [pF]");
    EXPECT_EQ(options.selects, std::vector<std::string>{"Freq [Hz]=1e+05"});
    EXPECT_EQ(options.from, "-4");
    EXPECT_EQ(options.to, "-1");
    EXPECT_EQ(options.seriesResistance, "3");

    scv::TFitOptions given;
    given.permittivity = "12";
    given.each = true;
    EXPECT_EQ(scv::ApplyRecipe(recipe, given),
              std::vector<std::string>{"レシピより指定の --permittivity 12 を使いました"});
    EXPECT_EQ(given.permittivity, "12");
    EXPECT_TRUE(given.selects.empty());  // --each chooses the sweeps

    // On another file, the recipe's options give what the same options typed give.
    std::vector<scv::TMeasurementTable> other = {
        scv::ReadMeasurementTable(TwoFrequencies(0.9), "other.csv")};
    scv::TFitOptions typed;
    typed.permittivity = "11.7";
    typed.area = "1e-06";
    typed.column = "Cp [pF]";
    typed.selects = {"Freq [Hz]=100000"};
    typed.from = "-4";
    typed.to = "-1";
    typed.seriesResistance = "3";
    std::vector<scv::TMeasurementTable> again = other;
    const scv::TOneSweepRun byRecipe = scv::RunOneSweep(options, other);
    const scv::TOneSweepRun byHand = scv::RunOneSweep(typed, again);
    ASSERT_TRUE(byRecipe.runs.front().analysis.has_value())
        << byRecipe.runs.front().failure.Worded(scv::RemedyName);
    EXPECT_EQ(byRecipe.runs.front().analysis->fit.density,
              byHand.runs.front().analysis->fit.density);
    EXPECT_NEAR(byRecipe.runs.front().analysis->fit.voltageIntercept, 0.9, 1e-6);
}

}  // namespace
