// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/data_table.h"
#include "model/measurement/analysis/analysis_run.h"
#include "model/measurement/analysis/analysis_settings.h"
#include "model/measurement/analysis/sweep_analysis.h"
#include "model/measurement/analysis/warning.h"

namespace scv {

// The results of a run as one table that every front end renders (the readable output, the
// CSV, the panel, the series table, the report): which columns a result has, by one rule, and
// each sweep's values with their σ, in SI, voltages in the file's own.
//   a junction fitted without a temperature
//     → DonorDensity, DonorDensityError, DiffusionPotential, DiffusionPotentialError, RSquared,
//       From, To, Points
//   the same at a known temperature, as a p–n junction
//     → … Points, BuiltInPotential, BuiltInPotentialError, FullDepletionVoltage, …, PlateauTo
//   a MOS capacitor → Substrate, Density, DensityError, RSquared, From, To, Points,
//       OxideCapacitance, …, InterfaceTrapVoltage

// What a column holds, for a front end to name and convert (the window's lab units).
enum class TResultUnit {
    None,         // R², a substrate's type
    Count,        // points
    Density,      // m⁻³
    Voltage,      // V
    Capacitance,  // F
    Length,       // m
    ThinLength,   // m, an oxide's thickness
    Resistance,   // Ω
    TrapDensity,  // m⁻²·eV⁻¹
    SheetDensity  // m⁻², an oxide charge
};

// The quantities of a result, each a column (and its σ's, where it has one).
enum class TQuantity {
    Substrate,
    Density,
    Intercept,
    RSquared,
    From,
    To,
    Points,
    Corrected,  // V_bi (device) or V_fb (electrochemical)
    BarrierHeight,
    FullDepletionVoltage,
    PlateauCapacitance,
    Thickness,
    RiseFrom,
    RiseTo,
    PlateauFrom,
    PlateauTo,
    GainLayerVoltage,
    GainLayerPeakDensity,
    GainLayerDepth,
    OxideCapacitance,
    OxideThickness,
    FlatBandCapacitance,
    FlatBandVoltage,
    ThresholdVoltage,
    DensityFromMinimum,
    SeriesResistance,
    InterfaceTrapDensity,
    InterfaceTrapVoltage,
    HighLowTrapDensity,
    HighLowTrapVoltage,
    EffectiveOxideCharge,
    Hysteresis,
};

struct TResultColumn {
    TQuantity quantity;
    std::string name;    // the CSV's: "DonorDensity"; its σ's is name + "Error"
    std::string symbol;  // "N_D", "V_d", "V_bi", "C_ox"
    TResultUnit unit = TResultUnit::None;
    bool withError = false;
    bool inSeries = false;  // one of the few a table of many sweeps shows
};

// One value of a row: none where the sweep has no such quantity.
struct TResultValue {
    std::optional<double> value;
    std::optional<double> error;  // where the column has one and it is known
    std::string text;             // a text value (the substrate's "n" or "p")
};

// The columns a table of results has: a junction's or a MOS capacitor's, then each optional
// group the settings seek (the knee of full depletion, a gain layer), V_bi (or V_fb) where a
// sweep is at a known temperature (`atTemperature`: AnyAtTemperature), Φ_B beside it where the
// settings give the states and allow a Schottky contact, and a MOS capacitor's groups where
// any of `analyses` has them (null entries are sweeps without an analysis). A junction's
// columns are thus known before any sweep is analysed; a sweep that cannot give one says why
// in its warnings. The density and the intercept are named by the carrier type and convention.
std::vector<TResultColumn> ResultColumns(const std::vector<const TSweepAnalysis*>& analyses,
                                         const TAnalysisSettings& settings, bool atTemperature);

// Whether any of `sweeps` sweeps (sweep(k) gives the k-th) is analysed at a known temperature:
// one given, or one its file states for it (SweepTemperature).
bool AnyAtTemperature(const TAnalysisSettings& settings,
                      const std::vector<TMeasurementTable>& tables, std::size_t sweeps,
                      const std::function<const TSeriesSweep&(std::size_t)>& sweep);

// A sweep's values under `columns`.
std::vector<TResultValue> ResultValues(const TSweepAnalysis& analysis,
                                       const std::vector<TResultColumn>& columns);

// The value of one quantity among `columns`, where the row has it.
const TResultValue* FindValue(const std::vector<TResultColumn>& columns,
                              const std::vector<TResultValue>& values, TQuantity quantity);

// The CSV's names of the columns, each σ after its value.
std::vector<std::string> ResultCsvNames(const std::vector<TResultColumn>& columns);
// A row's cells under those names: numbers, a count, and empty texts where it has no value.
std::vector<TDataTable::Cell> ResultCells(const std::vector<TResultColumn>& columns,
                                          const std::vector<TResultValue>& values);
void AppendResultCells(const std::vector<TResultColumn>& columns,
                       const std::vector<TResultValue>& values,
                       std::vector<TDataTable::Cell>& cells);

// The results of a series, in run order: File, every key (Temperature in K, Frequency in Hz,
// Area in m², a code as written; or Sweep, the sweep's name, where nothing keys them), the
// columns, then Warning (every warning, worded by `wording`, "; " between; or why the sweep
// has no analysis).
struct TResultTable {
    std::vector<std::string> keyNames;  // "Temperature", ... or "Sweep"
    std::vector<TResultColumn> columns;
    struct Row {
        std::size_t run = 0;  // which run of the series
        std::string file;
        std::vector<TDataTable::Cell> keys;
        std::vector<TResultValue> values;  // empty where the sweep has no analysis
        std::vector<TWarning> warnings;    // RowWarnings
        TRemediedText failure;
    };
    std::vector<Row> rows;
};
TResultTable ResultTableOf(const std::vector<TSweepRun>& runs,
                           const std::vector<TMeasurementTable>& tables,
                           const std::vector<TSeriesKey>& keys, const TAnalysisSettings& settings);

// The names of the keys' columns: each key's, or "Sweep" where none tells the sweeps apart.
std::vector<std::string> ResultKeyNames(const std::vector<TSeriesKey>& keys);

// The row of the `index`-th run under `columns`, filled in place (its room is used again, so
// that a series written row by row does not allocate for each).
void FillResultRow(const TSweepRun& run, std::size_t index,
                   const std::vector<TMeasurementTable>& tables,
                   const std::vector<TSeriesKey>& keys, const std::vector<TResultColumn>& columns,
                   TResultTable::Row& row);

// The table as data for other programs, its warnings worded by `wording`: File, the keys, the
// columns with their σ's, Warning; and the same a row at a time.
TDataTable ResultData(const TResultTable& table, const TRemedyWording& wording);
std::vector<std::string> ResultDataHeader(const std::vector<std::string>& keyNames,
                                          const std::vector<TResultColumn>& columns);
std::vector<TDataTable::Cell> ResultDataRow(const std::vector<TResultColumn>& columns,
                                            const TResultTable::Row& row,
                                            const TRemedyWording& wording);
// The same into `cells`, its room used again.
void FillResultDataRow(const std::vector<TResultColumn>& columns, const TResultTable::Row& row,
                       const TRemedyWording& wording, std::vector<TDataTable::Cell>& cells);

}  // namespace scv
