// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/analysis/result_table.h"

#include <algorithm>
#include <cmath>

#include "model/measurement/reading/measurement.h"

namespace scv {
namespace {

// The optional groups of columns a table has.
struct TExtras {
    bool corrected = false;  // V_bi or V_fb at a temperature
    // Implies `corrected`: the barrier height starts from V_bi, so there is no column for it
    // without one.
    bool barrier = false;
    bool depletion = false;
    bool gainLayer = false;
    // When set, `corrected`, `barrier`, `depletion`, `gainLayer` and `seriesResistance` stay
    // false.
    bool mos = false;  // the MOS columns in place of the junction's
    // This and the two flags below are set when at least one sweep gave the quantity; the sweeps
    // without it then have empty cells.
    bool highLow = false;
    bool oxideCharge = false;
    bool hysteresis = false;
    bool seriesResistance = false;  // a junction's, given: taken out of every point
};

// The junction's optional columns follow from what the settings and the files state, so that
// they are known before any sweep is analysed and a series of any size can be written row by
// row; a sweep that cannot give one of them says why in its warnings. A MOS capacitor's follow
// from what its sweeps gave, as they are analysed together anyway.
TExtras ExtrasOf(const std::vector<const TSweepAnalysis*>& analyses,
                 const TAnalysisSettings& settings, bool atTemperature) {
    TExtras extras;
    // Settled first, since each junction flag below is ruled out by it.
    extras.mos = settings.device == TDeviceKind::Mos;
    extras.depletion = !extras.mos && SeeksFullDepletion(settings);
    extras.gainLayer = !extras.mos && settings.device == TDeviceKind::Lgad;
    // A gain-layer detector's intercept is no built-in voltage: neither V_bi nor Φ_B.
    extras.corrected = !extras.mos && atTemperature && settings.device != TDeviceKind::Lgad;
    extras.seriesResistance = !extras.mos && settings.seriesResistance.has_value();
    // The density of states can be given outright or come from a material, and either is enough to
    // promise the column. Whether one sweep really yields a barrier height is left to its cells.
    extras.barrier = extras.corrected && ReportsBarrierHeight(settings) &&
                     (settings.statesAt300.has_value() || settings.material != nullptr);
    // Failed sweeps are null here and are passed over. For a junction the loop finds no MOS
    // analysis and changes nothing, which is what lets its columns be settled with no analyses at
    // hand.
    for (const TSweepAnalysis* analysis : analyses) {
        if (analysis != nullptr && analysis->mos) {
            extras.highLow = extras.highLow || analysis->mos->highLow.has_value();
            extras.oxideCharge =
                extras.oxideCharge || analysis->mos->effectiveOxideCharge.has_value();
            extras.hysteresis = extras.hysteresis || analysis->mos->hysteresis.has_value();
        }
    }
    return extras;
}

// The columns every fit has: the density, (a junction's intercept,) R², the range, the points.
void AddFitColumns(std::vector<TResultColumn>& columns, const std::string& density,
                   const std::string& densitySymbol, const std::string* intercept,
                   const std::string& interceptSymbol) {
    // The order of these calls is the order of the columns in the table and in the written data,
    // for header and cells alike.
    columns.push_back(
        {TQuantity::Density, density, densitySymbol, TResultUnit::Density, true, true});
    // The intercept is a pointer so that a caller can leave the column out: MosColumns passes
    // null, and the symbol given with it is then not read.
    if (intercept != nullptr) {
        columns.push_back(
            {TQuantity::Intercept, *intercept, interceptSymbol, TResultUnit::Voltage, true, true});
    }
    columns.push_back({TQuantity::RSquared, "RSquared", "R²", TResultUnit::None, false, true});
    columns.push_back({TQuantity::From, "From", "from", TResultUnit::Voltage, false, true});
    columns.push_back({TQuantity::To, "To", "to", TResultUnit::Voltage, false, true});
    columns.push_back({TQuantity::Points, "Points", "n", TResultUnit::Count, false, true});
}

// Columns for a MOS series. The density has the neutral name "Density" because the type is a
// result here, told row by row in the Substrate column, so one series may hold both n and p.
std::vector<TResultColumn> MosColumns(const TExtras& extras) {
    std::vector<TResultColumn> c;
    c.push_back({TQuantity::Substrate, "Substrate", "substrate", TResultUnit::None, false, true});
    AddFitColumns(c, "Density", "N", nullptr, "");
    c.push_back({TQuantity::OxideCapacitance, "OxideCapacitance", "C_ox", TResultUnit::Capacitance,
                 true, true});
    c.push_back(
        {TQuantity::OxideThickness, "OxideThickness", "t_ox", TResultUnit::ThinLength, true, true});
    c.push_back({TQuantity::FlatBandCapacitance, "FlatBandCapacitance", "C_FB",
                 TResultUnit::Capacitance, false, false});
    c.push_back(
        {TQuantity::FlatBandVoltage, "FlatBandVoltage", "V_FB", TResultUnit::Voltage, true, true});
    c.push_back(
        {TQuantity::ThresholdVoltage, "ThresholdVoltage", "V_T", TResultUnit::Voltage, true, true});
    c.push_back({TQuantity::DensityFromMinimum, "DensityFromMinimum", "N(C_min)",
                 TResultUnit::Density, false, false});
    c.push_back({TQuantity::SeriesResistance, "SeriesResistance", "R_s", TResultUnit::Resistance,
                 false, false});
    c.push_back({TQuantity::InterfaceTrapDensity, "InterfaceTrapDensity", "D_it",
                 TResultUnit::TrapDensity, false, true});
    c.push_back({TQuantity::InterfaceTrapVoltage, "InterfaceTrapVoltage", "V(D_it)",
                 TResultUnit::Voltage, false, false});
    // Each optional pair or column goes in as a block, so a series without it has a narrower table
    // instead of columns of blanks.
    if (extras.highLow) {
        c.push_back({TQuantity::HighLowTrapDensity, "HighLowTrapDensity", "D_it HL",
                     TResultUnit::TrapDensity, false, true});
        c.push_back({TQuantity::HighLowTrapVoltage, "HighLowTrapVoltage", "V(D_it HL)",
                     TResultUnit::Voltage, false, false});
    }
    if (extras.oxideCharge) {
        c.push_back({TQuantity::EffectiveOxideCharge, "EffectiveOxideCharge", "N_eff",
                     TResultUnit::SheetDensity, true, false});
    }
    if (extras.hysteresis) {
        c.push_back(
            {TQuantity::Hysteresis, "Hysteresis", "ΔV_FB", TResultUnit::Voltage, true, false});
    }
    return c;
}

// Columns for a junction series. The names depend on the settings alone, as carrier and convention
// hold for the whole series: n-type gives DonorDensity and p-type AcceptorDensity.
std::vector<TResultColumn> JunctionColumns(const TExtras& extras,
                                           const TAnalysisSettings& settings) {
    std::vector<TResultColumn> c;
    const bool device = settings.convention == TConvention::Device;
    const bool lgad = device && settings.device == TDeviceKind::Lgad;
    // The name tells a program reading the data what the intercept is. With a gain layer it is no
    // built-in voltage, so it gets a plain name rather than one that would invite that use.
    const std::string intercept = lgad     ? "Intercept"
                                  : device ? "DiffusionPotential"
                                           : "FlatBandPotential";
    AddFitColumns(c, settings.carrier == TCarrier::N ? "DonorDensity" : "AcceptorDensity",
                  DensitySymbol(settings.carrier), &intercept,
                  device ? InterceptSymbol(settings) : "V₀");
    // The uncorrected intercept keeps its column beside this one, and the two differ by kT/q. A
    // sweep with no temperature of its own leaves this cell empty.
    if (extras.corrected) {
        c.push_back({TQuantity::Corrected,
                     device ? "BuiltInPotential" : "FlatBandPotentialCorrected",
                     device ? "V_bi" : "V_fb", TResultUnit::Voltage, true, true});
    }
    if (extras.barrier) {
        c.push_back(
            {TQuantity::BarrierHeight, "BarrierHeight", "Φ_B", TResultUnit::Voltage, true, false});
    }
    if (extras.depletion) {
        c.push_back({TQuantity::FullDepletionVoltage, "FullDepletionVoltage", "V_fd",
                     TResultUnit::Voltage, true, true});
        c.push_back({TQuantity::PlateauCapacitance, "PlateauCapacitance", "C_plateau",
                     TResultUnit::Capacitance, true, false});
        c.push_back({TQuantity::Thickness, "Thickness", "d", TResultUnit::Length, true, false});
        // The first entry spells out std::pair because the list's element type is deduced from it;
        // the other braces then convert to that type. These ranges are a record of how V_fd was
        // found, have no error, and use one name for both column name and symbol.
        for (const auto& [quantity, name] : {std::pair{TQuantity::RiseFrom, "RiseFrom"},
                                             {TQuantity::RiseTo, "RiseTo"},
                                             {TQuantity::PlateauFrom, "PlateauFrom"},
                                             {TQuantity::PlateauTo, "PlateauTo"}}) {
            c.push_back({quantity, name, name, TResultUnit::Voltage, false, false});
        }
    }
    if (extras.seriesResistance) {
        c.push_back({TQuantity::SeriesResistance, "SeriesResistance", "R_s",
                     TResultUnit::Resistance, false, false});
    }
    if (extras.gainLayer) {
        c.push_back({TQuantity::GainLayerVoltage, "GainLayerVoltage", "V_gl", TResultUnit::Voltage,
                     true, true});
        c.push_back({TQuantity::GainLayerPeakDensity, "GainLayerPeakDensity", "N_peak",
                     TResultUnit::Density, true, false});
        c.push_back({TQuantity::GainLayerDepth, "GainLayerDepth", "depth", TResultUnit::Length,
                     true, false});
    }
    return c;
}

// A value whose error is absent, which is not the same as an error of zero: the error's cell, if
// the column has one, is left empty.
TResultValue Number(double value) {
    return {value, std::nullopt, {}};
}

TResultValue WithError(double value, double error) {
    return {value, error, {}};
}

// The value of one quantity of an analysis.
TResultValue ValueOf(const TSweepAnalysis& a, TQuantity quantity) {
    const TMottSchottkyFit& fit = a.fit;
    const auto& mos = a.mos;
    const auto& device = a.device;
    const auto& depletion = a.depletion;
    const auto& gain = a.gainLayer;
    // Gives a voltage of the analysis back in the file's sign. The error passes unchanged, since
    // turning the sign does not alter its size. Without `withError` the error is absent, so the
    // zero handed in by the trap voltages is not taken for a perfect measurement.
    const auto fileVoltage = [&](const std::optional<double>& v, double error,
                                 bool withError) -> TResultValue {
        if (!v) {
            return {};
        }
        return {a.FileVoltage(*v), withError ? std::optional(error) : std::nullopt, {}};
    };
    switch (quantity) {
        // The one quantity told as text, "n" or "p"; value and error stay empty and
        // AppendResultCells picks the text first.
        case TQuantity::Substrate:
            return mos ? TResultValue{{}, {}, mos->substrate == TCarrier::N ? "n" : "p"}
                       : TResultValue{};
        case TQuantity::Density:
            return WithError(fit.density, fit.densityError);
        // Taken as the fit holds it, without FileVoltage, just as ResultLines prints it, so table
        // and lines agree.
        case TQuantity::Intercept:
            return WithError(fit.voltageIntercept, fit.voltageInterceptError);
        case TQuantity::RSquared:
            return Number(fit.rSquared);
        case TQuantity::From:
            return Number(a.fileRange.from);
        case TQuantity::To:
            return Number(a.fileRange.to);
        case TQuantity::Points:
            // Held as a double like the other values; the column's Count unit turns it back into a
            // whole number when the cells are made.
            return Number(static_cast<double>(fit.points));
        case TQuantity::Corrected:
            return device ? WithError(device->correctedVoltage, device->correctedVoltageError)
                          : TResultValue{};
        // The error is dereferenced along with the height, so whoever sets one must set both.
        case TQuantity::BarrierHeight:
            return device && device->barrierHeight
                       ? WithError(*device->barrierHeight, *device->barrierHeightError)
                       : TResultValue{};
        case TQuantity::FullDepletionVoltage:
            return depletion ? WithError(depletion->fileVoltage, depletion->voltageError)
                             : TResultValue{};
        case TQuantity::PlateauCapacitance:
            return depletion ? WithError(depletion->plateauCapacitance,
                                         depletion->plateauCapacitanceError)
                             : TResultValue{};
        case TQuantity::Thickness:
            return depletion ? WithError(depletion->thickness, depletion->thicknessError)
                             : TResultValue{};
        case TQuantity::RiseFrom:
            return depletion ? Number(depletion->fileRising.from) : TResultValue{};
        case TQuantity::RiseTo:
            return depletion ? Number(depletion->fileRising.to) : TResultValue{};
        case TQuantity::PlateauFrom:
            return depletion ? Number(depletion->filePlateau.from) : TResultValue{};
        case TQuantity::PlateauTo:
            return depletion ? Number(depletion->filePlateau.to) : TResultValue{};
        case TQuantity::GainLayerVoltage:
            return gain ? WithError(gain->fileVoltage, gain->voltageError) : TResultValue{};
        // A gain layer may have its voltage but no peak. The density and depth are then withheld,
        // as DetectorLines does, because their fields hold no result.
        case TQuantity::GainLayerPeakDensity:
            return gain && gain->peakFailure.empty()
                       ? WithError(gain->peakDensity, gain->peakDensityError)
                       : TResultValue{};
        case TQuantity::GainLayerDepth:
            return gain && gain->peakFailure.empty() ? WithError(gain->depth, gain->depthError)
                                                     : TResultValue{};
        case TQuantity::OxideCapacitance:
            return mos ? WithError(mos->oxideCapacitance, mos->oxideCapacitanceError)
                       : TResultValue{};
        case TQuantity::OxideThickness:
            return mos ? WithError(mos->oxideThickness, mos->oxideThicknessError) : TResultValue{};
        case TQuantity::FlatBandCapacitance:
            return mos ? Number(mos->flatBandCapacitance) : TResultValue{};
        case TQuantity::FlatBandVoltage:
            return mos ? fileVoltage(mos->flatBandVoltage, mos->flatBandVoltageError, true)
                       : TResultValue{};
        case TQuantity::ThresholdVoltage:
            return mos ? fileVoltage(mos->thresholdVoltage, mos->thresholdVoltageError, true)
                       : TResultValue{};
        case TQuantity::DensityFromMinimum:
            return mos && mos->dopingFromMinimum ? Number(*mos->dopingFromMinimum) : TResultValue{};
        // One quantity with two sources: worked out from accumulation for a MOS capacitor, given
        // by the user for a junction. The return inside the MOS branch keeps a capacitor whose
        // resistance was not found from showing the given one instead.
        case TQuantity::SeriesResistance:
            if (mos) {
                return mos->seriesResistance ? Number(*mos->seriesResistance) : TResultValue{};
            }
            return a.seriesResistance ? Number(*a.seriesResistance) : TResultValue{};
        case TQuantity::InterfaceTrapDensity:
            return mos && mos->traps ? Number(mos->traps->density) : TResultValue{};
        // A trap density belongs to the voltage it was read at, which is given in the file's sign
        // and with no error.
        case TQuantity::InterfaceTrapVoltage:
            return mos && mos->traps ? fileVoltage(mos->traps->voltage, 0, false) : TResultValue{};
        case TQuantity::HighLowTrapDensity:
            return mos && mos->highLow ? Number(mos->highLow->density) : TResultValue{};
        case TQuantity::HighLowTrapVoltage:
            return mos && mos->highLow ? fileVoltage(mos->highLow->voltage, 0, false)
                                       : TResultValue{};
        case TQuantity::EffectiveOxideCharge:
            return mos && mos->effectiveOxideCharge
                       ? WithError(*mos->effectiveOxideCharge, mos->effectiveOxideChargeError)
                       : TResultValue{};
        case TQuantity::Hysteresis:
            // A difference of two voltages turns its sign with them.
            return mos && mos->hysteresis
                       ? WithError(a.flipped ? -*mos->hysteresis : *mos->hysteresis,
                                   mos->hysteresisError)
                       : TResultValue{};
    }
    // A quantity without a case above ends as an empty value and so as a blank cell; one added to
    // the columns needs its case here too.
    return {};
}

}  // namespace

// Chooses the columns once for the whole series, so that its rows line up. For a junction
// `analyses` may be empty or hold nulls without changing the result. For a MOS series it must hold
// the finished analyses, or the high-low, charge and hysteresis columns will be missing.
std::vector<TResultColumn> ResultColumns(const std::vector<const TSweepAnalysis*>& analyses,
                                         const TAnalysisSettings& settings, bool atTemperature) {
    const TExtras extras = ExtrasOf(analyses, settings, atTemperature);
    return extras.mos ? MosColumns(extras) : JunctionColumns(extras, settings);
}

// Tells whether the temperature columns are needed. A temperature in the settings settles it at
// once; otherwise the sweeps are asked in turn up to the first that has one, so a single such
// sweep brings the columns in for the series. The sweeps come through a callback, so the caller
// need not hold them in one vector.
bool AnyAtTemperature(const TAnalysisSettings& settings,
                      const std::vector<TMeasurementTable>& tables, std::size_t sweeps,
                      const std::function<const TSeriesSweep&(std::size_t)>& sweep) {
    if (settings.temperature) {
        return true;
    }
    for (std::size_t k = 0; k < sweeps; ++k) {
        // Bound by reference, so what the callback returns must outlive this pass of the loop. A
        // table index out of range throws from `at`.
        const TSeriesSweep& s = sweep(k);
        if (SweepTemperature(tables.at(s.table), s.choice)) {
            return true;
        }
    }
    return false;
}

// Gives one value per column, in the columns' order, including empty ones. The values carry no
// names, so the same column list has to be used again when they are read.
std::vector<TResultValue> ResultValues(const TSweepAnalysis& analysis,
                                       const std::vector<TResultColumn>& columns) {
    std::vector<TResultValue> values;
    values.reserve(columns.size());
    for (const TResultColumn& column : columns) {
        values.push_back(ValueOf(analysis, column.quantity));
    }
    return values;
}

// The pointer leads into `values` and holds as long as that vector is left alone. Null means there
// is no such column or the row has no values, as after a failure; a pointer can still lead to an
// empty value, so its number needs checking as well.
const TResultValue* FindValue(const std::vector<TResultColumn>& columns,
                              const std::vector<TResultValue>& values, TQuantity quantity) {
    // Bounded by both sizes, because a failed sweep's row has columns but no values.
    for (std::size_t k = 0; k < columns.size() && k < values.size(); ++k) {
        if (columns[k].quantity == quantity) {
            return &values[k];
        }
    }
    return nullptr;
}

// Must stay in step with AppendResultCells: a column with an error takes two places in both.
// DonorDensity gives "DonorDensity" and "DonorDensityError", while RSquared gives one name.
std::vector<std::string> ResultCsvNames(const std::vector<TResultColumn>& columns) {
    std::vector<std::string> names;
    for (const TResultColumn& column : columns) {
        names.push_back(column.name);
        if (column.withError) {
            names.push_back(column.name + "Error");
        }
    }
    return names;
}

std::vector<TDataTable::Cell> ResultCells(const std::vector<TResultColumn>& columns,
                                          const std::vector<TResultValue>& values) {
    std::vector<TDataTable::Cell> cells;
    AppendResultCells(columns, values, cells);
    return cells;
}

// Appends to `cells` without clearing, as the file and the keys are there already. The columns
// decide how many cells are added, not the values, so that a failed row is as wide as the others.
// With a density, an intercept, R², from, to and points, an empty `values` gives 2 + 2 + 4 = 8
// blank cells.
void AppendResultCells(const std::vector<TResultColumn>& columns,
                       const std::vector<TResultValue>& values,
                       std::vector<TDataTable::Cell>& cells) {
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const TResultColumn& column = columns[k];
        // A missing value is replaced by an empty one. The reference binds to a temporary in
        // either case, and the language keeps that alive to the end of this pass.
        const TResultValue& value = k < values.size() ? values[k] : TResultValue{};
        // The order of the tests matters. Text comes first because such a value has no number and
        // would be blanked by the next test; the finite test precedes the whole-number cast,
        // because casting a NaN or an infinity to an integer is undefined.
        if (!value.text.empty()) {
            cells.emplace_back(value.text);
        } else if (!value.value || !std::isfinite(*value.value)) {
            cells.emplace_back(std::string());  // none: never a "nan" another program reads
        } else if (column.unit == TResultUnit::Count) {
            // Makes 21 points the whole number 21 in the data and not a floating-point value.
            cells.emplace_back(static_cast<std::uint64_t>(*value.value));
        } else {
            cells.emplace_back(*value.value);
        }
        // The error is tested on its own, so a good value whose error is missing or not finite
        // keeps its number beside a blank cell.
        if (column.withError) {
            cells.push_back(value.error && std::isfinite(*value.error)
                                ? TDataTable::Cell(*value.error)
                                : TDataTable::Cell(std::string()));
        }
    }
}

