// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/analysis/analysis_panel.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "model/measurement/junction/doping_profile.h"
#include "model/measurement/junction/materials.h"
#include "model/measurement/mos/gate_stack.h"
#include "model/measurement/reading/device_kind.h"
#include "ui/chart.h"
#include "ui/fast_line_series.h"

namespace scv {
namespace {

// Builds the tool window in which a measurement's analysis conditions are entered and its results,
// charts and sweep table are shown, and finds it a place beside its owner. The constructor creates
// the widgets and stores them in members, and the Show methods then switch rows, tabs and plots
// between the plain, series and MOS views, so they may run only once everything exists. Placement
// is split in two: PanelPlace is pure geometry on rectangles, and PlaceBeside feeds it the real
// screen and applies the answer. No signal is connected and no value is computed here.
constexpr int kGapToOwner = 8;
constexpr int kNarrowestPanel = 560;  // the conditions' two groups side by side, still legible
const QSize kFrameAllowance(12, 40);  // a window manager's borders and title bar, at most

// The object name lets a widget be found with findChild. Wrapping lets a long result grow
// downwards instead of widening the panel, and the text can be selected for copying.
QLabel* ResultLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

QLineEdit* Field(QWidget* parent, const char* name, const QString& tip) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setToolTip(tip);
    return edit;
}

// Both axes start with an exponent pattern; a caller whose axis needs another one sets it
// afterwards, as InterceptPlot does. The minimum size adds up in a column: three of these need at
// least 540 pixels of height, which the scroll area absorbs.
TChart* SmallChart(QWidget* parent, const char* name, const QString& title, const QString& x,
                   const QString& y) {
    auto* chart = new TChart(parent);
    chart->setObjectName(name);
    chart->setMinimumSize(320, 180);
    chart->SetTitle({title});
    chart->Plot().xAxis->setLabel(x);
    chart->Plot().yAxis->setLabel(y);
    chart->SetAxisPattern(*chart->Plot().xAxis, "#.##e-###");
    chart->SetAxisPattern(*chart->Plot().yAxis, "#.##e-###");
    chart->SetDataMargin(0.04);
    return chart;
}

}  // namespace

