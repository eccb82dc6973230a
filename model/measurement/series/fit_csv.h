// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "model/data_table.h"
#include "model/measurement/series/sweep_analysis.h"

namespace scv {

// The columns of a fit as comma-separated values, for the command line's --csv and the
// window's exports: every number the shortest text that reads back to the same double, with
// "." as its decimal point; the range and the knee in the file's own voltages.
//   DonorDensity,DonorDensityError,DiffusionPotential,DiffusionPotentialError,RSquared,From,To,Points
// An acceptor density is AcceptorDensity, and an electrochemical intercept FlatBandPotential.
// The device quantities follow where any row has them, each with its error column:
// BuiltInPotential (device) or FlatBandPotentialCorrected (electrochemical, kT/q taken off),
// BarrierHeight, and FullDepletionVoltage, PlateauCapacitance, Thickness, then the knee's two
// ranges RiseFrom, RiseTo, PlateauFrom, PlateauTo (in the file's own voltages, without
// errors); of a gain-layer detector GainLayerVoltage, GainLayerPeakDensity, GainLayerDepth; a
// row without one leaves its cells empty.
// A MOS capacitor has columns of its own, in SI, voltages in the file's own:
//   Substrate (n or p),Density,DensityError,RSquared,From,To,Points,
//   OxideCapacitance,OxideCapacitanceError,OxideThickness,OxideThicknessError,
//   FlatBandCapacitance,FlatBandVoltage,FlatBandVoltageError,ThresholdVoltage,
//   ThresholdVoltageError,DensityFromMinimum,SeriesResistance,InterfaceTrapDensity
//   (m⁻²·eV⁻¹),InterfaceTrapVoltage
// then, where any row has them, HighLowTrapDensity,HighLowTrapVoltage (a series of
// frequencies), EffectiveOxideCharge,EffectiveOxideChargeError (m⁻², with φ_ms),
// Hysteresis,HysteresisError (ΔV_FB of a sweep that goes up and back).

struct TCsvExtras {
    bool corrected = false;  // V_bi or V_fb at a temperature
    bool barrier = false;
    bool depletion = false;
    bool gainLayer = false;
    bool mos = false;  // the MOS columns in place of the junction's
    bool highLow = false;
    bool oxideCharge = false;
    bool hysteresis = false;
};

// The extras that any of `analyses` has (null entries are rows without an analysis), and those
// the settings seek: the knee of full depletion, a gain layer.
TCsvExtras ExtrasOf(const std::vector<const TSweepAnalysis*>& analyses,
                    const TAnalysisSettings& settings);

std::vector<std::string> FitCsvNames(const TAnalysisSettings& settings,
                                     const TCsvExtras& extras = {});
// The values under those names: numbers, and empty texts where a row has no such quantity.
std::vector<TDataTable::Cell> FitCells(const TSweepAnalysis& analysis,
                                       const TCsvExtras& extras = {});
// The same as CSV fields.
std::vector<std::string> FitCsvValues(const TSweepAnalysis& analysis,
                                      const TCsvExtras& extras = {});

}  // namespace scv
