// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/analysis/measurement_analysis.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

#include "model/exceptions.h"
#include "model/format_number.h"
#include "model/measurement/materials.h"
#include "model/measurement/measurement_columns.h"
#include "model/measurement/physical_units.h"
#include "model/measurement/sorted_sweep.h"
#include "model/measurement/value_text.h"
#include "model/numeric_settings.h"
#include "model/parse_number.h"
#include "ui/Unit1.h"
#include "ui/analysis/analysis_panel.h"
#include "ui/analysis/measurement_dialogs.h"
#include "ui/background_work.h"
#include "ui/chart.h"
#include "ui/deferred.h"
#include "ui/export/result_export.h"
#include "ui/fast_line_series.h"
#include "ui/file_dialog.h"
#include "ui/guard.h"

namespace scv {
namespace {

const QColor kMeasuredColor(0, 90, 200);
const QColor kFitColor(0, 130, 60);
const QColor kKneeColor(150, 0, 150);
constexpr std::size_t kLegendEntries = 6;
constexpr double kCubicCentimetresPerCubicMetre = 1e-6;

QString Text(double value) {
    return QString::fromStdString(FormatNumber(value));
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The colour of sweep k of n, along a gradient from blue (the lowest value) to orange, clear
// of the theory's red and the fit's green.
QColor GradientColor(std::size_t k, std::size_t n) {
    if (n <= 1) {
        return kMeasuredColor;
    }
    const double t = static_cast<double>(k) / static_cast<double>(n - 1);
    return QColor::fromHsvF(static_cast<float>((215 - 185 * t) / 360.0), 0.9F, 0.85F);
}

// What a series value is called in a legend: "303 K", "1 kHz", or the sweep's own label.
QString ValueLabel(const TAnalysisState& state, const TStateSweep& sweep) {
    if (state.quantity && sweep.source.value) {
        const double value = *sweep.source.value;
        switch (*state.quantity) {
            case TSweepQuantity::Temperature:
                return Q(FormatSignificant(value, 5)) + " K";
            case TSweepQuantity::Frequency:
                return value >= 1e6   ? Q(FormatSignificant(value / 1e6, 4)) + " MHz"
                       : value >= 1e3 ? Q(FormatSignificant(value / 1e3, 4)) + " kHz"
                                      : Q(FormatSignificant(value, 4)) + " Hz";
            case TSweepQuantity::Cycle:
                break;
        }
        return Text(value);
    }
    if (!sweep.source.label.empty()) {
        return Q(sweep.source.label);
    }
    return QFileInfo(Q(state.tables->at(sweep.source.table).fileName)).fileName();
}

QString QuantityAxisLabel(const std::optional<TSweepQuantity>& quantity) {
    if (!quantity) {
        return QStringLiteral("掃引");
    }
    switch (*quantity) {
        case TSweepQuantity::Temperature:
            return QStringLiteral("T (K)");
        case TSweepQuantity::Frequency:
            return QStringLiteral("f (Hz)");
        case TSweepQuantity::Cycle:
            break;
    }
    return QStringLiteral("サイクル");
}

// The file's header, for the panel: its name, what it says of the sample and the conditions.
QString HeaderText(const TMeasurementTable& table, const TMeasurement* measurement) {
    QStringList parts;
    const TFileHeader& header = table.header;
    if (!header.sample.empty()) {
        parts << QStringLiteral("試料 %1").arg(Q(header.sample));
    }
    if (!header.cell.empty()) {
        parts << QStringLiteral("セル %1").arg(Q(header.cell));
    }
    const TMeasurementConditions conditions =
        measurement != nullptr ? measurement->conditions : TMeasurementConditions{};
    if (conditions.temperature) {
        parts << QStringLiteral("T = %1 K").arg(Q(FormatSignificant(*conditions.temperature, 6)));
    }
    if (conditions.frequency) {
        parts << QStringLiteral("f = %1 Hz").arg(Q(FormatSignificant(*conditions.frequency, 7)));
    }
    if (header.area) {
        parts << QStringLiteral("S = %1 m²").arg(Text(*header.area));
    }
    if (header.permittivity) {
        parts << QStringLiteral("ε_s = %1").arg(Text(*header.permittivity));
    }
    return parts.isEmpty() ? QStringLiteral("ヘッダーに条件の記載はありません")
                           : QStringLiteral("ヘッダー: ") + parts.join(QStringLiteral("、"));
}

// A panel field read as a quantity; the message names the field.
double FieldValue(const QLineEdit& edit, const QString& name, TQuantityKind kind) {
    try {
        return ParseQuantity(edit.text().toStdString(), kind, DecimalMark);
    } catch (const Exception& error) {
        throw EConvertError(name.toStdString() + " の欄: " + error.Message());
    }
}

}  // namespace

TMeasurementAnalysis::TMeasurementAnalysis(TForm1& form, TResultExport& exports)
    : QObject(&form),
      form_(form),
      exports_(exports),
      work_(new TBackgroundWork(form, QStringLiteral("測定データを読み込んでいます…"))) {
    setObjectName("MeasurementAnalysis");
    connect(&exports, &TResultExport::ChartMenuBuilt, this, [this](QMenu& menu, TChart& chart) {
        if (&chart == form_.Chart1 || &chart == form_.Chart2) {
            AddChartEntries(menu);
        }
    });
}

// The panel is made when a measurement is first opened: a program that never opens one does
// not pay for it at start-up.
TAnalysisPanel& TMeasurementAnalysis::Panel() {
    if (panel_ != nullptr) {
        return *panel_;
    }
    panel_ = new TAnalysisPanel(&form_);
    connect(panel_->AutomaticButton, &QPushButton::clicked, this,
            GuardedSlot([this] { FitAutomatically(); }));
    connect(panel_->RecalculateButton, &QPushButton::clicked, this,
            GuardedSlot([this] { Refit(); }));
    connect(panel_->ApplyButton, &QPushButton::clicked, this,
            GuardedSlot([this] { ApplyToFields(); }));
    for (QLineEdit* edit : {panel_->FromEdit, panel_->ToEdit}) {
        connect(edit, &QLineEdit::editingFinished, this, GuardedSlot([this, edit] {
                    if (edit->isModified()) {
                        edit->setModified(false);
                        FitOverTypedRange();
                    }
                }));
    }
    for (QLineEdit* edit : {panel_->PermittivityEdit, panel_->AreaEdit}) {
        connect(edit, &QLineEdit::textEdited, this, [this, edit] {
            (edit == panel_->AreaEdit ? areaSource_ : permittivitySource_) = QStringLiteral("入力");
        });
        connect(edit, &QLineEdit::editingFinished, this, GuardedSlot([this, edit] {
                    if (edit->isModified()) {
                        edit->setModified(false);
                        Refit();
                    }
                }));
    }
    for (QComboBox* combo : {panel_->ConventionCombo, panel_->CarrierCombo}) {
        connect(combo, &QComboBox::currentIndexChanged, this, GuardedSlot([this] {
                    FillStatesOfMaterial();  // N_C for n-type, N_V for p-type
                    Refit();
                }));
    }
    connect(panel_->MaterialCombo, &QComboBox::currentIndexChanged, this, GuardedSlot([this] {
                const TMaterial* material = ChosenMaterial();
                if (material != nullptr) {
                    panel_->PermittivityEdit->setText(Text(material->permittivity));
                    permittivitySource_ = QStringLiteral("材料 ") + Q(std::string(material->name));
                }
                FillStatesOfMaterial();
                Refit();
            }));
    for (QLineEdit* edit : {panel_->TemperatureEdit, panel_->StatesEdit, panel_->RiseFromEdit,
                            panel_->RiseToEdit, panel_->PlateauFromEdit, panel_->PlateauToEdit}) {
        connect(edit, &QLineEdit::editingFinished, this, GuardedSlot([this, edit] {
                    if (edit->isModified()) {
                        edit->setModified(false);
                        Refit();
                    }
                }));
    }
    connect(panel_->DepletionCheck, &QCheckBox::toggled, this, GuardedSlot([this] { Refit(); }));
    connect(panel_->DepletionAutomaticButton, &QPushButton::clicked, this, GuardedSlot([this] {
                for (QLineEdit* edit : {panel_->RiseFromEdit, panel_->RiseToEdit,
                                        panel_->PlateauFromEdit, panel_->PlateauToEdit}) {
                    edit->clear();
                }
                Refit();
            }));
    connect(panel_->ProfileWindowSpin, &QSpinBox::valueChanged, this,
            GuardedSlot([this] { Refit(); }));
    connect(panel_->FlipCheck, &QCheckBox::toggled, this, GuardedSlot([this] {
                Compute([flip = panel_->FlipCheck->isChecked()](const TAnalysisState& state) {
                    return WithFlip(state, flip);
                });
            }));
    connect(panel_->SeriesTable, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previous, int) {
                if (row >= 0 && row != previous && state_ != nullptr &&
                    static_cast<std::size_t>(row) != state_->active) {
                    Guarded([&] { Activate(static_cast<std::size_t>(row)); });
                }
            });
    exports_.AttachChart(
        *panel_->ProfileChart,
        {QStringLiteral("schottky-cv-profile.png"), QStringLiteral("schottky-cv-profile.csv"),
         [this] { return state_ ? ProfileTable(*state_) : TDataTable{}; }, true});
    const auto seriesSource = [this](const QString& image) {
        return TExportSource{image, QStringLiteral("schottky-cv-series.csv"),
                             [this] { return state_ ? SeriesTable(*state_) : TDataTable{}; },
                             false};
    };
    exports_.AttachTable(*panel_->SeriesTable, seriesSource(QString()));
    TExportSource densitySource = seriesSource(QStringLiteral("schottky-cv-series-density.png"));
    densitySource.logarithmicAxis = true;
    exports_.AttachChart(*panel_->DensityPlot, densitySource);
    exports_.AttachChart(*panel_->InterceptPlot,
                         seriesSource(QStringLiteral("schottky-cv-series-intercept.png")));
    densityPoints_ = &panel_->DensityPlot->AddSeries("DensityPoints");
    interceptPoints_ = &panel_->InterceptPlot->AddSeries("InterceptPoints");
    for (TFastLineSeries* series : {densityPoints_, interceptPoints_}) {
        series->SetSeriesColor(kMeasuredColor);
        series->DrawAsMarkers();
    }
    return *panel_;
}

void TMeasurementAnalysis::AddChartEntries(QMenu& menu) {
    menu.addSeparator();
    menu.addAction(QStringLiteral("測定データを開く…"), this,
                   DeferredSlot(this, [this] { Open(); }));
    menu.addAction(QStringLiteral("測定データを閉じる"), this,
                   DeferredSlot(this, [this] { Close(); }))
        ->setEnabled(HasMeasurement());
    menu.addAction(QStringLiteral("解析パネルを表示"), this,
                   DeferredSlot(this, [this] { ShowPanel(); }))
        ->setEnabled(HasMeasurement());
}

bool TMeasurementAnalysis::Busy() const {
    return work_->Busy();
}

const TMeasurement* TMeasurementAnalysis::Measurement() const {
    return state_ != nullptr ? state_->Active().measurement.get() : nullptr;
}

const TMottSchottkyFit* TMeasurementAnalysis::Fit() const {
    return state_ != nullptr && state_->Active().analysis ? &state_->Active().analysis->fit
                                                          : nullptr;
}

void TMeasurementAnalysis::Open() {
    ChooseMeasurementFiles(form_, [this](const QStringList& paths) { OpenFiles(paths); });
}

void TMeasurementAnalysis::OpenFiles(const QStringList& paths) {
    std::vector<std::string> files;
    for (const QString& path : paths) {
        files.push_back(QFile::encodeName(path).toStdString());
    }
    work_->Start([this, files](TWorkProgress& progress) -> TDelivery {
        auto tables = std::make_shared<std::vector<TMeasurementTable>>();
        QStringList failures;
        for (std::size_t i = 0; i < files.size(); ++i) {
            const auto report = [&](double fraction) {
                return progress.Report((static_cast<double>(i) + fraction) /
                                       static_cast<double>(files.size()));
            };
            try {
                tables->push_back(ReadMeasurementFile(files[i], report));
            } catch (const EAbort&) {
                throw;
            } catch (const Exception& error) {
                failures << Q(error.Message());
            }
        }
        return [this, tables, failures, files] {
            if (!tables->empty()) {
                RememberFolderOf(QFile::decodeName(files.back().c_str()));
            }
            FilesRead(tables, failures);
        };
    });
}

void TMeasurementAnalysis::FilesRead(std::shared_ptr<std::vector<TMeasurementTable>> tables,
                                     const QStringList& failures) {
    if (!failures.isEmpty()) {
        Guarded([&] { throw Exception(failures.join('\n').toStdString()); });
    }
    if (tables->empty()) {
        return;
    }
    const bool flip = panel_ != nullptr && panel_->FlipCheck->isChecked();
    if (tables->size() == 1) {
        const TMeasurementTable& table = tables->front();
        if (!OffersAChoice(table)) {
            OpenSeries(tables, SeriesOfRequest(table, ProposedSweeps(table), flip));
            return;
        }
        ChooseSweeps(form_, table, ProposedSweeps(table),
                     [this, tables, flip](const TSweepRequest& request) {
                         OpenSeries(tables, SeriesOfRequest(tables->front(), request, flip));
                     });
        return;
    }
    // Several files: one sweep column or one capacitance column each; where a file leaves the
    // capacitance column open, the user names it once, for all.
    TSeriesRequest request;
    request.flipVoltage = flip;
    for (const TMeasurementTable& table : *tables) {
        if (!DefaultCapacitanceColumn(table).column && !CapacitanceColumns(table).empty()) {
            ChooseSweeps(form_, table, ProposedSweeps(table),
                         [this, tables, request](const TSweepRequest& chosen) mutable {
                             const TMeasurementTable& first = tables->front();
                             request.capacitanceName =
                                 first.columns.at(chosen.capacitanceColumn).name;
                             OpenSeries(tables, SeriesOf(*tables, request));
                         });
            return;
        }
    }
    OpenSeries(tables, SeriesOf(*tables, request));
}

void TMeasurementAnalysis::OpenSeries(std::shared_ptr<std::vector<TMeasurementTable>> tables,
                                      TSeries series) {
    if (!series.failures.empty()) {
        QStringList reasons;
        for (const TSeriesFailure& failure : series.failures) {
            reasons << Q(failure.reason);
        }
        Guarded([&] { throw Exception(reasons.join('\n').toStdString()); });
    }
    if (series.sweeps.empty()) {
        return;
    }
    Panel();
    FillConstants(tables->at(series.sweeps.front().table));
    std::optional<std::string> fieldError;
    TAnalysisSettings settings;
    try {
        settings = ReadSettings();
    } catch (const Exception& error) {
        fieldError = error.Message();
        settings = TAnalysisSettings{};  // the points are shown all the same
        settings.convention = panel_->ConventionCombo->currentIndex() == 0
                                  ? TConvention::Device
                                  : TConvention::Electrochemical;
        settings.carrier = panel_->CarrierCombo->currentIndex() == 0 ? TCarrier::N : TCarrier::P;
    }
    work_->Start([this, tables, series, settings, fieldError](TWorkProgress&) -> TDelivery {
        auto state = std::make_shared<const TAnalysisState>(OpenState(tables, series, settings));
        return [this, state, fieldError] {
            Show(state);
            if (fieldError) {
                throw EConvertError(*fieldError);
            }
        };
    });
}

// The panel's ε_s and S: from the file where its header states them, else from the main
// window's fields where those hold numbers; otherwise they are left as they are.
void TMeasurementAnalysis::FillConstants(const TMeasurementTable& table) {
    const auto mainField = [](const QLineEdit& edit) -> std::optional<double> {
        try {
            return ParseNumber(edit.text().toStdString());
        } catch (const Exception&) {
            return std::nullopt;
        }
    };
    if (table.header.permittivity) {
        panel_->PermittivityEdit->setText(Text(*table.header.permittivity));
        permittivitySource_ = QStringLiteral("ファイルのヘッダー");
    } else if (const auto permittivity = mainField(*form_.Edit2)) {
        panel_->PermittivityEdit->setText(Text(*permittivity));
        permittivitySource_ = QStringLiteral("メイン画面の欄");
    }
    if (table.header.area) {
        panel_->AreaEdit->setText(Text(*table.header.area));
        areaSource_ = QStringLiteral("ファイルのヘッダー");
    } else if (const auto area = mainField(*form_.Edit4)) {
        panel_->AreaEdit->setText(Text(*area));
        areaSource_ = QStringLiteral("メイン画面の欄");
    }
}

TAnalysisSettings TMeasurementAnalysis::ReadSettings() const {
    TAnalysisSettings settings;
    settings.convention = panel_->ConventionCombo->currentIndex() == 0
                              ? TConvention::Device
                              : TConvention::Electrochemical;
    settings.carrier = panel_->CarrierCombo->currentIndex() == 0 ? TCarrier::N : TCarrier::P;
    settings.profileWindow = static_cast<std::size_t>(panel_->ProfileWindowSpin->value() | 1);
    settings.permittivity =
        FieldValue(*panel_->PermittivityEdit, QStringLiteral("比誘電率 ε_s"), TQuantityKind::Plain);
    settings.area =
        FieldValue(*panel_->AreaEdit, QStringLiteral("電極面積 S"), TQuantityKind::Area);
    if (!(settings.permittivity > 0)) {
        throw Exception("比誘電率 ε_s の欄: 比誘電率は正の数でなければなりません");
    }
    if (!(settings.area > 0)) {
        throw Exception("電極面積 S の欄: 電極面積は正の数でなければなりません");
    }
    if (!panel_->TemperatureEdit->text().trimmed().isEmpty()) {
        settings.temperature = FieldValue(*panel_->TemperatureEdit, QStringLiteral("温度 T"),
                                          TQuantityKind::Temperature);
    }
    if (!panel_->StatesEdit->text().trimmed().isEmpty()) {
        settings.statesAt300 =
            FieldValue(*panel_->StatesEdit, QStringLiteral("N_C / N_V"), TQuantityKind::Density);
    }
    settings.fullDepletion = panel_->DepletionCheck->isChecked();
    settings.depletionRanges.rising = OptionalRange(*panel_->RiseFromEdit, *panel_->RiseToEdit,
                                                    QStringLiteral("立ち上がりの範囲"));
    settings.depletionRanges.plateau = OptionalRange(
        *panel_->PlateauFromEdit, *panel_->PlateauToEdit, QStringLiteral("平坦部の範囲"));
    return settings;
}

// A range of two fields, both typed, or none when both are empty.
std::optional<TFitRange> TMeasurementAnalysis::OptionalRange(const QLineEdit& from,
                                                             const QLineEdit& to,
                                                             const QString& name) const {
    if (from.text().trimmed().isEmpty() && to.text().trimmed().isEmpty()) {
        return std::nullopt;
    }
    TFitRange range{FieldValue(from, name + QStringLiteral("の下限"), TQuantityKind::Voltage),
                    FieldValue(to, name + QStringLiteral("の上限"), TQuantityKind::Voltage)};
    if (range.from > range.to) {
        std::swap(range.from, range.to);
    }
    return range;
}

const TMaterial* TMeasurementAnalysis::ChosenMaterial() const {
    const int index = panel_->MaterialCombo->currentIndex();
    if (index <= 0 || static_cast<std::size_t>(index) > Materials().size()) {
        return nullptr;
    }
    return &Materials()[static_cast<std::size_t>(index - 1)];
}

void TMeasurementAnalysis::FillStatesOfMaterial() {
    const TMaterial* material = ChosenMaterial();
    if (material == nullptr) {
        return;
    }
    const std::optional<double> states = panel_->CarrierCombo->currentIndex() == 0
                                             ? material->conductionStates
                                             : material->valenceStates;
    panel_->StatesEdit->setText(states ? Text(*states) : QString());
}

void TMeasurementAnalysis::Compute(std::function<TAnalysisState(const TAnalysisState&)> change) {
    if (state_ == nullptr) {
        return;
    }
    work_->Start([this, state = state_, change](TWorkProgress&) -> TDelivery {
        auto changed = std::make_shared<const TAnalysisState>(change(*state));
        return [this, changed] { Show(changed); };
    });
}

void TMeasurementAnalysis::Refit() {
    if (state_ == nullptr) {
        return;
    }
    TAnalysisSettings settings;
    try {
        settings = ReadSettings();
    } catch (const Exception&) {
        panel_->ShowNoResult();  // no result beside a field that is not a number
        throw;
    }
    Compute([settings](const TAnalysisState& state) { return WithSettings(state, settings); });
}

void TMeasurementAnalysis::FitOverTypedRange() {
    if (state_ == nullptr) {
        return;
    }
    TFitRange range;
    try {
        range = {FieldValue(*panel_->FromEdit, QStringLiteral("当てはめ範囲の下限"),
                            TQuantityKind::Voltage),
                 FieldValue(*panel_->ToEdit, QStringLiteral("当てはめ範囲の上限"),
                            TQuantityKind::Voltage)};
    } catch (const Exception&) {
        panel_->ShowNoResult();
        throw;
    }
    if (range.from > range.to) {
        std::swap(range.from, range.to);
    }
    const bool every = panel_->EverySweepCheck->isChecked();
    Compute([range, every](const TAnalysisState& state) { return WithRange(state, range, every); });
}

void TMeasurementAnalysis::FitAutomatically() {
    const bool every = panel_ != nullptr && panel_->EverySweepCheck->isChecked();
    Compute([every](const TAnalysisState& state) { return WithRange(state, std::nullopt, every); });
}

void TMeasurementAnalysis::Activate(std::size_t sweep) {
    Compute([sweep](const TAnalysisState& state) { return WithActive(state, sweep); });
}

void TMeasurementAnalysis::ApplyToFields() {
    if (const TMottSchottkyFit* fit = Fit()) {
        form_.Edit1->setText(Text(fit->density));
        form_.Edit3->setText(Text(fit->voltageIntercept));
    }
}

void TMeasurementAnalysis::ShowPanel() {
    if (state_ == nullptr) {
        return;
    }
    TAnalysisPanel& panel = Panel();
    if (!panel.isVisible()) {
        panel.PlaceBeside(form_);
    }
    panel.show();
    panel.raise();
}

void TMeasurementAnalysis::Close() {
    work_->Cancel();
    if (state_ == nullptr) {
        return;
    }
    state_.reset();
    ClearCharts();
    panel_->hide();
    emit StateShown();
}

void TMeasurementAnalysis::Show(std::shared_ptr<const TAnalysisState> state) {
    const bool first = state_ == nullptr;
    state_ = std::move(state);
    TAnalysisPanel& panel = Panel();
    {
        const QSignalBlocker quiet(panel.FlipCheck);
        panel.FlipCheck->setChecked(!state_->sweeps.empty() &&
                                    state_->sweeps.front().source.choice.flipVoltage);
    }
    ShowCharts();
    ShowResult();
    ShowProfile();
    ShowSeries();
    if (first || !panel.isVisible()) {
        ShowPanel();
    }
    emit StateShown();
}

TFastLineSeries& TMeasurementAnalysis::MeasuredSeries(TChart& chart,
                                                      std::vector<TFastLineSeries*>& pool,
                                                      std::size_t index) {
    while (pool.size() <= index) {
        TFastLineSeries& series =
            chart.AddSeries(QStringLiteral("Measured%1").arg(pool.size() + 1));
        series.DrawAsMarkers();
        pool.push_back(&series);
    }
    return *pool[index];
}

void TMeasurementAnalysis::ShowCharts() {
    const TAnalysisState& state = *state_;
    const std::size_t n = state.sweeps.size();
    // Legend entries for a few sweeps spread over the series, all of them when few.
    const std::size_t legendStep =
        std::max<std::size_t>(1, (n + kLegendEntries - 1) / kLegendEntries);
    std::vector<const TFastLineSeries*> scaled;
    for (std::size_t k = 0; k < n; ++k) {
        TFastLineSeries& c = MeasuredSeries(*form_.Chart1, measuredC_, k);
        TFastLineSeries& inverse = MeasuredSeries(*form_.Chart2, measuredInverseSquare_, k);
        const QColor color = GradientColor(k, n);
        const bool named = n > 1 && (k % legendStep == 0 || k + 1 == n);
        for (TFastLineSeries* series : {&c, &inverse}) {
            series->SetSeriesColor(color);
            series->SetLegendName(named ? ValueLabel(state, state.sweeps[k]) : QString());
        }
        if (const auto& m = state.sweeps[k].measurement) {
            // Drawn in ascending voltage straight from the sweep: no copy of a large file.
            const TSortedSweep sorted(m->voltage, m->capacitance);
            c.SetPoints(sorted.Size(), [&sorted](std::size_t point) {
                return std::pair{sorted.Voltage(point), sorted.Capacitance(point)};
            });
            inverse.SetPoints(sorted.Size(), [&sorted](std::size_t point) {
                return std::pair{sorted.Voltage(point), sorted.InverseSquare(point)};
            });
        } else {
            c.Clear();
            inverse.Clear();
        }
        scaled.push_back(&c);
        scaled.push_back(&inverse);
    }
    for (std::size_t k = n; k < measuredC_.size(); ++k) {
        measuredC_[k]->Clear();
        measuredInverseSquare_[k]->Clear();
        measuredC_[k]->SetLegendName({});
        measuredInverseSquare_[k]->SetLegendName({});
    }
    form_.Chart1->ScaleTo(scaled);
    form_.Chart2->ScaleTo(scaled);
    form_.Chart1->ShowLegend(n > 1);
    if (fitLine_ == nullptr) {
        fitLine_ = &form_.Chart2->AddSeries("FitLine");
        fitLine_->SetSeriesColor(kFitColor);
        fitLine_->DrawOnTop();
    }
    if (kneeLines_ == nullptr) {
        kneeLines_ = &form_.Chart2->AddSeries("DepletionLines");
        kneeLines_->SetSeriesColor(kKneeColor);
        kneeLines_->DrawOnTop();
        knee_ = &form_.Chart2->AddSeries("Knee");
        knee_->SetSeriesColor(kKneeColor);
        knee_->DrawAsMarkers();
        knee_->DrawOnTop();
    }
    fitLine_->Clear();
    kneeLines_->Clear();
    knee_->Clear();
    form_.Chart2->ShadeRange(std::nullopt);
    if (const TStateSweep& active = state.Active(); active.analysis) {
        const TMottSchottkyFit& fit = active.analysis->fit;
        for (const double v : {fit.range.from, fit.range.to}) {
            fitLine_->AddXY(v, fit.intercept + fit.slope * v);
        }
        form_.Chart2->ShadeRange(std::pair{fit.range.from, fit.range.to});
        if (const auto& d = active.analysis->depletion) {
            // The two lines from their ranges to the knee, broken between them by a NaN.
            const auto end = [&](const TStraightLine& line) {
                return std::fabs(line.range.from - d->voltage) >
                               std::fabs(line.range.to - d->voltage)
                           ? line.range.from
                           : line.range.to;
            };
            const double riseEnd = end(d->rising);
            const double plateauEnd = end(d->plateau);
            kneeLines_->AddXY(riseEnd, d->rising.intercept + d->rising.slope * riseEnd);
            kneeLines_->AddXY(d->voltage, d->rising.intercept + d->rising.slope * d->voltage);
            kneeLines_->AddXY(plateauEnd, d->plateau.intercept + d->plateau.slope * plateauEnd);
            knee_->AddXY(d->voltage, d->rising.intercept + d->rising.slope * d->voltage);
        }
    }
}

void TMeasurementAnalysis::ShowResult() {
    const TAnalysisState& state = *state_;
    const TStateSweep& active = state.Active();
    TAnalysisPanel& panel = *panel_;
    QStringList files;
    std::size_t points = 0;
    std::size_t skipped = 0;
    for (const TStateSweep& sweep : state.sweeps) {
        if (sweep.measurement) {
            points += sweep.measurement->voltage.size();
            skipped += sweep.measurement->skippedRows;
        }
        const QString file = QFileInfo(Q(state.tables->at(sweep.source.table).fileName)).fileName();
        if (!files.contains(file)) {
            files << file;
        }
    }
    const QString column =
        active.measurement ? Q(active.measurement->capacitanceLabel) : QStringLiteral("—");
    // A long series names its first and last file; the tooltip names them all.
    const QString fileText = files.size() <= 3 ? files.join(QStringLiteral("、"))
                                               : QStringLiteral("%1 〜 %2 の %3 ファイル")
                                                     .arg(files.front(), files.back())
                                                     .arg(files.size());
    panel.FileLabel->setToolTip(files.size() <= 3 ? QString() : files.join('\n'));
    panel.FileLabel->setText(
        state.IsSeries() ? QStringLiteral("%1（列 %2、%3 本の掃引、計 %4 点、C ≤ 0 で除いた行 %5）")
                               .arg(fileText, column)
                               .arg(state.sweeps.size())
                               .arg(points)
                               .arg(skipped)
                         : QStringLiteral("%1（列 %2、%3 点、C ≤ 0 で除いた行 %4）")
                               .arg(fileText, column)
                               .arg(points)
                               .arg(skipped));
    panel.HeaderLabel->setText(
        (state.IsSeries() ? QStringLiteral("選んだ掃引: %1。").arg(ValueLabel(state, active))
                          : QString()) +
        HeaderText(state.tables->at(active.source.table), active.measurement.get()));
    panel.DensityName->setText(state.settings.carrier == TCarrier::N
                                   ? QStringLiteral("ドナー密度 N_D:")
                                   : QStringLiteral("アクセプタ密度 N_A:"));
    panel.InterceptName->setText(state.settings.convention == TConvention::Device
                                     ? QStringLiteral("拡散電位 V_d:")
                                     : QStringLiteral("フラットバンド電位 V_fb（+kT/q）:"));
    if (!active.analysis) {
        panel.ShowNoResult(Q(active.failure));
        return;
    }
    const TSweepAnalysis& analysis = *active.analysis;
    const TMottSchottkyFit& fit = analysis.fit;
    {
        const QSignalBlocker quietFrom(panel.FromEdit);
        const QSignalBlocker quietTo(panel.ToEdit);
        panel.FromEdit->setText(Text(analysis.fileRange.from));
        panel.ToEdit->setText(Text(analysis.fileRange.to));
    }
    panel.DensityLabel->setText(
        QStringLiteral("%1 m⁻³ = %2 cm⁻³")
            .arg(Q(FormatWithError(fit.density, fit.densityError)),
                 Q(FormatWithError(fit.density * kCubicCentimetresPerCubicMetre,
                                   fit.densityError * kCubicCentimetresPerCubicMetre))));
    panel.InterceptLabel->setText(
        Q(FormatWithError(fit.voltageIntercept, fit.voltageInterceptError)) + " V");
    QString rangeSource = QStringLiteral("指定した範囲");
    if (analysis.automatic) {
        rangeSource = analysis.automatic->tier == TRangeTier::Expert ||
                              analysis.automatic->tier == TRangeTier::FlatDoping
                          ? QStringLiteral("自動範囲")
                          : QStringLiteral("自動範囲（代替: 空乏層の直線が見つかりません）");
    }
    panel.RSquaredLabel->setText(QStringLiteral("%1（%2 点、%3）")
                                     .arg(Q(FormatSignificant(fit.rSquared, 6)))
                                     .arg(fit.points)
                                     .arg(rangeSource));
    const TAnalysisSettings used = active.measurement
                                       ? WithFileConstants(state.settings, *active.measurement)
                                       : state.settings;
    panel.ConstantsLabel->setText(
        QStringLiteral("ε_s = %1（%2）、S = %3 m²（%4）")
            .arg(Text(used.permittivity),
                 permittivitySource_.isEmpty() ? QStringLiteral("入力") : permittivitySource_,
                 Text(used.area), areaSource_.isEmpty() ? QStringLiteral("入力") : areaSource_));
    const bool device = state.settings.convention == TConvention::Device;
    panel.CorrectedName->setText(device ? QStringLiteral("内蔵電位 V_bi:")
                                        : QStringLiteral("フラットバンド電位 V_fb:"));
    if (const auto& d = analysis.device) {
        panel.CorrectedLabel->setText(
            QStringLiteral("%1 V（%2、T = %3 K、kT/q = %4 V）")
                .arg(Q(FormatWithError(d->correctedVoltage, d->correctedVoltageError)),
                     device                                  ? QStringLiteral("V_d + kT/q")
                     : state.settings.carrier == TCarrier::N ? QStringLiteral("切片 − kT/q")
                                                             : QStringLiteral("切片 + kT/q"),
                     Q(FormatSignificant(d->temperature, 6)),
                     Q(FormatSignificant(d->thermalVoltage, 5))));
        panel.BarrierLabel->setText(d->barrierHeight
                                        ? QStringLiteral("%1 V").arg(Q(FormatWithError(
                                              *d->barrierHeight, *d->barrierHeightError)))
                                        : QStringLiteral("—（N_C / N_V を入れると求めます）"));
    } else {
        panel.CorrectedLabel->setText(QStringLiteral("—（温度がわかると求めます）"));
        panel.BarrierLabel->setText(QStringLiteral("—"));
    }
    if (!state.settings.fullDepletion) {
        panel.DepletionLabel->setText(QStringLiteral("—"));
    } else if (const auto& d = analysis.depletion) {
        panel.DepletionLabel->setText(
            QStringLiteral("V_fd = %1 V、C_平坦 = %2 F、厚さ d = %3 m")
                .arg(Q(FormatWithError(d->fileVoltage, d->voltageError)),
                     Q(FormatWithError(d->plateauCapacitance, d->plateauCapacitanceError)),
                     Q(FormatWithError(d->thickness, d->thicknessError))));
        const auto placeholder = [&](QLineEdit* edit, double value) {
            edit->setPlaceholderText(Text(value));
        };
        const TMeasurement& m = *active.measurement;
        const TFitRange rise = FileRange(m, d->rising.range);
        const TFitRange flat = FileRange(m, d->plateau.range);
        placeholder(panel.RiseFromEdit, std::min(rise.from, rise.to));
        placeholder(panel.RiseToEdit, std::max(rise.from, rise.to));
        placeholder(panel.PlateauFromEdit, std::min(flat.from, flat.to));
        placeholder(panel.PlateauToEdit, std::max(flat.from, flat.to));
    } else {
        panel.DepletionLabel->setText(QStringLiteral("なし: ") + Q(analysis.depletionFailure));
    }
    if (active.measurement && active.measurement->conditions.temperature) {
        panel.TemperatureEdit->setPlaceholderText(
            QStringLiteral("ファイル: %1 K")
                .arg(Q(FormatSignificant(*active.measurement->conditions.temperature, 6))));
    } else {
        panel.TemperatureEdit->setPlaceholderText(QStringLiteral("ファイルに記載なし"));
    }
    QStringList warnings;
    for (const std::string& warning : analysis.warnings) {
        warnings << QStringLiteral("⚠ ") + Q(warning);
    }
    if (state.profileWarning) {
        warnings << QStringLiteral("⚠ ") + Q(*state.profileWarning);
    }
    panel.WarningsLabel->setText(warnings.join('\n'));
    panel.ApplyButton->setEnabled(true);
}

void TMeasurementAnalysis::ShowProfile() {
    TFastLineSeries& profile = *panel_->ProfileChart->Series(0);
    profile.Clear();
    const TAnalysisState& state = *state_;
    if (!state.profile) {
        return;
    }
    // In ascending depth, the order the chart keeps.
    std::vector<TProfilePoint> points = state.profile->points;
    std::sort(points.begin(), points.end(),
              [](const TProfilePoint& a, const TProfilePoint& b) { return a.depth < b.depth; });
    std::vector<double> depth;
    std::vector<double> doping;
    for (const TProfilePoint& point : points) {
        depth.push_back(point.depth);
        doping.push_back(point.doping);
    }
    profile.SetPoints(depth, doping);
    panel_->ProfileChart->SetTitle(
        {!state.profile->wrongSign.empty()
             ? QStringLiteral("見かけのドーピング分布 N(W)（傾きが逆の %1 点を除く）")
                   .arg(state.profile->wrongSign.size())
             : QStringLiteral("見かけのドーピング分布 N(W)")});
}

void TMeasurementAnalysis::ShowSeries() {
    const TAnalysisState& state = *state_;
    TAnalysisPanel& panel = *panel_;
    panel.ShowSeries(state.IsSeries());
    QTableWidget& table = *panel.SeriesTable;
    const QSignalBlocker quiet(&table);
    const QString density = state.settings.carrier == TCarrier::N ? "N_D (m⁻³)" : "N_A (m⁻³)";
    const QString intercept =
        state.settings.convention == TConvention::Device ? "V_d (V)" : "V_fb (V)";
    // V_bi (or V_fb) where any sweep has a temperature, V_fd where the full depletion is asked.
    const bool device = state.settings.convention == TConvention::Device;
    const bool corrected = std::ranges::any_of(state.sweeps, [](const TStateSweep& sweep) {
        return sweep.analysis && sweep.analysis->device;
    });
    const bool depletion = state.settings.fullDepletion;
    QStringList headers = {QuantityAxisLabel(state.quantity),
                           density,
                           intercept,
                           "R²",
                           QStringLiteral("範囲 (V)"),
                           QStringLiteral("点")};
    if (corrected) {
        headers << (device ? QStringLiteral("V_bi (V)") : QStringLiteral("V_fb (V)"));
    }
    if (depletion) {
        headers << QStringLiteral("V_fd (V)");
    }
    headers << QStringLiteral("警告");
    const int warningColumn = static_cast<int>(headers.size()) - 1;
    table.setColumnCount(static_cast<int>(headers.size()));
    table.setHorizontalHeaderLabels(headers);
    table.setRowCount(static_cast<int>(state.sweeps.size()));
    std::vector<double> values;
    std::vector<double> densities;
    std::vector<double> densityErrors;
    std::vector<double> intercepts;
    std::vector<double> interceptErrors;
    for (std::size_t k = 0; k < state.sweeps.size(); ++k) {
        const TStateSweep& sweep = state.sweeps[k];
        const int row = static_cast<int>(k);
        QStringList cells = {ValueLabel(state, sweep)};
        if (sweep.analysis) {
            const TMottSchottkyFit& fit = sweep.analysis->fit;
            cells << Q(FormatWithError(fit.density, fit.densityError))
                  << Q(FormatWithError(fit.voltageIntercept, fit.voltageInterceptError))
                  << Q(FormatSignificant(fit.rSquared, 5))
                  << Text(sweep.analysis->fileRange.from) + QStringLiteral(" 〜 ") +
                         Text(sweep.analysis->fileRange.to)
                  << QString::number(fit.points);
            if (corrected) {
                const auto& d = sweep.analysis->device;
                cells << (d ? Q(FormatWithError(d->correctedVoltage, d->correctedVoltageError))
                            : QStringLiteral("—"));
            }
            if (depletion) {
                const auto& d = sweep.analysis->depletion;
                cells << (d ? Q(FormatWithError(d->fileVoltage, d->voltageError))
                            : QStringLiteral("—"));
            }
            cells << QString::number(sweep.analysis->warnings.size());
            if (state.quantity && sweep.source.value) {
                values.push_back(*sweep.source.value);
            } else {
                values.push_back(static_cast<double>(k + 1));
            }
            densities.push_back(fit.density);
            densityErrors.push_back(fit.densityError);
            intercepts.push_back(fit.voltageIntercept);
            interceptErrors.push_back(fit.voltageInterceptError);
        } else {
            while (cells.size() < warningColumn) {
                cells << QStringLiteral("—");
            }
            cells << Q(sweep.failure);
        }
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (column == warningColumn && sweep.analysis) {
                QStringList all;
                for (const std::string& warning : sweep.analysis->warnings) {
                    all << Q(warning);
                }
                item->setToolTip(all.join('\n'));
            }
            table.setItem(row, column, item);
        }
    }
    table.resizeColumnsToContents();
    table.setCurrentCell(static_cast<int>(state.active), 0);
    // N and V₀ against the sweep value, in ascending value.
    std::vector<std::size_t> order(values.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        order[k] = k;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
    const auto sorted = [&](const std::vector<double>& v) {
        std::vector<double> out;
        for (const std::size_t k : order) {
            out.push_back(v[k]);
        }
        return out;
    };
    const std::vector<double> x = sorted(values);
    const bool frequency = state.quantity == TSweepQuantity::Frequency;
    for (TChart* plot : {panel.DensityPlot, panel.InterceptPlot}) {
        // Frequencies span decades; temperatures and cycles read best as plain numbers.
        plot->SetLogarithmicX(frequency);
        if (!frequency) {
            plot->SetAxisPattern(*plot->Plot().xAxis, "#,##0.###");
        }
        plot->Plot().xAxis->setLabel(QuantityAxisLabel(state.quantity));
    }
    panel.DensityPlot->Plot().yAxis->setLabel(density);
    panel.InterceptPlot->Plot().yAxis->setLabel(intercept);
    densityPoints_->SetPoints(x, sorted(densities));
    densityPoints_->SetErrorBars(sorted(densityErrors));
    interceptPoints_->SetPoints(x, sorted(intercepts));
    interceptPoints_->SetErrorBars(sorted(interceptErrors));
}

void TMeasurementAnalysis::ClearCharts() {
    for (auto* pool : {&measuredC_, &measuredInverseSquare_}) {
        for (TFastLineSeries* series : *pool) {
            series->Clear();
            series->SetLegendName({});
        }
    }
    for (TFastLineSeries* series : {fitLine_, kneeLines_, knee_}) {
        if (series != nullptr) {
            series->Clear();
        }
    }
    form_.Chart1->ShowLegend(false);
    form_.Chart2->ShadeRange(std::nullopt);
    form_.Chart1->ScaleTo({});
    form_.Chart2->ScaleTo({});
}

TMeasurementAnalysis& InstallMeasurementAnalysis(TForm1& form, TResultExport& exports) {
    return *new TMeasurementAnalysis(form, exports);
}

}  // namespace scv