// Qt::Tool makes the panel a window of its own although it has a parent, so the owner still
// deletes it. The order inside matters: forms and tabs are filled first, the content goes into the
// scroll area next, and the Show calls that set the starting view come last.
TAnalysisPanel::TAnalysisPanel(QWidget* owner) : QWidget(owner, Qt::Tool) {
    setObjectName("AnalysisPanel");
    setWindowTitle(QStringLiteral("測定データの解析"));
    // Everything but the buttons scrolls: the panel is taller than a laptop's 768 pixels.
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("PanelScroll");
    // Makes the content follow the width of the viewport; without it the content would keep its
    // own size and the wrapped labels would not adapt when the panel is resized.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);

    // Widgets are created with the panel as parent, but adding them to this layout moves them
    // under the scrolled content.
    FileLabel = ResultLabel(this, "FileLabel");
    HeaderLabel = ResultLabel(this, "HeaderLabel");
    layout->addWidget(FileLabel);
    layout->addWidget(HeaderLabel);

    auto* conditions = new QGroupBox(QStringLiteral("解析の条件"), this);
    auto* form = new QFormLayout(conditions);
    PermittivityEdit =
        Field(conditions, "PermittivityEdit",
              QStringLiteral("半導体の比誘電率 ε_s（単位なし）。Si 11.9、GaAs 12.9"));
    AreaEdit = Field(conditions, "AreaEdit",
                     QStringLiteral("電極面積 S。m² の数、または単位つきで: 0.57 cm2、1 mm2"));
    form->addRow(QStringLiteral("比誘電率 ε_s:"), PermittivityEdit);
    form->addRow(QStringLiteral("電極面積 S:"), AreaEdit);
    ConventionCombo = new QComboBox(conditions);
    ConventionCombo->setObjectName("ConventionCombo");
    ConventionCombo->addItem(QStringLiteral("デバイス（金属・陽極のバイアス、逆バイアスが負）"));
    ConventionCombo->addItem(QStringLiteral("電気化学（電極の電位）"));
    form->addRow(QStringLiteral("電圧の規約:"), ConventionCombo);
    CarrierCombo = new QComboBox(conditions);
    CarrierCombo->setObjectName("CarrierCombo");
    CarrierCombo->addItem(QStringLiteral("n 型（ドナー密度 N_D）"));
    CarrierCombo->addItem(QStringLiteral("p 型（アクセプタ密度 N_A）"));
    CarrierCombo->addItem(QStringLiteral("指定しない（ヘッダーから、MOS は曲線から）"));
    // Index 2 is the "not specified" entry added last, so a new panel forces neither n type (0)
    // nor p type (1). Adding or reordering entries has to keep this number in step.
    CarrierCombo->setCurrentIndex(2);
    form->addRow(QStringLiteral("空乏層の伝導型:"), CarrierCombo);
    FlipCheck = new QCheckBox(
        QStringLiteral("V の符号を反転（逆バイアスが正の電圧で記録されたとき）"), conditions);
    FlipCheck->setObjectName("FlipCheck");
    form->addRow(FlipCheck);
    CarryCheck = new QCheckBox(QStringLiteral("次のファイルにも使う"), conditions);
    CarryCheck->setObjectName("CarryCheck");
    CarryCheck->setToolTip(QStringLiteral(
        "入れると、次に開くファイルにもこの条件（ε_s、S、規約、伝導型、反転、デバイス、材料、"
        "温度、範囲）を使います。外すと、ファイルごとにヘッダーと既定値から始めます"));

    auto* range = new QHBoxLayout;
    FromEdit =
        Field(conditions, "FromEdit", QStringLiteral("当てはめる電圧の下限（ファイルの電圧）"));
    ToEdit = Field(conditions, "ToEdit", QStringLiteral("当てはめる電圧の上限（ファイルの電圧）"));
    AutomaticButton = new QPushButton(QStringLiteral("自動"), conditions);
    AutomaticButton->setObjectName("AutomaticButton");
    AutomaticButton->setToolTip(QStringLiteral(
        "空乏側（順バイアスは V_d/2 まで、蓄積と完全空乏後の平坦部を除く）で、R² ≥ 0.99 かつ "
        "N(W) が平らな最も広い範囲"));
    range->addWidget(FromEdit);
    range->addWidget(new QLabel(QStringLiteral("V から"), conditions));
    range->addWidget(ToEdit);
    range->addWidget(new QLabel(QStringLiteral("V まで"), conditions));
    range->addWidget(AutomaticButton);
    form->addRow(QStringLiteral("当てはめ範囲:"), range);
    EverySweepCheck = new QCheckBox(QStringLiteral("範囲をすべての掃引に使う"), conditions);
    EverySweepCheck->setObjectName("EverySweepCheck");
    form->addRow(EverySweepCheck);
    form->addRow(CarryCheck);
    ProfileWindowSpin = new QSpinBox(conditions);
    ProfileWindowSpin->setObjectName("ProfileWindowSpin");
    ProfileWindowSpin->setRange(3, static_cast<int>(kLargestProfileWindow));
    // A step of two keeps the parity of the current value: from 5 the arrows lead to 7 or 3, never
    // to 4.
    ProfileWindowSpin->setSingleStep(2);
    ProfileWindowSpin->setValue(static_cast<int>(kDefaultProfileWindow));
    ProfileWindowSpin->setSuffix(QStringLiteral(" 点"));
    ProfileWindowSpin->setToolTip(
        QStringLiteral("N(W) の微分に使う局所直線の点数（奇数）。広いほど滑らか"));
    form->addRow(QStringLiteral("N(W) の窓:"), ProfileWindowSpin);

    auto* device = new QGroupBox(QStringLiteral("デバイスの量"), this);
    auto* deviceForm = new QFormLayout(device);
    // Kept because ShowMosConditions hides whole rows through the form, caption included; hiding
    // only a field would leave its caption behind.
    deviceForm_ = deviceForm;
    DeviceCombo = new QComboBox(device);
    DeviceCombo->setObjectName("DeviceCombo");
    // The "not specified" entry takes index 0, so the kind at position i of kDeviceKinds stands at
    // index i + 1: the first kind is entry 1. The material and gate lists are shifted in the same
    // way, the oxide list is not.
    DeviceCombo->addItem(QStringLiteral("指定しない（ヘッダーの語から）"));
    for (const TDeviceKind kind : kDeviceKinds) {
        DeviceCombo->addItem(QString::fromStdString(DeviceDisplayName(kind)));
    }
    DeviceCombo->setToolTip(QStringLiteral(
        "デバイスの種類で求める量が決まります: ショットキー接合は障壁高さ Φ_B、p–n/PIN 接合は完全"
        "空乏、LGAD は利得層と完全空乏、電気化学はフラットバンド電位"));
    deviceForm->addRow(QStringLiteral("デバイス:"), DeviceCombo);
    MaterialCombo = new QComboBox(device);
    MaterialCombo->setObjectName("MaterialCombo");
    MaterialCombo->addItem(QStringLiteral("（選ばない）"));
    for (const TMaterial& material : Materials()) {
        // The length is passed along with the pointer, so the name needs no terminating zero.
        MaterialCombo->addItem(QString::fromUtf8(
            material.displayName.data(), static_cast<qsizetype>(material.displayName.size())));
    }
    MaterialCombo->setToolTip(
        QStringLiteral("選ぶと比誘電率と有効状態密度の欄を埋めます（欄は書き換えられます）"));
    deviceForm->addRow(QStringLiteral("材料:"), MaterialCombo);
    TemperatureEdit = Field(device, "TemperatureEdit",
                            QStringLiteral("測定温度（K、または 20 °C のように単位つき）。"
                                           "空欄ならファイルに書かれた温度"));
    deviceForm->addRow(QStringLiteral("温度 T:"), TemperatureEdit);
    StatesEdit = Field(device, "StatesEdit",
                       QStringLiteral("300 K の有効状態密度（n 型は N_C、p 型は N_V）。m⁻³ の数か "
                                      "2.8e19 cm-3 のように単位つき。障壁高さに使います"));
    deviceForm->addRow(QStringLiteral("N_C / N_V（300 K）:"), StatesEdit);
    DepletionCheck = new QCheckBox(QStringLiteral("完全空乏電圧を求める"), device);
    DepletionCheck->setObjectName("DepletionCheck");
    deviceForm->addRow(DepletionCheck);
    // Builds one "from 〜 to" row and stores its two fields through the reference parameters, so a
    // single call sets a pair of members and returns the layout to put in the form.
    const auto rangeRow = [&](const char* fromName, const char* toName, QLineEdit*& from,
                              QLineEdit*& to, const QString& what) {
        auto* row = new QHBoxLayout;
        from = Field(device, fromName, what + QStringLiteral("の下限（ファイルの電圧）"));
        to = Field(device, toName, what + QStringLiteral("の上限（ファイルの電圧）"));
        row->addWidget(from);
        row->addWidget(new QLabel(QStringLiteral("〜"), device));
        row->addWidget(to);
        row->addWidget(new QLabel(QStringLiteral("V"), device));
        return row;
    };
    // Index 0 is the rise and index 1 the plateau. The layouts are kept because the form finds
    // these rows by layout, not by a widget, when ShowMosConditions hides them.
    depletionRows_ = {rangeRow("RiseFromEdit", "RiseToEdit", RiseFromEdit, RiseToEdit,
                               QStringLiteral("立ち上がりの直線の範囲")),
                      rangeRow("PlateauFromEdit", "PlateauToEdit", PlateauFromEdit, PlateauToEdit,
                               QStringLiteral("平坦部の直線の範囲"))};
    deviceForm->addRow(QStringLiteral("立ち上がり:"), depletionRows_[0]);
    deviceForm->addRow(QStringLiteral("平坦部:"), depletionRows_[1]);
    DepletionAutomaticButton = new QPushButton(QStringLiteral("自動"), device);
    DepletionAutomaticButton->setObjectName("DepletionAutomaticButton");
    DepletionAutomaticButton->setToolTip(QStringLiteral("二つの範囲を自動で選び直す"));
    deviceForm->addRow(DepletionAutomaticButton);
    OxideCombo = new QComboBox(device);
    OxideCombo->setObjectName("OxideCombo");
    // No "not specified" entry here: the index in the list is the position in Oxides(), and the
    // first oxide is selected from the start while the permittivity field beside it stays empty.
    for (const TOxide& oxide : Oxides()) {
        OxideCombo->addItem(QString::fromUtf8(oxide.displayName.data(),
                                              static_cast<qsizetype>(oxide.displayName.size())));
    }
    OxideCombo->setToolTip(QStringLiteral("選ぶと酸化膜の比誘電率の欄を埋めます"));
    OxidePermittivityEdit =
        Field(device, "OxidePermittivityEdit",
              QStringLiteral("酸化膜の比誘電率 ε_ox（t_ox = ε_ox ε₀ S / C_ox）"));
    OxidePermittivityEdit->setPlaceholderText(QStringLiteral("空欄: SiO₂ の 3.9"));
    deviceForm->addRow(QStringLiteral("酸化膜:"), OxideCombo);
    deviceForm->addRow(QStringLiteral("ε_ox:"), OxidePermittivityEdit);
    GateCombo = new QComboBox(device);
    GateCombo->setObjectName("GateCombo");
    GateCombo->addItem(QStringLiteral("指定しない"));
    for (const TGate& gate : Gates()) {
        GateCombo->addItem(QString::fromUtf8(gate.displayName.data(),
                                             static_cast<qsizetype>(gate.displayName.size())));
    }
    GateCombo->setToolTip(
        QStringLiteral("ゲートの仕事関数から φ_ms を求め、実効酸化膜電荷 N_eff を出します（材料に "
                       "Si などを選ぶ）"));
    WorkFunctionEdit = Field(device, "WorkFunctionEdit",
                             QStringLiteral("仕事関数差 φ_ms（V）。ゲートを選ぶ代わりに"));
    deviceForm->addRow(QStringLiteral("ゲート:"), GateCombo);
    deviceForm->addRow(QStringLiteral("φ_ms (V):"), WorkFunctionEdit);
    SeriesResistanceEdit =
        Field(device, "SeriesResistanceEdit",
              QStringLiteral("直列抵抗 R_s（Ω）を各点から除いてから解析します（周波数と各点の"
                             "損失 G、R、D、Q か Z が要ります）"));
    SeriesResistanceEdit->setPlaceholderText(QStringLiteral("空欄: 測ったまま"));
    deviceForm->addRow(QStringLiteral("R_s (Ω):"), SeriesResistanceEdit);

    auto* conditionRow = new QHBoxLayout;
    // Spare width is shared 3 to 2 between the conditions and the device group, beyond what each
    // needs at least.
    conditionRow->addWidget(conditions, 3);
    conditionRow->addWidget(device, 2);
    layout->addLayout(conditionRow);

    auto* results = new QGroupBox(QStringLiteral("結果（± は当てはめの標準誤差）"), this);
    auto* resultForm = new QFormLayout(results);
    // Kept for ShowMosResults, which hides result rows together with their captions.
    resultForm_ = resultForm;
    LabUnitsCheck =
        new QCheckBox(QStringLiteral("実験室の単位で表示（cm⁻³、pF、µm、cm²）"), results);
    LabUnitsCheck->setObjectName("LabUnitsCheck");
    LabUnitsCheck->setToolTip(
        QStringLiteral("結果と表を cm⁻³、pF、µm、cm²（酸化膜は nm）で示します。"
                       "CSV と書き出しは SI のままです"));
    resultForm->addRow(LabUnitsCheck);
    // These captions are labels of their own, created empty, because their wording is not fixed
    // when the form is built; the other rows have constant captions.
    DensityName = new QLabel(results);
    InterceptName = new QLabel(results);
    DensityLabel = ResultLabel(results, "DensityLabel");
    InterceptLabel = ResultLabel(results, "InterceptLabel");
    RSquaredLabel = ResultLabel(results, "RSquaredLabel");
    ConstantsLabel = ResultLabel(results, "ConstantsLabel");
    resultForm->addRow(DensityName, DensityLabel);
    resultForm->addRow(InterceptName, InterceptLabel);
    resultForm->addRow(QStringLiteral("決定係数 R²:"), RSquaredLabel);
    CorrectedName = new QLabel(results);
    CorrectedLabel = ResultLabel(results, "CorrectedLabel");
    DeviceLabel = ResultLabel(results, "DeviceLabel");
    BarrierLabel = ResultLabel(results, "BarrierLabel");
    DepletionLabel = ResultLabel(results, "DepletionLabel");
    GainLayerLabel = ResultLabel(results, "GainLayerLabel");
    resultForm->addRow(QStringLiteral("デバイス:"), DeviceLabel);
    resultForm->addRow(CorrectedName, CorrectedLabel);
    resultForm->addRow(QStringLiteral("障壁高さ Φ_B:"), BarrierLabel);
    resultForm->addRow(QStringLiteral("利得層:"), GainLayerLabel);
    resultForm->addRow(QStringLiteral("完全空乏:"), DepletionLabel);
    MosOxideLabel = ResultLabel(results, "MosOxideLabel");
    MosFlatBandLabel = ResultLabel(results, "MosFlatBandLabel");
    MosTrapsLabel = ResultLabel(results, "MosTrapsLabel");
    resultForm->addRow(QStringLiteral("酸化膜:"), MosOxideLabel);
    resultForm->addRow(QStringLiteral("フラットバンド:"), MosFlatBandLabel);
    resultForm->addRow(QStringLiteral("界面準位:"), MosTrapsLabel);
    resultForm->addRow(QStringLiteral("使った定数:"), ConstantsLabel);
    WarningsLabel = ResultLabel(results, "WarningsLabel");
    // Red is set once for the label, so whatever text is put here reads as a warning, the reason
    // given to ShowNoResult included.
    WarningsLabel->setStyleSheet(QStringLiteral("color: #b00000"));
    resultForm->addRow(WarningsLabel);
    layout->addWidget(results);

    Tabs = new QTabWidget(this);
    Tabs->setObjectName("AnalysisTabs");
    ProfileChart = SmallChart(Tabs, "ProfileChart", QStringLiteral("見かけのドーピング分布 N(W)"),
                              QStringLiteral("W (m)"), QStringLiteral("N (m⁻³)"));
    TFastLineSeries& profile = ProfileChart->AddSeries("Profile");
    profile.SetSeriesColor(QColor(0, 90, 200));  // measured, as on the main window's charts
    profile.DrawAsMarkers();
    auto* profilePage = new QWidget(Tabs);
    auto* profileLayout = new QVBoxLayout(profilePage);
    profileLayout->setContentsMargins(0, 0, 0, 0);
    // The chart was created under the tab widget before its page existed; this moves it into the
    // page, where it shares the height with the label for the points left out.
    ProfileChart->setParent(profilePage);
    profileLayout->addWidget(ProfileChart, 1);
    ProfileLeftOutLabel = ResultLabel(profilePage, "ProfileLeftOutLabel");
    profileLayout->addWidget(ProfileLeftOutLabel);
    Tabs->addTab(profilePage, QStringLiteral("N(W) 分布"));

    // Held as a member so that ShowSeries can look up the tab by its page; the tab's index may
    // then change without harm.
    SeriesPage = new QWidget(Tabs);
    auto* seriesLayout = new QVBoxLayout(SeriesPage);
    auto* splitter = new QSplitter(Qt::Horizontal, SeriesPage);
    SeriesTable = new QTableWidget(splitter);
    SeriesTable->setObjectName("SeriesTable");
    // A click selects one whole row and cells cannot be edited, so a selection stands for one
    // sweep and the table only displays.
    SeriesTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    SeriesTable->setSelectionMode(QAbstractItemView::SingleSelection);
    SeriesTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SeriesTable->verticalHeader()->setVisible(false);
    auto* plots = new QWidget(splitter);
    auto* plotLayout = new QVBoxLayout(plots);
    plotLayout->setContentsMargins(0, 0, 0, 0);
    DensityPlot = SmallChart(plots, "DensityPlot", QStringLiteral("密度"), QString(), QString());
    InterceptPlot = SmallChart(plots, "InterceptPlot", QStringLiteral("切片の電圧"), QString(),
                               QStringLiteral("V"));
    // Replaces the exponent pattern from SmallChart, since a voltage reads better as a plain
    // decimal.
    InterceptPlot->SetAxisPattern(*InterceptPlot->Plot().yAxis, "#,##0.###");
    TrapPlot = SmallChart(plots, "TrapPlot", QStringLiteral("界面準位密度"),
                          QStringLiteral("f (Hz)"), QStringLiteral("D_it (cm⁻² eV⁻¹)"));
    plotLayout->addWidget(DensityPlot);
    plotLayout->addWidget(InterceptPlot);
    plotLayout->addWidget(TrapPlot);
    seriesLayout->addWidget(splitter);
    Tabs->addTab(SeriesPage, QStringLiteral("掃引の一覧"));
    // The tabs alone have a stretch factor in this column, so extra height goes to the charts and
    // the table rather than to the groups above.
    layout->addWidget(Tabs, 1);

    auto* buttons = new QHBoxLayout;
    RecalculateButton = new QPushButton(QStringLiteral("再計算"), this);
    RecalculateButton->setObjectName("RecalculateButton");
    RecalculateButton->setToolTip(QStringLiteral("解析の条件を読み直して当てはめる"));
    ApplyButton = new QPushButton(QStringLiteral("入力欄に反映"), this);
    ApplyButton->setObjectName("ApplyButton");
    ApplyButton->setToolTip(
        QStringLiteral("求めた密度と拡散電位、使った ε_s と S を入力欄に書き込む（実行で理論曲線を"
                       "描く）"));
    buttons->addStretch();
    buttons->addWidget(RecalculateButton);
    buttons->addWidget(ApplyButton);
    // The content must have its layout before it is handed over, or it would not be visible in the
    // scroll area; the scroll area owns it from here on. The button row goes into the outer
    // layout, below the scrolled part.
    scroll->setWidget(content);
    outer->addWidget(scroll);
    outer->addLayout(buttons);
    // The starting view: no sweep list, no MOS rows, no result. These calls use the forms, tabs,
    // labels and plots created above, so they cannot move further up.
    ShowSeries(false);
    ShowMosConditions(false);
    ShowMosResults(false);
    ShowNoResult();
    resize(900, 880);
    // The user may shrink the panel to 560 / 2 = 280 pixels, half of the least width that
    // PanelPlace will choose by itself.
    setMinimumSize(kNarrowestPanel / 2, 320);
}

