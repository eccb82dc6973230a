// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/analysis/series_resistance_out.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>

#include "model/junction_sweep.h"
#include "model/measurement/analysis/sweep_analysis.h"
#include "model/measurement/reading/measurement_table.h"
#include "tests/model/measurement/computed_sweep.h"
#include "tests/support/failure_of.h"

namespace {

// Seventeen significant digits bring a double back exactly, so the text of the file adds no
// rounding of its own to the errors the tests bound. The longest such text, like
// -1.7976931348623157e+308, has 24 characters and fits the buffer.
std::string Number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

constexpr double kDoping = 1e22;  // m⁻³
constexpr double kPotential = 0.7;
constexpr double kPermittivity = 11.7;
constexpr double kArea = 1e-6;
// Gives every point a loss of its own. Near 0 V, where C is about 3.4e-10 F, ωC is about 2.2e-6 S
// at 1 kHz, so this conductance alone makes D about 0.09; at 1 MHz it is about 1e-4 and R_s
// dominates the loss instead.
constexpr double kLeak = 2e-7;            // S, beside the junction
constexpr double kSeriesResistance = 80;  // Ω

// The abrupt junction's capacitance at V, with the program's constants.
double JunctionCapacitance(double v) {
    // 1/C² is a straight line in V that reaches zero at kPotential, which is what the fit has to
    // give back. V must stay below kPotential, or the root is of a negative number or the division
    // is by zero; File stops at 0 V.
    return kArea * std::sqrt(scv::ElementaryCharge * kPermittivity * scv::VacuumPermittivity *
                             kDoping / (2 * (kPotential - v)));
}

// The file an LCR meter writes of the junction behind R_s at f, in one form.
std::string File(double f, const std::string& header,
                 const std::function<std::string(double zr, double zi)>& row) {
    const double w = 2 * std::numbers::pi * f;
    // The frequency stands only in this header line, and the correction cannot be made without
    // one.
    std::string text = "Frequency: " + Number(f) + " Hz\n" + header + "\n";
    for (int k = 0; k <= 20; ++k) {
        // 21 points from −5 to 0 V; steps of a quarter volt are exact in binary, so both ends fall
        // exactly on the typed range.
        const double v = -5 + 0.25 * k;
        const double c = JunctionCapacitance(v);
        // Z = R_s + 1/(G + iωC), multiplied out: the real part is R_s + G/(G² + ω²C²), the
        // imaginary part −ωC/(G² + ω²C²), negative as for any capacitor.
        const double denominator = kLeak * kLeak + w * w * c * c;
        const double zr = kSeriesResistance + kLeak / denominator;
        const double zi = -w * c / denominator;
        text += Number(v) + "," + row(zr, zi) + "\n";
    }
    return text;
}

// Each form of the same junction behind R_s, at frequencies where R_s matters most: the
// correction gives N and V_d back, where the points as measured do not.
TEST(SeriesResistanceOut, TakingItOutGivesTheJunctionBackInEveryForm) {
    const struct {
        const char* header;
        // The name of the capacitance column in the table as read. For the last two forms it is
        // not in the header: the reader derives a parallel capacitance from the pair of columns.
        const char* column;
        std::function<std::string(double, double, double)> row;  // of Re Z, Im Z, ω
    } forms[] = {
        {"V,Cp [F],G [S]", "Cp [F]",
         [](double zr, double zi, double w) {
             // Y = 1/Z has the real part Re Z/|Z|² and the imaginary part −Im Z/|Z|²; the latter
             // over ω is Cp.
             const double z2 = zr * zr + zi * zi;
             return Number(-zi / z2 / w) + "," + Number(zr / z2);
         }},
        {"V,Cp,D", "Cp",
         [](double zr, double zi, double w) {
             // D = G/(ωCp), in which |Z|² cancels, leaving Re Z/−Im Z.
             const double z2 = zr * zr + zi * zi;
             return Number(-zi / z2 / w) + "," + Number(zr / -zi);
         }},
        {"V,Cs [F],Rs [Ohm]", "Cp(C,R)",
         [](double zr, double zi, double w) { return Number(-1 / (w * zi)) + "," + Number(zr); }},
        {"V,|Z|,Phase (deg)", "Cp(Z)",
         [](double zr, double zi, double) {
             // Re Z is positive and Im Z negative, so the phase lies between −90° and 0°.
             return Number(std::hypot(zr, zi)) + "," +
                    Number(std::atan2(zi, zr) * 180 / std::numbers::pi);
         }},
    };
    for (const double f : {1e3, 1e4, 1e5, 1e6}) {
        for (const auto& form : forms) {
            SCOPED_TRACE(std::string(form.header) + " at " + Number(f) + " Hz");
            const double w = 2 * std::numbers::pi * f;
            scv::TMeasurementTable table = scv::ReadMeasurementTable(
                File(f, form.header, [&](double zr, double zi) { return form.row(zr, zi, w); }),
                "j.csv");
            scv::TSweepChoice choice;
            for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
                if (table.columns[c].name == form.column) {
                    choice.capacitanceColumn = c;
                }
            }
            ASSERT_TRUE(choice.capacitanceColumn.has_value());
            const scv::TMeasurement measured = scv::ExtractMeasurement(table, choice);
            scv::TAnalysisSettings settings;
            settings.permittivity = kPermittivity;
            settings.area = kArea;
            // The whole sweep is fitted, so that no automatic choice of range can hide or add an
            // error.
            settings.range = scv::TFitRange{-5, 0};
            settings.seriesResistance = kSeriesResistance;
            const scv::TSweepAnalysis corrected = scv::AnalyseSweep(measured, settings);
            EXPECT_LT(RelativeError(corrected.fit.density, kDoping), 1e-3);
            EXPECT_LT(RelativeError(corrected.fit.voltageIntercept, kPotential), 1e-3);
            EXPECT_EQ(corrected.seriesResistance, kSeriesResistance);
            // Only the highest frequency shows the error clearly: the shift grows as ω², so at 100
            // kHz it is a hundredth of this, about 0.06 % of V_d and far below the bound.
            if (f == 1e6) {
                // As measured, R_s adds 2ω²R_s² to 1/Cp²: V_d is off by far more.
                settings.seriesResistance.reset();
                const scv::TSweepAnalysis raw = scv::AnalyseSweep(measured, settings);
                // The added 2ω²R_s² moves the intercept by ω²R_s²·A²qεN: (5.03e8)² × 1.66e-19 ≈
                // 0.042 V, or 6 % of 0.7 V.
                EXPECT_GT(RelativeError(raw.fit.voltageIntercept, kPotential), 3e-2);
            }
        }
    }
}

