// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace scv {

class TChart;

// The analysis of a measurement, in a tool window of its own that stays beside the main
// window: the files and what their headers say; the conditions of the analysis (ε_s and S,
// the voltage convention and the carrier type, the flip, the fit range with its automatic
// choice, the profile's window); the results with their standard errors, the constants they
// used and the warnings about them; the apparent doping profile; and, for a series, the table
// of its sweeps with a plot of N and V₀ against the sweep value. It shows; the analysis
// computes.
// Where the panel goes beside the main window's frame `owner` on a screen's `room`: on its
// right where there is room, else on its left, never over it, as wide as `wanted` or as the
// room allows (down to a narrowest width, the results scrolling), its frame within the screen's
// height so that its buttons show on a 1366×768 laptop. Where neither side has room for the
// narrowest panel, the window moves to the screen's left edge (`ownerAt`) to make it.
struct TPanelPlace {
    QPoint ownerAt;  // the window's frame's new top left
    QRect panel;     // the panel's frame's top left, and its size without the frame
};
TPanelPlace PanelPlace(const QRect& owner, const QRect& room, const QSize& wanted);

class TAnalysisPanel : public QWidget {
    Q_OBJECT

public:
    explicit TAnalysisPanel(QWidget* owner);

    QLabel* FileLabel;
    QLabel* HeaderLabel;

    QLineEdit* PermittivityEdit;
    QLineEdit* AreaEdit;
    QComboBox* ConventionCombo;  // 0 device, 1 electrochemical
    QComboBox* CarrierCombo;     // 0 n, 1 p, 2 not stated: the header's, a MOS curve's
    QCheckBox* FlipCheck;
    QCheckBox* CarryCheck;  // the conditions carry over to the next file opened
    QLineEdit* FromEdit;    // V, in the file's own voltages, in the window's number format
    QLineEdit* ToEdit;
    QPushButton* AutomaticButton;
    QCheckBox* EverySweepCheck;  // a range typed or chosen applies to every sweep of a series
    QSpinBox* ProfileWindowSpin;

    QComboBox* DeviceCombo;      // 0: not stated; then the kinds of TDeviceKind in order
    QComboBox* MaterialCombo;    // 0: none; then the table's materials in order
    QLineEdit* TemperatureEdit;  // K; empty: the file's own
    QLineEdit* StatesEdit;       // N_C or N_V at 300 K; empty: no barrier height
    QCheckBox* DepletionCheck;
    QLineEdit* RiseFromEdit;  // the rising line's range, in the file's own voltages
    QLineEdit* RiseToEdit;
    QLineEdit* PlateauFromEdit;  // the plateau's
    QLineEdit* PlateauToEdit;
    QPushButton* DepletionAutomaticButton;
    QComboBox* OxideCombo;             // the oxides in order; fills the permittivity field
    QLineEdit* OxidePermittivityEdit;  // ε_ox of a MOS capacitor
    QComboBox* GateCombo;              // 0: none; then the gates in order
    QLineEdit* WorkFunctionEdit;       // φ_ms, V, in place of a gate; empty: none
    QLineEdit* SeriesResistanceEdit;   // R_s, Ω, taken out of every point; empty: none

    QCheckBox* LabUnitsCheck;  // the results in cm⁻³, pF, µm and cm² rather than SI
    QLabel* DensityName;
    QLabel* DensityLabel;
    QLabel* InterceptName;
    QLabel* InterceptLabel;
    QLabel* RSquaredLabel;
    QLabel* CorrectedName;
    QLabel* CorrectedLabel;  // V_bi or V_fb
    QLabel* DeviceLabel;     // the kind analysed and where it came from
    QLabel* BarrierLabel;
    QLabel* DepletionLabel;
    QLabel* GainLayerLabel;
    QLabel* MosOxideLabel;     // a MOS capacitor's substrate, R_s, C_ox and t_ox
    QLabel* MosFlatBandLabel;  // its C_FB, V_FB, V_T, N from C_min and N_eff
    QLabel* MosTrapsLabel;     // its D_it and hysteresis
    QLabel* ConstantsLabel;
    QLabel* WarningsLabel;

    QTabWidget* Tabs;
    TChart* ProfileChart;
    QLabel* ProfileLeftOutLabel;  // the points the profile leaves out as no doping
    QWidget* SeriesPage;
    QTableWidget* SeriesTable;
    TChart* DensityPlot;    // N against the sweep value
    TChart* InterceptPlot;  // V₀ against the sweep value (a MOS capacitor's V_FB)
    TChart* TrapPlot;       // a MOS capacitor's D_it against the frequency

    QPushButton* RecalculateButton;
    QPushButton* ApplyButton;

    // Shows that there is no result (before a fit, or after one failed), with the reason.
    void ShowNoResult(const QString& reason = {});
    // Shows the series page, or hides it for a single sweep.
    void ShowSeries(bool shown);
    // Shows the conditions and results of a MOS capacitor in place of a junction's, or back.
    void ShowMosConditions(bool mos);
    void ShowMosResults(bool mos);

    // Places the panel beside `owner`'s frame (PanelPlace), moving `owner` where it must.
    void PlaceBeside(QWidget& owner);

private:
    QFormLayout* deviceForm_;
    QFormLayout* resultForm_;
    std::array<QLayout*, 2> depletionRows_;  // the rise's and the plateau's ranges
};

}  // namespace scv