// Puts a dash in each result label, shows the reason in the warnings label and disables the apply
// button, so no stale value can be carried to the input fields. Charts, table and captions are
// left as they are, and enabling the button again is up to whoever shows a result.
void TAnalysisPanel::ShowNoResult(const QString& reason) {
    const QString none = QStringLiteral("—");
    DensityLabel->setText(none);
    InterceptLabel->setText(none);
    RSquaredLabel->setText(none);
    CorrectedLabel->setText(none);
    DeviceLabel->setText(none);
    BarrierLabel->setText(none);
    DepletionLabel->setText(none);
    GainLayerLabel->setText(none);
    MosOxideLabel->setText(none);
    MosFlatBandLabel->setText(none);
    MosTrapsLabel->setText(none);
    ConstantsLabel->setText(none);
    WarningsLabel->setText(reason);
    ApplyButton->setEnabled(false);
}

// Shows or hides the sweep list together with the checkbox that applies a range to all sweeps,
// which means something only with several. Showing also brings the list to the front, on each call
// and not just the first, so a call with true takes the user away from the profile tab.
void TAnalysisPanel::ShowSeries(bool shown) {
    Tabs->setTabVisible(Tabs->indexOf(SeriesPage), shown);
    EverySweepCheck->setVisible(shown);
    if (shown) {
        Tabs->setCurrentWidget(SeriesPage);
    }
}