std::vector<std::string> ResultKeyNames(const std::vector<TSeriesKey>& keys) {
    std::vector<std::string> names;
    for (const TSeriesKey& key : keys) {
        names.push_back(key.name);
    }
    // A series without keys still needs something to tell its rows apart. This one name pairs with
    // the single label cell that FillResultRow writes under the same condition; changing one
    // without the other would shift the columns.
    if (keys.empty()) {
        names.push_back("Sweep");
    }
    return names;
}

// Fills a row the caller may use again for sweep after sweep, so each field is set or cleared and
// nothing of the previous sweep remains. The row ends in one of two states: values and warnings
// with an empty failure, or a failure with no values. `run.source.table` must be an index into
// `tables`, or `at` throws.
void FillResultRow(const TSweepRun& run, std::size_t index,
                   const std::vector<TMeasurementTable>& tables,
                   const std::vector<TSeriesKey>& keys, const std::vector<TResultColumn>& columns,
                   TResultTable::Row& row) {
    row.run = index;
    row.file = tables.at(run.source.table).fileName;
    // Clearing keeps the memory of the vector, so a row filled again and again soon needs no new
    // storage for its keys; the values and warnings below are cleared likewise.
    row.keys.clear();
    for (std::size_t key = 0; key < keys.size(); ++key) {
        // A sweep may have fewer key values than there are keys, or an empty one among them; both
        // give a blank cell. With two keys and the single value 303, the cells are 303 and blank,
        // and the row keeps its width.
        const std::optional<double> value =
            key < run.source.keyValues.size() ? run.source.keyValues[key] : std::nullopt;
        row.keys.push_back(value ? TDataTable::Cell(*value) : TDataTable::Cell(std::string()));
    }
    if (keys.empty()) {
        row.keys.emplace_back(run.source.label);
    }
    row.values.clear();
    row.warnings.clear();
    row.failure = {};
    // `values` is filled only on this branch, and FillResultDataRow later tells success from
    // failure by whether it is empty. That works because a column list from ResultColumns is never
    // empty.
    if (run.analysis) {
        for (const TResultColumn& column : columns) {
            row.values.push_back(ValueOf(*run.analysis, column.quantity));
        }
        row.warnings = RowWarnings(*run.analysis);
    } else {
        row.failure = run.failure;
    }
}

