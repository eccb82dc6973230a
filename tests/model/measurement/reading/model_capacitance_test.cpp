// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/model_capacitance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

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