// Swaps the rows for full depletion against those for oxide and gate. The fields are only hidden:
// their text and choices survive, so code that reads them has to consider the device kind itself.
void TAnalysisPanel::ShowMosConditions(bool mos) {
    for (QWidget* field :
         std::initializer_list<QWidget*>{DepletionCheck, DepletionAutomaticButton}) {
        deviceForm_->setRowVisible(field, !mos);
    }
    for (QLayout* row : {depletionRows_[0], depletionRows_[1]}) {
        deviceForm_->setRowVisible(row, !mos);
    }
    for (QWidget* field : std::initializer_list<QWidget*>{OxideCombo, OxidePermittivityEdit,
                                                          GateCombo, WorkFunctionEdit}) {
        deviceForm_->setRowVisible(field, mos);
    }
}

// The counterpart for results. Density, R², device and constants belong to both views and are not
// touched; the trap density plot follows the MOS rows.
void TAnalysisPanel::ShowMosResults(bool mos) {
    for (QLabel* label :
         {InterceptLabel, CorrectedLabel, BarrierLabel, GainLayerLabel, DepletionLabel}) {
        resultForm_->setRowVisible(label, !mos);
    }
    for (QLabel* label : {MosOxideLabel, MosFlatBandLabel, MosTrapsLabel}) {
        resultForm_->setRowVisible(label, mos);
    }
    TrapPlot->setVisible(mos);
}

