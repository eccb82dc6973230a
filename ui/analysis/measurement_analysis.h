#pragma once

#include <QObject>
#include <QString>

#include <optional>

#include "model/measurement/measurement.h"
#include "model/measurement/measurement_table.h"
#include "model/measurement/mott_schottky_fit.h"

class QMenu;

namespace scv {

class TAnalysisPanel;
class TChart;
class TFastLineSeries;
class TForm1;
class TResultExport;

// A measurement brought into the window: its points on both charts beside the theory (series
// 0, which 実行 and 消去 keep to themselves), the Mott–Schottky fit over a range with its line
// on Chart2, and the analysis panel. The charts' menus gain 測定データを開く… and
// 測定データを閉じる. ε_s and S are read from Edit2 and Edit4 as 実行 reads them. Every entry
// and button runs under the guard: a failure shows the error box and leaves what was shown.
class TMeasurementAnalysis : public QObject {
    Q_OBJECT

public:
    TMeasurementAnalysis(TForm1& form, TResultExport& exports);

    // Asks for a file, reads it (with progress, cancellable, for a large one), asks which
    // column and sweep to take where there is a choice, shows the points and fits them over
    // the automatic range.
    void Open();
    // Takes the measured points off the charts and closes the panel.
    void Close();

    // Fits again over the range in the panel's fields, with ε_s and S read anew.
    void Refit();
    // Chooses the range automatically and fits.
    void FitAutomatically();
    // Writes the fitted N_D and V_d into Edit1 and Edit3, as 実行 reads them.
    void ApplyToFields();

    bool HasMeasurement() const { return measurement_.has_value(); }
    const std::optional<TMeasurement>& Measurement() const { return measurement_; }
    const std::optional<TMottSchottkyFit>& Fit() const { return fit_; }
    TAnalysisPanel& Panel();

private:
    void AddChartEntries(QMenu& menu);
    void Show(TMeasurementTable table, const TSweepChoice& choice);
    void ShowPoints(TMeasurement measurement);
    void ClearResult();
    void ShowFit(const TMottSchottkyFit& fit);
    void ShowProfile(double permittivity, double area);
    void ShowRange(const TFitRange& range);
    void FitOver(const TFitRange& range);

    TForm1& form_;
    TAnalysisPanel* panel_ = nullptr;
    TFastLineSeries* measuredC_ = nullptr;
    TFastLineSeries* measuredInverseSquare_ = nullptr;
    TFastLineSeries* fitLine_ = nullptr;
    std::optional<TMeasurementTable> table_;
    TSweepChoice choice_;
    std::optional<TMeasurement> measurement_;
    std::optional<TMottSchottkyFit> fit_;
};

// Gives the window its measurement analysis; returns the object that serves it.
TMeasurementAnalysis& InstallMeasurementAnalysis(TForm1& form, TResultExport& exports);

}  // namespace scv
