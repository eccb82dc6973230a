// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/series/fit_csv.h"

#include "model/sweep_csv.h"

namespace scv {
namespace {

// Lays out a fit as one row of comma-separated values, with the column names and the cells built
// by separate functions that must agree in order and number. ExtrasOf first looks over all the
// analyses to find which optional columns are needed; the same extras must then go to FitCsvNames
// and to FitCells or FitCsvValues, or values end up under the wrong names. The MOS flag switches
// both sides to another layout. A quantity a row does not have still takes its place as an empty
// text, which keeps the rows equally long.
void AddPair(std::vector<std::string>& names, const std::string& name) {
    names.push_back(name);
    names.push_back(name + "Error");
}

// Adds two cells in either case, so the row keeps its length; when not known, both numbers are
// ignored and the cells are empty texts, not zeros. It serves for a pair of range ends as well as
// for a value and its error.
void AddValues(std::vector<TDataTable::Cell>& cells, bool known, double value, double error) {
    for (const double number : {value, error}) {
        cells.push_back(known ? TDataTable::Cell(number) : TDataTable::Cell(std::string()));
    }
}

}  // namespace

// One row that has a quantity is enough to give the whole table its columns, so each flag is
// joined with "or" and never cleared by a later row.
TCsvExtras ExtrasOf(const std::vector<const TSweepAnalysis*>& analyses,
                    const TAnalysisSettings& settings) {
    TCsvExtras extras;
    extras.mos = settings.device == TDeviceKind::Mos;
    // Fixed from the settings before the rows are seen. If a row then turns out to be MOS, this
    // flag may stay set without effect, because the MOS layout is chosen first and does not read
    // it.
    extras.depletion = !extras.mos && SeeksFullDepletion(settings);
    extras.gainLayer = settings.device == TDeviceKind::Lgad;
    for (const TSweepAnalysis* analysis : analyses) {
        if (analysis != nullptr && analysis->device) {
            extras.corrected = true;
            extras.barrier = extras.barrier || analysis->device->barrierHeight.has_value();
        }
        if (analysis != nullptr && analysis->mos) {
            extras.mos = true;
            extras.highLow = extras.highLow || analysis->mos->highLow.has_value();
            extras.oxideCharge =
                extras.oxideCharge || analysis->mos->effectiveOxideCharge.has_value();
            extras.hysteresis = extras.hysteresis || analysis->mos->hysteresis.has_value();
        }
    }
    return extras;
}

namespace {

// The order here is the order in which MosCells adds its cells. Without extras both give 20
// columns; the high-low, oxide charge and hysteresis blocks add two each at the end, in that
// sequence.
std::vector<std::string> MosCsvNames(const TCsvExtras& extras) {
    std::vector<std::string> names = {"Substrate"};
    AddPair(names, "Density");
    names.insert(names.end(), {"RSquared", "From", "To", "Points"});
    AddPair(names, "OxideCapacitance");
    AddPair(names, "OxideThickness");
    names.push_back("FlatBandCapacitance");
    AddPair(names, "FlatBandVoltage");
    AddPair(names, "ThresholdVoltage");
    names.insert(names.end(), {"DensityFromMinimum", "SeriesResistance", "InterfaceTrapDensity",
                               "InterfaceTrapVoltage"});
    if (extras.highLow) {
        names.insert(names.end(), {"HighLowTrapDensity", "HighLowTrapVoltage"});
    }
    if (extras.oxideCharge) {
        AddPair(names, "EffectiveOxideCharge");
    }
    if (extras.hysteresis) {
        AddPair(names, "Hysteresis");
    }
    return names;
}

// A MOS capacitor's cells; a row of another device, or none, leaves them empty.
std::vector<TDataTable::Cell> MosCells(const TSweepAnalysis& analysis, const TCsvExtras& extras) {
    std::vector<TDataTable::Cell> cells;
    const auto& mos = analysis.mos;
    const auto number = [&](bool known, double value) {
        cells.push_back(known ? TDataTable::Cell(value) : TDataTable::Cell(std::string()));
    };
    // Voltages pass through FileVoltage to return to the file's own; their errors are written as
    // they are. The zero is a filler that the false flag turns into an empty text.
    const auto voltage = [&](const std::optional<double>& v) {
        number(v.has_value(), v ? analysis.FileVoltage(*v) : 0);
    };
    cells.emplace_back(mos ? std::string(mos->substrate == TCarrier::N ? "n" : "p") : "");
    const TMottSchottkyFit& fit = analysis.fit;
    // The fit and its range belong to the analysis itself, so they are written even where the row
    // has no MOS result.
    for (const double value : {fit.density, fit.densityError, fit.rSquared, analysis.fileRange.from,
                               analysis.fileRange.to}) {
        number(true, value);
    }
    cells.emplace_back(std::uint64_t{fit.points});
    const bool known = mos.has_value();
    // The arguments are worked out before the call, so the flag alone would not protect the
    // access: each one tests it again before reading through the optional.
    AddValues(cells, known, known ? mos->oxideCapacitance : 0,
              known ? mos->oxideCapacitanceError : 0);
    AddValues(cells, known, known ? mos->oxideThickness : 0, known ? mos->oxideThicknessError : 0);
    number(known, known ? mos->flatBandCapacitance : 0);
    const bool flat = known && mos->flatBandVoltage;
    voltage(flat ? mos->flatBandVoltage : std::nullopt);
    number(flat, flat ? mos->flatBandVoltageError : 0);
    const bool threshold = known && mos->thresholdVoltage;
    voltage(threshold ? mos->thresholdVoltage : std::nullopt);
    number(threshold, threshold ? mos->thresholdVoltageError : 0);
    // The zero from value_or never reaches the file as a value: with the quantity absent the flag
    // is false and the cell is empty.
    number(known && mos->dopingFromMinimum, known ? mos->dopingFromMinimum.value_or(0) : 0);
    number(known && mos->seriesResistance, known ? mos->seriesResistance.value_or(0) : 0);
    const bool traps = known && mos->traps;
    number(traps, traps ? mos->traps->density : 0);
    voltage(traps ? std::optional(mos->traps->voltage) : std::nullopt);
    if (extras.highLow) {
        const bool highLow = known && mos->highLow;
        number(highLow, highLow ? mos->highLow->density : 0);
        voltage(highLow ? std::optional(mos->highLow->voltage) : std::nullopt);
    }
    if (extras.oxideCharge) {
        const bool charge = known && mos->effectiveOxideCharge;
        AddValues(cells, charge, charge ? *mos->effectiveOxideCharge : 0,
                  charge ? mos->effectiveOxideChargeError : 0);
    }
    if (extras.hysteresis) {
        const bool hysteresis = known && mos->hysteresis;
        // A difference of two voltages turns its sign with them.
        AddValues(cells, hysteresis,
                  hysteresis ? (analysis.flipped ? -*mos->hysteresis : *mos->hysteresis) : 0,
                  hysteresis ? mos->hysteresisError : 0);
    }
    return cells;
}

}  // namespace

// The density and the intercept take their names from the settings, not from the rows, so one
// header serves the table. Without extras there are 8 names: two pairs, then RSquared, From, To
// and Points.
std::vector<std::string> FitCsvNames(const TAnalysisSettings& settings, const TCsvExtras& extras) {
    if (extras.mos) {
        return MosCsvNames(extras);
    }
    const std::string density =
        settings.carrier == TCarrier::N ? "DonorDensity" : "AcceptorDensity";
    const bool device = settings.convention == TConvention::Device;
    const std::string intercept = device ? "DiffusionPotential" : "FlatBandPotential";
    std::vector<std::string> names;
    AddPair(names, density);
    AddPair(names, intercept);
    names.insert(names.end(), {"RSquared", "From", "To", "Points"});
    if (extras.corrected) {
        AddPair(names, device ? "BuiltInPotential" : "FlatBandPotentialCorrected");
    }
    if (extras.barrier) {
        AddPair(names, "BarrierHeight");
    }
    if (extras.depletion) {
        AddPair(names, "FullDepletionVoltage");
        AddPair(names, "PlateauCapacitance");
        AddPair(names, "Thickness");
        // These four have no error columns; FitCells fills them with two calls of AddValues, one
        // for the ends of each range.
        names.insert(names.end(), {"RiseFrom", "RiseTo", "PlateauFrom", "PlateauTo"});
    }
    if (extras.gainLayer) {
        AddPair(names, "GainLayerVoltage");
        AddPair(names, "GainLayerPeakDensity");
        AddPair(names, "GainLayerDepth");
    }
    return names;
}

// The blocks follow FitCsvNames one for one: 7 numbers and the point count make the 8 fixed cells,
// then corrected adds 2, barrier 2, depletion 10 and gainLayer 6. A column added on one side needs
// its cell at the same place on the other.
std::vector<TDataTable::Cell> FitCells(const TSweepAnalysis& analysis, const TCsvExtras& extras) {
    if (extras.mos) {
        return MosCells(analysis, extras);
    }
    const TMottSchottkyFit& fit = analysis.fit;
    std::vector<TDataTable::Cell> cells;
    for (const double value :
         {fit.density, fit.densityError, fit.voltageIntercept, fit.voltageInterceptError,
          fit.rSquared, analysis.fileRange.from, analysis.fileRange.to}) {
        cells.emplace_back(value);
    }
    // The count is stored as an integer cell, apart from the loop of doubles above.
    cells.emplace_back(std::uint64_t{fit.points});
    const auto& device = analysis.device;
    if (extras.corrected) {
        AddValues(cells, device.has_value(), device ? device->correctedVoltage : 0,
                  device ? device->correctedVoltageError : 0);
    }
    if (extras.barrier) {
        // Both conditions are needed: a device result may come without a barrier height. Where the
        // height is there its error is dereferenced too, so the two must be set together.
        const bool known = device && device->barrierHeight;
        AddValues(cells, known, known ? *device->barrierHeight : 0,
                  known ? *device->barrierHeightError : 0);
    }
    if (extras.depletion) {
        const auto& d = analysis.depletion;
        AddValues(cells, d.has_value(), d ? d->fileVoltage : 0, d ? d->voltageError : 0);
        AddValues(cells, d.has_value(), d ? d->plateauCapacitance : 0,
                  d ? d->plateauCapacitanceError : 0);
        AddValues(cells, d.has_value(), d ? d->thickness : 0, d ? d->thicknessError : 0);
        AddValues(cells, d.has_value(), d ? d->fileRising.from : 0, d ? d->fileRising.to : 0);
        AddValues(cells, d.has_value(), d ? d->filePlateau.from : 0, d ? d->filePlateau.to : 0);
    }
    if (extras.gainLayer) {
        const auto& g = analysis.gainLayer;
        AddValues(cells, g.has_value(), g ? g->fileVoltage : 0, g ? g->voltageError : 0);
        AddValues(cells, g.has_value(), g ? g->peakDensity : 0, g ? g->peakDensityError : 0);
        AddValues(cells, g.has_value(), g ? g->depth : 0, g ? g->depthError : 0);
    }
    return cells;
}

// Goes through FitCells so that the text and the typed cells cannot differ in order or in what is
// left empty.
std::vector<std::string> FitCsvValues(const TSweepAnalysis& analysis, const TCsvExtras& extras) {
    std::vector<std::string> values;
    for (const TDataTable::Cell& cell : FitCells(analysis, extras)) {
        values.push_back(CellText(cell));
    }
    return values;
}

}  // namespace scv
