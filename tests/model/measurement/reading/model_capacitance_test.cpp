// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/model_capacitance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "model/measurement/reading/measurement_columns.h"
#include "tests/model/measurement/computed_sweep.h"
#include "tests/model/measurement/shared_data.h"

namespace {

std::string Number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

TEST(ModelCapacitance, TheSeriesAndParallelModelsOfAnImpedance) {
    // A capacitor of 1 nF in series with 1 kΩ, at 10 kHz.
    const double f = 1e4;
    const double w = 2 * std::numbers::pi * f;
    const double c = 1e-9;
    const double r = 1e3;
    const double x = -1 / (w * c);
    EXPECT_LT(RelativeError(scv::SeriesCapacitance(r, x, f), c), 1e-12);
    // Its parallel model: Y = 1/Z, Cp = Im(Y)/ω.
    const double cp = -x / (w * (r * r + x * x));
    EXPECT_LT(RelativeError(scv::ParallelCapacitance(r, x, f), cp), 1e-12);
    // And back: the parallel model with its conductance G = Re(Y) gives the series one.
    const double g = r / (r * r + x * x);
    EXPECT_LT(RelativeError(scv::SeriesFromParallel(cp, g, f), c), 1e-12);
}

// The hematite file holds Re(Z), −Im(Z) and EC-Lab's own Cs and Cp: the program's conversions
// give EC-Lab's values, to the eight digits the file writes.
TEST(ModelCapacitance, TheConversionsAgreeWithTheFilesOwnColumns) {
    ASSERT_TRUE(SharedDataIsThere());
    const scv::TMeasurementTable table =
        scv::ReadMeasurementFile(kRealData + "/speis_hematite_mott_schottky/Hem1_EIS_dark.mpt");
    const auto own = scv::FindColumn(table, "Cs/\u00b5F");
    const auto ownParallel = scv::FindColumn(table, "Cp/\u00b5F");
    const auto series = scv::FindColumn(table, "Cs(Z)");
    const auto parallel = scv::FindColumn(table, "Cp(Z)");
    ASSERT_TRUE(own && ownParallel && series && parallel);
    EXPECT_EQ(table.columns[*own].model, scv::TCapacitanceModel::Series);
    EXPECT_EQ(table.columns[*ownParallel].model, scv::TCapacitanceModel::Parallel);
    EXPECT_EQ(scv::ModelNote(table.columns[*series]), "（Z′ と Z″ から求めた直列モデル）");
    std::size_t compared = 0;
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        const double file = table.Value(r, *own) * table.columns[*own].siScale;
        if (file > 0) {
            EXPECT_LT(RelativeError(table.Value(r, *series), file), 1e-6) << "row " << r;
            const double fileParallel =
                table.Value(r, *ownParallel) * table.columns[*ownParallel].siScale;
            EXPECT_LT(RelativeError(table.Value(r, *parallel), fileParallel), 1e-6) << "row " << r;
            ++compared;
        } else {
            EXPECT_EQ(table.Value(r, *series), 0);  // a rest record has no capacitance
        }
    }
    EXPECT_EQ(compared, 1681u);
}

// Cp–G files: a capacitance beside its conductance, of one frequency by its column or its row.
TEST(ModelCapacitance, ParallelCapacitancesWithTheirConductanceGiveSeriesOnes) {
    const double f = 1e3;
    const double w = 2 * std::numbers::pi * f;
    const double cp = 1e-10;
    const double g = 2e-7;
    const double cs = cp * (1 + std::pow(g / (w * cp), 2));
    const struct {
        std::string text;
        const char* column;
    } cases[] = {
        {"V\tC\tG\tFreq\n-1\t1e-10\t2e-7\t1000\n-2\t1e-10\t2e-7\t1000\n", "Cs(C,G)"},
        {"V\tC 1000 Hz\tG 1000 Hz\n-1\t1e-10\t2e-7\n-2\t1e-10\t2e-7\n", "Cs(C,G) 1000 Hz"},
        // G written as G/2πf, in farads, as some LCR meters do.
        {"# G/2pif-Switch: ON\nV\tC 1000 Hz\tG 1000 Hz\n-1\t1e-10\t" + Number(g / w) +
             "\n-2\t1e-10\t1e-12\n",
         "Cs(C,G) 1000 Hz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        const scv::TMeasurementTable table = scv::ReadMeasurementTable(c.text, "cpg");
        const auto column = scv::FindColumn(table, c.column);
        ASSERT_TRUE(column.has_value());
        EXPECT_LT(RelativeError(table.Value(0, *column), cs), 1e-6);
        EXPECT_EQ(table.columns[1].model, scv::TCapacitanceModel::Parallel);
    }
}

}  // namespace

