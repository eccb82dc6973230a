// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

#include "model/measurement/analysis_state.h"
#include "model/measurement/measurement_table.h"
#include "model/measurement/series.h"

class QLineEdit;
class QMenu;

namespace scv {

class TAnalysisPanel;
class TBackgroundWork;
class TChart;
class TFastLineSeries;
class TForm1;
class TResultExport;
struct TMaterial;
struct TSweepRequest;

// Measurements brought into the window: their points on both charts beside the theory
// (series 0, which 実行 and 消去 keep to themselves), each sweep's Mott–Schottky fit over a
// range, with the active sweep's fit line and range on Chart2, and the analysis panel. The
// charts' menus gain 測定データを開く…, 測定データを閉じる and 解析パネルを表示.
//
// Reading and analysing run off the GUI thread (TBackgroundWork); the window goes on
// repainting, 中止 stops at once, and a result is shown whole or not at all. Every entry and
// button runs under the guard, and menu entries only once their menu has closed: a failure
// shows the error box and leaves what was shown.
class TMeasurementAnalysis : public QObject {
    Q_OBJECT

public:
    TMeasurementAnalysis(TForm1& form, TResultExport& exports);

    // Asks for files, reads them, asks which column and sweeps to take where there is a
    // choice, shows the points and fits every sweep over its automatic range.
    void Open();
    // Reads and shows the files at `paths`, as Open does after its dialog.
    void OpenFiles(const QStringList& paths);
    // Takes the measured points off the charts and closes the panel.
    void Close();
    // Shows the panel again, beside the main window.
    void ShowPanel();

    // Fits again with the conditions in the panel's fields, read anew.
    void Refit();
    // Fits the active sweep (or every sweep) over the range in the panel's fields.
    void FitOverTypedRange();
    // Chooses the range automatically and fits.
    void FitAutomatically();
    // Makes another sweep of a series the active one.
    void Activate(std::size_t sweep);
    // Writes the active sweep's density and intercept into Edit1 and Edit3, as 実行 reads them.
    void ApplyToFields();

    bool HasMeasurement() const { return state_ != nullptr; }
    bool Busy() const;
    const TAnalysisState* State() const { return state_.get(); }
    // The active sweep's measurement and fit, when there is one.
    const TMeasurement* Measurement() const;
    const TMottSchottkyFit* Fit() const;
    TAnalysisPanel& Panel();
    TBackgroundWork& Work() { return *work_; }

signals:
    // A new state is shown, or the measurement was closed.
    void StateShown();

private:
    void AddChartEntries(QMenu& menu);
    void FilesRead(std::shared_ptr<std::vector<TMeasurementTable>> tables,
                   const QStringList& failures);
    void OpenSeries(std::shared_ptr<std::vector<TMeasurementTable>> tables, TSeries series);
    void FillConstants(const TMeasurementTable& table);
    TAnalysisSettings ReadSettings() const;
    std::optional<TFitRange> OptionalRange(const QLineEdit& from, const QLineEdit& to,
                                           const QString& name) const;
    const TMaterial* ChosenMaterial() const;
    void FillStatesOfMaterial();
    void Compute(std::function<TAnalysisState(const TAnalysisState&)> change);
    void Show(std::shared_ptr<const TAnalysisState> state);
    void ShowCharts();
    void ShowResult();
    void ShowProfile();
    void ShowSeries();
    void ClearCharts();
    TFastLineSeries& MeasuredSeries(TChart& chart, std::vector<TFastLineSeries*>& pool,
                                    std::size_t index);

    TForm1& form_;
    TResultExport& exports_;
    TAnalysisPanel* panel_ = nullptr;
    TBackgroundWork* work_;
    std::shared_ptr<const TAnalysisState> state_;
    std::vector<TFastLineSeries*> measuredC_;
    std::vector<TFastLineSeries*> measuredInverseSquare_;
    TFastLineSeries* fitLine_ = nullptr;
    TFastLineSeries* kneeLines_ = nullptr;  // the full depletion's two lines
    TFastLineSeries* knee_ = nullptr;
    TFastLineSeries* densityPoints_ = nullptr;
    TFastLineSeries* interceptPoints_ = nullptr;
    QString permittivitySource_;  // where the panel's ε_s came from, for the results
    QString areaSource_;
};

// Gives the window its measurement analysis; returns the object that serves it.
TMeasurementAnalysis& InstallMeasurementAnalysis(TForm1& form, TResultExport& exports);

}  // namespace scv