// Builds the whole table in memory. The columns have to be fixed before the first row is filled,
// and for a MOS series they depend on the finished analyses, so the runs are gone through twice.
TResultTable ResultTableOf(const std::vector<TSweepRun>& runs,
                           const std::vector<TMeasurementTable>& tables,
                           const std::vector<TSeriesKey>& keys, const TAnalysisSettings& settings) {
    TResultTable table;
    table.keyNames = ResultKeyNames(keys);
    std::vector<const TSweepAnalysis*> analyses;
    for (const TSweepRun& run : runs) {
        // Points into `runs` without copying, which holds because `runs` is not changed here. A
        // failed run adds a null, which ExtrasOf skips.
        analyses.push_back(run.analysis ? &*run.analysis : nullptr);
    }
    // The lambda states its return type as a reference on purpose: left to deduction it would
    // return a copy, and the reference handed on by the std::function would outlive it.
    table.columns = ResultColumns(
        analyses, settings,
        AnyAtTemperature(settings, tables, runs.size(),
                         [&](std::size_t k) -> const TSeriesSweep& { return runs[k].source; }));
    // Row k belongs to run k, failures included, so the index stored in the row leads back to its
    // run.
    table.rows.resize(runs.size());
    for (std::size_t k = 0; k < runs.size(); ++k) {
        FillResultRow(runs[k], k, tables, keys, table.columns, table.rows[k]);
    }
    return table;
}

