// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

#include "model/measurement/analysis/analysis_settings.h"
#include "model/measurement/reading/measurement_table.h"

class QLineEdit;

namespace scv {

class TAnalysisPanel;
class TForm1;
struct TMaterial;
struct TOxide;

// What the panel's fields and buttons ask of the analysis when the user changes them. Each
// runs under the guard.
struct TPanelRequests {
    std::function<void()> refit;                      // a condition changed: analyse again
    std::function<void()> fitOverTypedRange;          // the fit range was typed
    std::function<void()> fitAutomatically;           // 自動
    std::function<void(bool flip)> flip;              // V の符号を反転
    std::function<void(std::size_t sweep)> activate;  // a row of the series table
    std::function<void()> applyToFields;              // 入力欄に反映
    std::function<void()> reshow;                     // the same results in other units
};

// The panel's fields bound to the settings of the analysis, both ways: the fields a file's
// header or the main window fills in, the settings read back from them (each field's number
// read with its unit, an error naming the field), the material that fills ε_s and N_C or N_V,
// and where ε_s and S came from, for the results to say.
class TPanelSettings : public QObject {
    Q_OBJECT

public:
    TPanelSettings(TAnalysisPanel& panel, TPanelRequests requests);

    // ε_s and S: where the file's header states them, the fields are left empty (the file's
    // value) with the value as their placeholder; else the main window's fields where those
    // hold numbers; otherwise they are left as they are. Where a column gives each sweep its own
    // area, the area field is left empty for it.
    void FillConstants(const TMeasurementTable& table, const TForm1& form);
    // Back to the defaults for a file opened anew, unless 次のファイルにも使う is ticked: each
    // file starts from its own header, not from the settings of the one before.
    void ResetForNewFile();
    // Names one source for ε_s and S, as a saved analysis gives them.
    void NameSources(const QString& source);
    // Where N_C or N_V came from, for the constants line; empty where there is none.
    QString StatesSource() const;

    // The settings the fields say; an empty field is the file's value. Throws Exception naming
    // the field that is not a number, or that the analysis's one check (SettingProblems) refuses.
    TAnalysisSettings Read() const;
    // Writes `settings` back into the fields, as the state they came from is shown again
    // (an undo, a redo); the range fields are the results'.
    void Write(const TAnalysisSettings& settings);
    // Only the convention, the carrier type and the kind of device: what a measurement is
    // shown under while another field is wrong.
    TAnalysisSettings ReadConventions() const;
    // The fit range typed in its two fields, in the file's own voltages, in ascending order.
    TFitRange TypedRange() const;
    // Whether a range applies to every sweep of a series.
    bool EverySweep() const;

    // Where the fields' ε_s and S came from: "ファイルのヘッダー", "メイン画面の欄", "入力", ...
    QString PermittivitySource() const;
    QString AreaSource() const;

private:
    void Connect();
    std::optional<TFitRange> OptionalRange(const QLineEdit& from, const QLineEdit& to,
                                           const QString& name) const;
    const TMaterial* ChosenMaterial() const;
    const TOxide& ChosenOxide() const;
    void ReadGateStack(TAnalysisSettings& settings) const;
    std::optional<TDeviceKind> ChosenDevice() const;
    void FillStatesOfMaterial();
    void ShowPermittivityPlaceholder();

    TAnalysisPanel& panel_;
    TPanelRequests requests_;
    QString permittivitySource_;
    QString areaSource_;
    QString statesSource_;
    std::optional<TCarrier> headerCarrier_;     // what the file's header says of the depleted side
    std::optional<double> headerPermittivity_;  // what it says of ε_s
    QString areaOfColumns_;  // "列 'area(mm2)'" where a column gives each sweep its area
};

}  // namespace scv
