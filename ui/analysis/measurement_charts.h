// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>

#include <memory>
#include <vector>

#include "model/measurement/analysis/analysis_state.h"

namespace scv {

class TChart;
class TFastLineSeries;
class TForm1;

// The colours a measurement is drawn in, beside the theory's red: the measured points, the fit
// line over them and the full depletion's lines and knee.
inline const QColor kMeasuredColor(0, 90, 200);
inline const QColor kFitColor(0, 130, 60);
inline const QColor kKneeColor(150, 0, 150);

// The colour of sweep k of n, along a gradient from blue (the lowest value) to orange, clear
// of the theory's red and the fit's green.
QColor GradientColor(std::size_t k, std::size_t n);

// A key's value as a legend or a table shows it: "303 K", "1 kHz", "4E-8 m²", "RCA/STD 1".
QString KeyValueLabel(const TSeriesKey& key, double value);

// What a sweep is called in a legend and a table: its keys' values ("100 kHz、4E-8 m²"), or
// the sweep's own label, or its file's name.
QString SweepValueLabel(const TAnalysisState& state, const TSweepRun& sweep);

// A measurement drawn on the main window's two charts, beside the theory in series 0, which
// this never touches: every sweep's points as markers (Chart1: C, Chart2: 1/C²), coloured along
// the series with a legend for a few of them; on Chart2 the active sweep's fit line over its
// shaded range and, where found, the full depletion's two lines and their knee (for a gain-layer
// detector the gain layer's line and knee before them), each line's range a strip; on Chart1 a
// MOS capacitor's C_ox, and its C_FB with the flat-band voltage V_FB it gives. The series
// are added to the charts when first needed and emptied, not removed, when the measurement
// goes.
class TMeasurementCharts {
public:
    explicit TMeasurementCharts(TForm1& form);

    // Draws `state` in place of what was drawn, and scales both charts to its points.
    void Show(const TAnalysisState& state);
    // Takes the measurement off both charts; the charts scale to the theory again.
    void Clear();

private:
    TFastLineSeries& MeasuredSeries(TChart& chart, std::vector<TFastLineSeries*>& pool,
                                    std::size_t index);
    // Draws every sweep's points; gives the series to scale the charts to.
    std::vector<const TFastLineSeries*> ShowSweeps(const TAnalysisState& state);
    // A large series' chosen sweep on its own above the bands of the others; none where
    // every sweep is drawn alone (`shown` false).
    void ShowChosenSweep(const TAnalysisState& state, bool shown);
    void ShowFit(const TSweepRun& active);
    void ShowCorrected(const TSweepRun& active);
    void ShowMosLevels(const TSweepRun& active);

    TForm1& form_;
    std::vector<TFastLineSeries*> measuredC_;
    std::vector<TFastLineSeries*> measuredInverseSquare_;
    TFastLineSeries* fitLine_ = nullptr;
    TFastLineSeries* kneeLines_ = nullptr;  // the knees' lines, as one broken line
    TFastLineSeries* knee_ = nullptr;
    TFastLineSeries* oxideLevel_ = nullptr;  // a MOS capacitor's C_ox, across its sweep
    TFastLineSeries* flatBand_ = nullptr;    // its C_FB out to V_FB, and down at V_FB
    TFastLineSeries* flatBandPoint_ = nullptr;
    // The active sweep's points with a given series resistance taken out, beside the measured.
    TFastLineSeries* correctedC_ = nullptr;
    TFastLineSeries* correctedInverseSquare_ = nullptr;
    TFastLineSeries* chosenC_ = nullptr;  // a large series' chosen sweep
    TFastLineSeries* chosenInverseSquare_ = nullptr;
    std::shared_ptr<const std::vector<TMeasurementTable>> shownTables_;  // the files shown
};

}  // namespace scv