// The layout is the file, the keys, the columns with their errors, and the warning last.
// FillResultDataRow writes its cells in this same order, and the two must be changed together. A
// series without keys starts "File", "Sweep".
std::vector<std::string> ResultDataHeader(const std::vector<std::string>& keyNames,
                                          const std::vector<TResultColumn>& columns) {
    std::vector<std::string> header = {"File"};
    header.insert(header.end(), keyNames.begin(), keyNames.end());
    const std::vector<std::string> names = ResultCsvNames(columns);
    header.insert(header.end(), names.begin(), names.end());
    header.push_back("Warning");
    return header;
}

// For a caller that wants a fresh vector; one writing many rows can keep its own and call
// FillResultDataRow.
std::vector<TDataTable::Cell> ResultDataRow(const std::vector<TResultColumn>& columns,
                                            const TResultTable::Row& row,
                                            const TRemedyWording& wording) {
    std::vector<TDataTable::Cell> cells;
    FillResultDataRow(columns, row, wording, cells);
    return cells;
}

// Replaces what `cells` held, so one vector can serve row after row. `columns` must be the list
// the row was filled with, as values are matched to columns by position.
void FillResultDataRow(const std::vector<TResultColumn>& columns, const TResultTable::Row& row,
                       const TRemedyWording& wording, std::vector<TDataTable::Cell>& cells) {
    cells.clear();
    cells.emplace_back(row.file);
    cells.insert(cells.end(), row.keys.begin(), row.keys.end());
    AppendResultCells(columns, row.values, cells);
    // The last cell has two uses: the warnings of a sweep that was fitted, or the reason one was
    // not. Both are worded only here, so the row itself stays independent of the `wording` the
    // caller chooses.
    cells.emplace_back(row.values.empty() ? row.failure.Worded(wording)
                                          : JoinedWarnings(row.warnings, wording));
}

// Gives the table as plain cells under a header. Failed sweeps keep their rows, with blank results
// and the reason in the last cell, so that none drops out unnoticed.
TDataTable ResultData(const TResultTable& table, const TRemedyWording& wording) {
    TDataTable data;
    data.header = ResultDataHeader(table.keyNames, table.columns);
    for (const TResultTable::Row& row : table.rows) {
        data.rows.push_back(ResultDataRow(table.columns, row, wording));
    }
    return data;
}

}  // namespace scv
