// SPDX-License-Identifier: GPL-3.0-or-later
// The published data sets as the manual prints them (docs/published-data.md): each is run
// through the pipeline with the choices the table names, and each number the table prints is
// the number the program prints, digit for digit. A change of the analysis that moves a result
// by a digit fails here, and so does a table that no longer says what the program gives.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "model/measurement/analysis/analysis_run.h"
#include "model/measurement/junction/materials.h"
#include "model/measurement/reading/measurement_columns.h"
#include "model/measurement/reading/value_text.h"
#include "model/measurement/series/series.h"
#include "tests/model/measurement/shared_data.h"
#include "tests/model/numeric_mark_fixture.h"

namespace {

constexpr double kCubicCentimetresPerCubicMetre = 1e-6;

class PublishedDataTest : public NumericMarkTest {
protected:
    void SetUp() override {
        NumericMarkTest::SetUp();
        ASSERT_TRUE(SharedDataIsThere());
    }
};

std::string Page() {
    std::ifstream in(SCV_DOCS "/published-data.md");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Row {
    const char* file;
    const char* column = nullptr;  // the capacitance column chosen; none: the file's own
    const char* key = nullptr;     // a key column chosen, and its value
    double keyValue = 0;
    std::function<void(scv::TAnalysisSettings&)> settings;
    const char* density;    // "(2.252 ± 0.012)E16": N in cm⁻³ as the program prints it
    const char* intercept;  // "0.4424 ± 0.0051": V_d or V₀ in volts; none: not printed
};

}  // namespace

TEST_F(PublishedDataTest, TheManualPrintsWhatTheProgramGives) {
    const auto device = [](double permittivity, double area, scv::TCarrier carrier,
                           std::optional<scv::TDeviceKind> kind = std::nullopt) {
        return [=](scv::TAnalysisSettings& s) {
            s.permittivity = permittivity;
            s.area = area;
            s.carrier = carrier;
            s.carrierStated = true;
            s.device = kind;
        };
    };
    const auto pad = [](scv::TAnalysisSettings& s) {
        s.material = scv::FindMaterial("Si");
        s.area = 0.25e-4;  // assumed: the files state none
        s.device = scv::TDeviceKind::PN;
    };
    const std::vector<Row> rows = {
        {"grapa_CIGS_CV_Tseries/C-V_SAMPLE_f1_T=303_K.txt", nullptr, nullptr, 0,
         device(10, 0, scv::TCarrier::P), "(2.252 ± 0.012)E16", "0.4424 ± 0.0051"},
        {"grapa_CIGS_CV_Tseries/C-V_SAMPLE_f1_T=123_K.txt", nullptr, nullptr, 0,
         device(10, 0, scv::TCarrier::P), "(9.689 ± 0.078)E15", "1.044 ± 0.013"},
        {"pyhaha2_Si_pad_diodes/MCZ200Y_05_DiodeL_9_2012-08-08_4.cv", "C[F] 10 kHz", nullptr, 0,
         pad, "(2.934 ± 0.015)E12", "0.65 ± 0.15"},
        {"pyhaha2_Si_pad_diodes/FTH200N_04_DiodeS_14_2015-11-05_4.cv", "C[F] 1 kHz", nullptr, 0,
         pad, "(1.1882 ± 0.0044)E11", "1.170 ± 0.078"},
        {"speis_hematite_mott_schottky/Hem1_EIS_dark.mpt", "Cs/µF", "freq/Hz", 1000,
         [](scv::TAnalysisSettings& s) {
             s.permittivity = 80;
             s.convention = scv::TConvention::Electrochemical;
             s.device = scv::TDeviceKind::Electrochemical;
         },
         "(6.688 ± 0.066)E24", "-0.4410 ± 0.0061"},
        {"dit_calculation_MOS_multifreq/example.txt", nullptr, "Freq", 1e6,
         device(11.9, 1e-8, scv::TCarrier::N), "(1.206 ± 0.059)E17", "0.675 ± 0.015"},
        {"lgad_ivcv_analysis/example.cv", nullptr, nullptr, 0,
         device(11.9, 1.69e-6, scv::TCarrier::P, scv::TDeviceKind::Lgad), "(2.827 ± 0.059)E16",
         nullptr},
        {"lgad_ivcv_analysis/"
         "CV_Serial_W3082_5-18_1_Gain_Layer__um_Date_10-03-2025_06_18_48_PM.csv",
         nullptr, nullptr, 0, device(11.9, 1.69e-6, scv::TCarrier::P, scv::TDeviceKind::Lgad),
         "(3.942 ± 0.059)E16", nullptr},
        {"admproc_InGaN_LED_CpG/old_fileformat.dat", "C 100000 Hz", "Temp. (K)", 6.025,
         [](scv::TAnalysisSettings&) {}, "(1.471 ± 0.042)E17", "4.403 ± 0.078"},
        {"hephy_hgcal_irradiated_pad/cv.dat", "Cp [F]", "Freq [Hz]", 1000,
         device(11.9, 1e-4, scv::TCarrier::N), "(6.802 ± 0.060)E13", "751.4 ± 9.4"},
    };
    const std::string page = Page();
    ASSERT_FALSE(page.empty()) << "docs/published-data.md is not at " SCV_DOCS;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        std::vector<scv::TMeasurementTable> tables = {
            scv::ReadMeasurementFile(kRealData + "/" + row.file)};
        scv::TSeriesRequest request;
        if (row.column != nullptr) {
            request.capacitanceName = row.column;
        }
        if (row.key != nullptr) {
            request.selections = {{row.key, row.keyValue}};
        }
        request.flipVoltage = std::string(row.file).find("pyhaha2") != std::string::npos;
        const scv::TSeries series = scv::SeriesOfTable(tables.front(), request);
        ASSERT_EQ(series.sweeps.size(), 1u);
        scv::TAnalysisSettings settings;
        row.settings(settings);
        const std::vector<scv::TSweepRun> runs = scv::RunSeries(tables, series, settings);
        ASSERT_TRUE(runs.front().analysis.has_value()) << runs.front().failure;
        const scv::TMottSchottkyFit& fit = runs.front().analysis->fit;
        const std::string density =
            scv::FormatWithError(fit.density * kCubicCentimetresPerCubicMetre,
                                 fit.densityError * kCubicCentimetresPerCubicMetre);
        const std::string intercept =
            scv::FormatWithError(fit.voltageIntercept, fit.voltageInterceptError);
        EXPECT_EQ(density, row.density);
        EXPECT_NE(page.find(row.density), std::string::npos) << row.density << " is not printed";
        // A gain-layer detector's intercept is its gain layer's line: no diffusion potential,
        // and not printed as one.
        if (row.intercept != nullptr) {
            EXPECT_EQ(intercept, row.intercept);
            EXPECT_NE(page.find(row.intercept), std::string::npos)
                << row.intercept << " is not printed";
        }
    }
}