// Sizes here are without the window frame, positions with it. Example: on a 1920 × 1080 room with
// an 800 × 600 owner at (100, 100), 1919 − 899 − 8 = 1012 pixels are free on the right, so a
// wanted 900 × 880 fits and lands at (908, 100), with the owner left where it is.
TPanelPlace PanelPlace(const QRect& owner, const QRect& room, const QSize& wanted) {
    TPanelPlace place{owner.topLeft(), QRect()};
    // The panel's frame adds its title bar and borders to the size asked for.
    const QSize frame(kFrameAllowance.width(), kFrameAllowance.height());
    const int height = std::min(wanted.height(), room.height() - frame.height());
    // QRect::right() is the last pixel inside, left + width − 1, which is why a + 1 appears below
    // wherever a position is made from it. Either gap may come out negative when the owner reaches
    // past the room; the width test then fails and the other branch is taken.
    const int right = room.right() - owner.right() - kGapToOwner;
    const int left = owner.left() - room.left() - kGapToOwner;
    int width = std::min(wanted.width(), std::max(right, left) - frame.width());
    QPoint at;
    if (width >= kNarrowestPanel) {
        // Equal gaps go to the right. On the left the frame's width is subtracted as well, because
        // the position is that of the frame's corner.
        at = right >= left
                 ? QPoint(owner.right() + 1 + kGapToOwner, owner.top())
                 : QPoint(owner.left() - kGapToOwner - width - frame.width(), owner.top());
    } else {
        // No room beside the window where it stands: the window moves to the screen's left
        // edge and the panel takes the rest, down to its narrowest.
        place.ownerAt = QPoint(room.left(), owner.top());
        // Example: a 1366 × 768 room and an owner 800 wide leave 1366 − 800 − 8 − 12 = 546, which
        // is raised to 560. The panel starts at x = 808 and the limit below pulls it back to 794,
        // over the owner's last 6 pixels: staying on the screen comes before leaving the owner
        // uncovered.
        const int rest = room.width() - owner.width() - kGapToOwner - frame.width();
        width = std::min(wanted.width(), std::max(rest, kNarrowestPanel));
        at = QPoint(room.left() + owner.width() + kGapToOwner, owner.top());
    }
    // Moves the panel up when it would run off the bottom and never above the room's top. The
    // inner max keeps the upper bound from falling below the lower one, which std::clamp requires.
    at.setY(std::clamp(at.y(), room.top(),
                       std::max(room.top(), room.bottom() + 1 - height - frame.height())));
    at.setX(std::min(at.x(), room.right() + 1 - width - frame.width()));
    place.panel = QRect(at, QSize(width, height));
    return place;
}

// Takes the owner's frame geometry, title bar included, because move() places the frame, whereas
// resize() sets the size without it. With no screen at all, nothing is moved or resized.
void TAnalysisPanel::PlaceBeside(QWidget& owner) {
    const QScreen* screen =
        owner.screen() != nullptr ? owner.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const TPanelPlace place =
        PanelPlace(owner.frameGeometry(), screen->availableGeometry(), QSize(900, 880));
    // The owner is moved only when PanelPlace had to make room; otherwise the window stays where
    // the user put it.
    if (place.ownerAt != owner.frameGeometry().topLeft()) {
        owner.move(place.ownerAt);
    }
    resize(place.panel.size());
    move(place.panel.topLeft());
}

}  // namespace scv
