// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/analysis/analysis_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/model/measurement/computed_sweep.h"
#include "tests/model/numeric_mark_fixture.h"
#include "tests/support/failure_of.h"

namespace {

class AnalysisSettingsTest : public NumericMarkTest {};

using Problem = std::pair<scv::TSetting, std::string>;

// What the one check says of the settings: each problem's setting and words.
std::vector<Problem> Problems(const scv::TAnalysisSettings& settings) {
    std::vector<Problem> said;
    for (const scv::TSettingProblem& problem : scv::SettingProblems(settings)) {
        said.emplace_back(problem.setting, problem.why.Worded(scv::RemedyName));
    }
    return said;
}

// An electrode or a permittivity no device has is refused before any file is read: within the
// bounds every density is a double; beyond them one would overflow or underflow to a 0 of
// plausible digits (an area of 1E308 m² gave N_D = 0).
TEST_F(AnalysisSettingsTest, AnAreaOrAPermittivityNoDeviceHasIsRefused) {
    using scv::TSetting;
    const Problem areaRule{TSetting::Area,
                           "電極面積は 1E-18 m²（1 nm²）から 100 m² の間でなければなりません"};
    const std::string permittivityRule = "比誘電率は 1 から 1E6 の間でなければなりません";
    const std::string notPositive = "比誘電率は正の数でなければなりません";
    const struct {
        double permittivity;
        double area;
        std::optional<double> oxidePermittivity;
        std::vector<Problem> problems;
    } cases[] = {
        {11.7, 1e-6, 3.9, {}},
        {0, 0, {}, {}},  // left to the material or the file
        {1, 1e-18, 1e6, {}},
        {1e6, 100, 1, {}},
        {10, 1e308, {}, {areaRule}},
        {10, 1e-20, {}, {areaRule}},
        {10, 101, {}, {areaRule}},
        {10, -1, {}, {{TSetting::Area, "電極面積は正の数でなければなりません"}}},
        {0.5, 1e-6, {}, {{TSetting::Permittivity, permittivityRule}}},
        {1e308, 1e-6, {}, {{TSetting::Permittivity, permittivityRule}}},
        {-3, 1e-6, {}, {{TSetting::Permittivity, notPositive}}},
        {10, 1e-6, 1e7, {{TSetting::OxidePermittivity, permittivityRule}}},
        {10, 1e-6, 0, {{TSetting::OxidePermittivity, notPositive}}},
        {1e9, 1e9, {}, {{TSetting::Permittivity, permittivityRule}, areaRule}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.permittivity << ", " << c.area);
        scv::TAnalysisSettings settings;
        settings.permittivity = c.permittivity;
        settings.area = c.area;
        settings.oxidePermittivity = c.oxidePermittivity;
        EXPECT_EQ(Problems(settings), c.problems);
    }
}

// The same bounds hold for a file's own constants where the user gives none, named where the
// file says them.
TEST_F(AnalysisSettingsTest, AFilesAreaOrPermittivityBeyondTheBoundsIsRefused) {
    const Sweep sweep = Computed({1e21, 10, 0.6, 1e-6});
    const struct {
        std::optional<double> permittivity;
        std::optional<double> area;
        std::string areaSource;
        std::string failure;
    } cases[] = {
        {10, 1e-6, "ヘッダー", "(no failure)"},
        {10, 1e308, "ヘッダー",
         "'book.xlsx': ヘッダーの電極面積 1E308 m² は使えません: 電極面積は 1E-18 m²（1 nm²）"
         "から 100 m² の間でなければなりません"},
        {10, 1e10, "列 'area(mm2)'",
         "'book.xlsx': 列 'area(mm2)' の電極面積 10000000000 m² は使えません: 電極面積は 1E-18 m²"
         "（1 nm²）から 100 m² の間でなければなりません"},
        {1e300, 1e-6, "ヘッダー",
         "'book.xlsx': ヘッダーの比誘電率 1E300 は使えません: 比誘電率は 1 から 1E6 の間で"
         "なければなりません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        scv::TMeasurement m;
        m.fileName = "book.xlsx";
        m.voltage = sweep.voltage;
        m.capacitance = sweep.capacitance;
        m.conditions.permittivity = c.permittivity;
        m.conditions.area = c.area;
        m.conditions.areaSource = c.areaSource;
        EXPECT_EQ(FailureOf([&] { scv::ResolveSettings({}, m); }), c.failure);
        // Given by the user, the file's constants are not asked about.
        scv::TAnalysisSettings given;
        given.permittivity = 10;
        given.area = 1e-6;
        EXPECT_EQ(scv::ResolveSettings(given, m).settings.area, 1e-6);
    }
}

}  // namespace
