// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

#include "model/measurement/analysis/analysis_state.h"
#include "model/measurement/reading/measurement_table.h"
#include "model/measurement/series/series.h"

class QMenu;
class QWidget;

namespace scv {

class TAnalysisPanel;
class TBackgroundWork;
class TForm1;
class TMeasurementCharts;
class TPanelResults;
class TPanelSettings;
class TResultExport;

// Measurements brought into the window: their points on both charts beside the theory
// (series 0, which 実行 and 消去 keep to themselves), each sweep's Mott–Schottky fit over a
// range, with the active sweep's fit line and range on Chart2, and the analysis panel. The
// charts' menus gain 測定データを開く…, 測定データを閉じる and 解析パネルを表示; Ctrl+O opens files
// too, and files dropped on the window open as the dialog would open them.
//
// This is the controller: it opens files, runs the work and keeps the one state that is shown.
// The drawing on the main window's charts is TMeasurementCharts', the panel's fields are bound
// to the settings by TPanelSettings, and the results are written on the panel by TPanelResults.
//
// Reading and analysing run off the GUI thread (TBackgroundWork); the window goes on
// repainting, 中止 stops at once, and a result is shown whole or not at all. Every entry and
// button runs under the guard, and menu entries only once their menu has closed: a failure
// shows the error box and leaves what was shown.
class TMeasurementAnalysis : public QObject {
    Q_OBJECT

public:
    TMeasurementAnalysis(TForm1& form, TResultExport& exports);
    ~TMeasurementAnalysis() override;

    // Asks for files, reads them, asks which column and sweeps to take where there is a
    // choice, shows the points and fits every sweep over its automatic range.
    void Open();
    // Reads and shows the files at `paths`, as Open does after its dialog.
    void OpenFiles(const QStringList& paths);
    // The local files among `urls` (a drop's), in their order.
    static QStringList LocalFiles(const QList<QUrl>& urls);
    // Asks where, and saves the analysis shown as one file that opens again with the same
    // numbers (saved_analysis.h).
    void SaveAnalysis();
    // Asks where, and saves every sweep's measured points as CSV or TSV (MeasuredTable).
    void SaveMeasured();
    // Asks where, and saves a report of the analysis shown as one A4 PDF (analysis_report.h).
    void SaveReport();
    // Opens an analysis file: its measurement files, checked against their hashes (a file
    // moved or changed is named, and asked for), then the same sweeps, settings and ranges.
    void OpenAnalysis(const QString& path);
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
    // Goes back to the state before the last change (a range, a setting, a sweep, a file
    // opened), or forward again; the panel's fields follow.
    void Undo();
    void Redo();
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    // Fits the active sweep (or every sweep) over `range`, in the voltages the charts show.
    void FitOverDrawnRange(TFitRange range);
    // Writes the active sweep's density, ε_s, intercept and S into Edit1 to Edit4, as 実行
    // reads them.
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

protected:
    // Files dropped on the window open as the dialog would open them.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddChartEntries(QMenu& menu);
    // Reads `paths` off the GUI thread, where their sizes are looked up too: the window itself
    // touches none of the files it is given, whatever they are (a FIFO, a device, a file on a
    // disk that does not answer). Files larger together than kLargeMeasurementBytes are read
    // once the user has said yes, unless `sizeConfirmed`.
    void ReadFiles(const QStringList& paths, bool sizeConfirmed);
    void AttachExports();
    void FilesRead(std::shared_ptr<std::vector<TMeasurementTable>> tables,
                   const QStringList& failures);
    void OpenSeries(std::shared_ptr<std::vector<TMeasurementTable>> tables, TSeries series);
    using TChange = std::function<TAnalysisState(const TAnalysisState&, const TAnalysisProgress&)>;
    void Compute(TChange change);
    void Show(std::shared_ptr<const TAnalysisState> state, bool recorded = true);
    void Reopen(std::shared_ptr<struct TSavedAnalysis> saved);
    void AddUndoShortcuts(QWidget& window);
    // Where the constants shown came from, as the panel's fields say.
    struct TConstantSources Sources() const;

    TForm1& form_;
    TResultExport& exports_;
    TAnalysisPanel* panel_ = nullptr;
    TPanelSettings* settings_ = nullptr;      // made with the panel
    std::unique_ptr<TPanelResults> results_;  // made with the panel
    std::unique_ptr<TMeasurementCharts> charts_;
    TBackgroundWork* work_;
    std::shared_ptr<const TAnalysisState> state_;
    // The states shown before (the last is the one before this) and after an undo.
    std::vector<std::shared_ptr<const TAnalysisState>> undo_;
    std::vector<std::shared_ptr<const TAnalysisState>> redo_;
};

// Gives the window its measurement analysis; returns the object that serves it.
TMeasurementAnalysis& InstallMeasurementAnalysis(TForm1& form, TResultExport& exports);

}  // namespace scv