// One measurement is completed step by step, so the order matters: it lacks both frequency and
// loss at first, and the frequency is the one refused.
TEST(SeriesResistanceOut, WhatCannotBeCorrectedIsRefused) {
    scv::TMeasurement m;
    m.fileName = "m.csv";
    m.voltage = {-2, -1};
    m.capacitance = {1e-10, 1.2e-10};
    m.capacitanceModel = scv::TCapacitanceModel::Parallel;
    EXPECT_EQ(FailureOf([&] { scv::WithoutSeriesResistance(m, 10); }),
              "'m.csv': 直列抵抗を除けません: 周波数がわかりません（列か、ヘッダーか、列の名前で"
              "与えてください）");
    m.conditions.frequency = 1e6;
    EXPECT_EQ(FailureOf([&] { scv::WithoutSeriesResistance(m, 10); }),
              "'m.csv': 直列抵抗を除けません: 各点の損失（容量の列の横の G、R、D、Q か、インピー"
              "ダンス）がありません");
    // One D for each voltage; with frequency and loss both present, the next refusal can only be
    // for the resistance itself.
    m.dissipation = {0.05, 0.05};
    EXPECT_EQ(FailureOf([&] { scv::WithoutSeriesResistance(m, -1); }),
              "'m.csv': 直列抵抗を除けません: 直列抵抗は 0 以上の有限の数でなければなりません");
    // More resistance than the points hold: Re Z = D/(ωCp(1 + D²)) ≈ 66 Ω at −2 V.
    EXPECT_NE(FailureOf([&] {
                  scv::WithoutSeriesResistance(m, 1e3);
              }).find("V の点の容量か G が正でなくなります"),
              std::string::npos);
    // Zero takes nothing out.
    const scv::TMeasurement same = scv::WithoutSeriesResistance(m, 0);
    // A bound instead of equality leaves room for rounding in the arithmetic.
    EXPECT_LT(RelativeError(same.capacitance[1], 1.2e-10), 1e-12);
}

}  // namespace