namespace {

// A point of a junction (C_j with a leak G_j) behind a series resistance R_s, as an LCR meter
// measures it at f, in every form instruments write it.
struct MeasuredPoint {
    double cp, g, rp, cs, rs, d, q, magnitude, degrees;
};

MeasuredPoint Measure(double cj, double gj, double rs, double f) {
    const double w = 2 * std::numbers::pi * f;
    // Z = R_s + 1/(G_j + jωC_j); Y = 1/Z.
    const double denominator = gj * gj + w * w * cj * cj;
    const double zr = rs + gj / denominator;
    const double zi = -w * cj / denominator;
    const double z2 = zr * zr + zi * zi;
    const double yr = zr / z2;
    const double yi = -zi / z2;
    MeasuredPoint p{};
    p.cp = yi / w;
    p.g = yr;
    p.rp = 1 / yr;
    p.cs = -1 / (w * zi);
    p.rs = zr;
    p.d = yr / yi;
    p.q = 1 / p.d;
    p.magnitude = std::sqrt(z2);
    p.degrees = std::atan2(zi, zr) * 180 / std::numbers::pi;
    return p;
}

}  // namespace

// One curve written as Cp–G, Cp–Rp, Cp–D, Cs–Rs, Cs–Q and |Z|–θ: every form gives the same Cp
// and Cs, and the same dissipation D for each capacitance, measured or made.
TEST(ModelCapacitance, EveryFormOfTheSmallSignalResponseGivesTheSameCapacitances) {
    const double f = 1e5;
    std::vector<MeasuredPoint> points;
    for (int k = 0; k < 5; ++k) {
        const double cj = 1e-10 / std::sqrt(1 + k);  // an abrupt junction's C falls as 1/√V
        points.push_back(Measure(cj, 2e-6, 150, f));
    }
    const struct {
        const char* header;
        std::function<std::string(const MeasuredPoint&)> row;
        const char* cp;  // the column of Cp, measured or made
        const char* cs;  // of Cs
    } forms[] = {
        {"V,Cp [F],G [S]", [](const MeasuredPoint& p) { return Number(p.cp) + "," + Number(p.g); },
         "Cp [F]", "Cs(C,G)"},
        {"V,Cp [pF],Rp [kOhm]",
         [](const MeasuredPoint& p) { return Number(p.cp * 1e12) + "," + Number(p.rp / 1e3); },
         "Cp [pF]", "Cs(C,R)"},
        {"V,Cp,D", [](const MeasuredPoint& p) { return Number(p.cp) + "," + Number(p.d); }, "Cp",
         "Cs(C,D)"},
        {"V,Cs [F],Rs [Ohm]",
         [](const MeasuredPoint& p) { return Number(p.cs) + "," + Number(p.rs); }, "Cp(C,R)",
         "Cs [F]"},
        {"V,Cs,Q", [](const MeasuredPoint& p) { return Number(p.cs) + "," + Number(p.q); },
         "Cp(C,Q)", "Cs"},
        {"V,|Z| [Ohm],Theta [deg]",
         [](const MeasuredPoint& p) { return Number(p.magnitude) + "," + Number(p.degrees); },
         "Cp(Z)", "Cs(Z)"},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.header);
        std::string text = std::string("Frequency: 100 kHz\n") + form.header + "\n";
        for (std::size_t k = 0; k < points.size(); ++k) {
            text += std::to_string(-static_cast<int>(k)) + "," + form.row(points[k]) + "\n";
        }
        const scv::TMeasurementTable table = scv::ReadMeasurementTable(text, "form.csv");
        const auto column = [&](const char* name) -> std::size_t {
            for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
                if (table.columns[c].name == name) {
                    return c;
                }
            }
            ADD_FAILURE() << "no column " << name;
            return 0;
        };
        const std::size_t cp = column(form.cp);
        const std::size_t cs = column(form.cs);
        EXPECT_EQ(table.columns[cp].model, scv::TCapacitanceModel::Parallel);
        EXPECT_EQ(table.columns[cs].model, scv::TCapacitanceModel::Series);
        for (const std::size_t c : {cp, cs}) {
            const std::vector<double> d = scv::DissipationOfColumn(table, c);
            for (std::size_t k = 0; k < points.size(); ++k) {
                EXPECT_LT(RelativeError(d[k], points[k].d), 1e-9) << table.columns[c].name;
            }
        }
        for (std::size_t k = 0; k < points.size(); ++k) {
            EXPECT_LT(RelativeError(table.Value(k, cp) * table.columns[cp].siScale, points[k].cp),
                      1e-9);
            EXPECT_LT(RelativeError(table.Value(k, cs) * table.columns[cs].siScale, points[k].cs),
                      1e-9);
        }
    }
}

