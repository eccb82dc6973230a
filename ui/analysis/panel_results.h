// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "model/measurement/analysis/analysis_state.h"
#include "ui/analysis/shown_units.h"

namespace scv {

class TAnalysisPanel;
class TFastLineSeries;

// Where the constants of an analysis came from, as the results name them: "ファイルのヘッダー",
// "メイン画面の欄", "材料 Si", "入力".
struct TConstantSources {
    QString permittivity;
    QString area;
    QString states;  // N_C or N_V at 300 K
};

// A state shown on the panel: the files and what their headers say, the active sweep's results
// with their standard errors, the constants they used and the warnings, its profile N(W), and
// for a series the table of every sweep's fit with the plots of N and V₀ against the sweep
// value. It writes the panel's result labels, its range fields (as the analysis found them) and
// its charts, and reads nothing back.
class TPanelResults {
public:
    explicit TPanelResults(TAnalysisPanel& panel);

    void Show(const TAnalysisState& state, const TConstantSources& sources);

private:
    void ShowResult(const TAnalysisState& state, const TConstantSources& sources);
    void ShowDeviceQuantities(const TAnalysisState& state, const TSweepAnalysis& analysis,
                              const TAnalysisSettings& used);
    void ShowMosQuantities(const TSweepAnalysis& analysis, const TAnalysisSettings& used);
    void ShowProfile(const TAnalysisState& state);
    void ShowSeries(const TAnalysisState& state);
    void ShowSeriesPlots(const TAnalysisState& state);

    TAnalysisPanel& panel_;
    TFastLineSeries* densityPoints_;
    TFastLineSeries* interceptPoints_;
    const TShownUnits* units_ = &kSiUnits;
    TFastLineSeries* conductanceTraps_;  // D_it against f, by the conductance method
    TFastLineSeries* highLowTraps_;      // and by the high–low method
};

}  // namespace scv