// A loss that cannot be paired is not guessed: a bare R beside both models, a D beside a C of
// no model, a resistance without a frequency.
TEST(ModelCapacitance, ALossOfNoSureCircuitMakesNothing) {
    for (const char* text :
         {"V,Cs,Cp,R\n-1,2e-12,1e-12,100\n", "V,C,D\n-1,1e-12,0.1\n", "V,Cp,Rp\n-1,1e-12,1e6\n"}) {
        SCOPED_TRACE(text);
        const scv::TMeasurementTable table = scv::ReadMeasurementTable(text, "t.csv");
        for (const scv::TMeasurementColumn& column : table.columns) {
            EXPECT_EQ(column.source, scv::TColumnSource::File) << column.name;
        }
    }
    // Where only the frequency is missing, the table says so.
    const struct {
        const char* text;
        const char* warning;
    } missing[] = {
        {"V,Cp,Rp\n-1,1e-12,1e6\n",
         "Cp と Rp から Cs(C,R) を作るには周波数が要りますが、列にもヘッダーにもありません"},
        {"V,C,G\n-1,1e-12,1e-9\n",
         "C と G から Cs(C,G) を作るには周波数が要りますが、列にもヘッダーにもありません"},
        {"V,Z',-Z''\n-1,10,1e6\n",
         "Z' と -Z'' から Cs(Z) と Cp(Z) を作るには周波数が要りますが、列にもヘッダーにもありま"
         "せん"},
    };
    for (const auto& c : missing) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(scv::ReadMeasurementTable(c.text, "t.csv").header.warnings,
                  std::vector<std::string>{c.warning});
    }
    // An impedance in kilohms is read in ohms.
    const scv::TMeasurementTable kilohms = scv::ReadMeasurementTable(
        "Frequency: 1 kHz\nV,Z' [kOhm],-Z'' [kOhm]\n-1,0.01,1000\n", "k.csv");
    ASSERT_TRUE(scv::FindColumn(kilohms, "Cs(Z)").has_value());
    EXPECT_LT(RelativeError(kilohms.Value(0, *scv::FindColumn(kilohms, "Cs(Z)")),
                            1 / (2 * std::numbers::pi * 1e3 * 1e6)),
              1e-12);
    EXPECT_LT(RelativeError(
                  scv::DissipationOfColumn(kilohms, *scv::FindColumn(kilohms, "Cs(Z)"))[0], 1e-5),
              1e-12);
    // A header's frequency serves an impedance as a column's does.
    const scv::TMeasurementTable header =
        scv::ReadMeasurementTable("Frequency: 1 kHz\nV,Z',-Z''\n-1,10,1e6\n", "h.csv");
    ASSERT_TRUE(scv::FindColumn(header, "Cs(Z)").has_value());
    EXPECT_LT(RelativeError(header.Value(0, *scv::FindColumn(header, "Cs(Z)")),
                            1 / (2 * std::numbers::pi * 1e3 * 1e6)),
              1e-12);
}

// The thin-film cell's C–f files write a bare C beside Rp: the parallel model, whose series one
// is Cs = C·(1 + (1/(ωC·Rp))²) at each row's frequency.
TEST(ModelCapacitance, TheSharedFilesLossesGiveTheOtherModel) {
    ASSERT_TRUE(SharedDataIsThere());
    const scv::TMeasurementTable cf =
        scv::ReadMeasurementFile(kRealData + "/grapa_CIGS_Cf_Tseries/C-f_SAMPLE_f1_303K.txt");
    const auto c = scv::FindColumn(cf, "C [nF]");
    const auto rp = scv::FindColumn(cf, "Rp [Ohm]");
    const auto f = scv::FindColumn(cf, "Frequency [Hz]");
    const auto cs = scv::FindColumn(cf, "Cs(C,R)");
    ASSERT_TRUE(c && rp && f && cs);
    EXPECT_EQ(cf.columns[*c].model, scv::TCapacitanceModel::Parallel);
    EXPECT_EQ(scv::ModelNote(cf.columns[*cs]), "（C [nF] と Rp [Ohm] から求めた直列モデル）");
    ASSERT_GT(cf.RowCount(), 10u);
    for (std::size_t r = 0; r < cf.RowCount(); ++r) {
        const double cp = cf.Value(r, *c) * 1e-9;
        const double d = 1 / (2 * std::numbers::pi * cf.Value(r, *f) * cp * cf.Value(r, *rp));
        EXPECT_LT(RelativeError(cf.Value(r, *cs), cp * (1 + d * d)), 1e-12) << "row " << r;
    }
}

// A junction with a leak behind a series resistance, measured at two frequencies: the
// dual-frequency capacitance of the two is the junction's own, which neither measurement is.
TEST(ModelCapacitance, TheDualFrequencyCapacitanceIsTheJunctions) {
    std::string text = "V,C 100 kHz [F],G 100 kHz [S],C 1 MHz [F],G 1 MHz [S]\n";
    std::vector<double> junction;
    for (int k = 0; k < 5; ++k) {
        const double cj = 1e-10 / std::sqrt(1 + k);
        junction.push_back(cj);
        const MeasuredPoint low = Measure(cj, 2e-6, 50, 1e5);
        const MeasuredPoint high = Measure(cj, 2e-6, 50, 1e6);
        text += std::to_string(-k) + "," + Number(low.cp) + "," + Number(low.g) + "," +
                Number(high.cp) + "," + Number(high.g) + "\n";
    }
    const scv::TMeasurementTable table = scv::ReadMeasurementTable(text, "two.csv");
    const auto dual = scv::FindColumn(table, "C(100 kHz,1 MHz)");
    ASSERT_TRUE(dual.has_value());
    EXPECT_EQ(scv::ModelNote(table.columns[*dual]),
              "（C 100 kHz [F] と C 1 MHz [F] の二周波数法: 直列抵抗と並列の漏れを除いた容量）");
    for (std::size_t k = 0; k < junction.size(); ++k) {
        EXPECT_LT(RelativeError(table.Value(k, *dual), junction[k]), 1e-9);
        EXPECT_GT(RelativeError(table.Value(k, 3), junction[k]), 1e-4);  // as measured at 1 MHz
    }
}
