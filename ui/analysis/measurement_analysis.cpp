#include "ui/analysis/measurement_analysis.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>

#include <algorithm>
#include <numeric>

#include "model/exceptions.h"
#include "model/format_number.h"
#include "model/measurement/doping_profile.h"
#include "model/measurement/fit_range.h"
#include "model/measurement/measurement_columns.h"
#include "model/parse_number.h"
#include "ui/Unit1.h"
#include "ui/analysis/analysis_panel.h"
#include "ui/analysis/measurement_dialogs.h"
#include "ui/chart.h"
#include "ui/export/result_export.h"
#include "ui/fast_line_series.h"
#include "ui/guard.h"

namespace scv {
namespace {

const QColor kMeasuredColor(0, 90, 200);
const QColor kFitColor(0, 130, 60);
// Reads that take longer than this show their progress.
constexpr int kProgressAfterMs = 500;

QString Text(double value) {
    return QString::fromStdString(FormatNumber(value));
}

TMeasurementTable ReadWithProgress(QWidget& parent, const QString& path) {
    QProgressDialog progress(QStringLiteral("測定データを読み込んでいます…"),
                             QStringLiteral("中止"), 0, 1000, &parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(kProgressAfterMs);
    progress.setAutoClose(false);
    // Cancelling throws EAbort, which ends the read silently.
    return ReadMeasurementFile(path.toStdString(), [&progress](double fraction) {
        progress.setValue(static_cast<int>(fraction * 999));
        return !progress.wasCanceled();
    });
}

}  // namespace

TMeasurementAnalysis::TMeasurementAnalysis(TForm1& form, TResultExport& exports)
    : QObject(&form), form_(form) {
    setObjectName("MeasurementAnalysis");
    connect(&exports, &TResultExport::ChartMenuBuilt, this,
            [this](QMenu& menu, TChart&) { AddChartEntries(menu); });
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
        connect(edit, &QLineEdit::editingFinished, this, GuardedSlot([this] { Refit(); }));
    }
    connect(panel_->FlipCheck, &QCheckBox::toggled, this, GuardedSlot([this] {
                if (measurement_) {
                    TSweepChoice flipped = choice_;
                    flipped.flipVoltage = panel_->FlipCheck->isChecked();
                    ShowPoints(ExtractMeasurement(*table_, flipped));
                    choice_ = flipped;
                    FitAutomatically();
                }
            }));
    return *panel_;
}

void TMeasurementAnalysis::AddChartEntries(QMenu& menu) {
    menu.addSeparator();
    menu.addAction(QStringLiteral("測定データを開く…"), this, GuardedSlot([this] { Open(); }));
    menu.addAction(QStringLiteral("測定データを閉じる"), this, GuardedSlot([this] { Close(); }))
        ->setEnabled(HasMeasurement());
}

void TMeasurementAnalysis::Open() {
    const std::optional<QString> path = ChooseMeasurementFile(form_);
    if (!path) {
        return;
    }
    TMeasurementTable table = ReadWithProgress(form_, *path);
    table.fileName = QFileInfo(*path).fileName().toStdString();
    const std::vector<TSweepSelector> selectors =
        SweepSelectors(table, VoltageColumnOrFirst(table),
                       DefaultCapacitanceColumn(table).column.value_or(
                           std::min<std::size_t>(1, table.ColumnCount() - 1)));
    std::optional<TSweepChoice> choice = ProposedSweep(table, selectors);
    if (OffersAChoice(table, selectors)) {
        choice = ChooseSweep(form_, table, *choice);
        if (!choice) {
            return;
        }
    }
    Show(std::move(table), *choice);
}

void TMeasurementAnalysis::Show(TMeasurementTable table, const TSweepChoice& choice) {
    Panel();
    if (measuredC_ == nullptr) {
        measuredC_ = &form_.Chart1->AddSeries("MeasuredCapacitance");
        measuredInverseSquare_ = &form_.Chart2->AddSeries("MeasuredInverseSquare");
        fitLine_ = &form_.Chart2->AddSeries("FitLine");
        for (TFastLineSeries* series : {measuredC_, measuredInverseSquare_}) {
            series->SetSeriesColor(kMeasuredColor);
            series->DrawAsMarkers();
        }
        fitLine_->SetSeriesColor(kFitColor);
    }
    // Nothing changes until the new sweep has been taken out whole.
    TMeasurement measurement = ExtractMeasurement(table, choice);
    table_ = std::move(table);
    choice_ = choice;
    {
        const QSignalBlocker quiet(panel_->FlipCheck);
        panel_->FlipCheck->setChecked(choice_.flipVoltage);
    }
    ShowPoints(std::move(measurement));
    panel_->show();
    panel_->raise();
    FitAutomatically();
}

void TMeasurementAnalysis::ShowPoints(TMeasurement measurement) {
    ClearResult();
    measurement_ = std::move(measurement);
    const TMeasurement& m = *measurement_;
    // In ascending V, so that every point is appended to the series.
    std::vector<std::size_t> order(m.voltage.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return m.voltage[a] < m.voltage[b]; });
    measuredC_->Clear();
    measuredInverseSquare_->Clear();
    for (const std::size_t i : order) {
        const double c = m.capacitance[i];
        measuredC_->AddXY(m.voltage[i], c);
        measuredInverseSquare_->AddXY(m.voltage[i], 1 / (c * c));
    }
    panel_->FileLabel->setText(
        QStringLiteral("%1（列 %2、%3 点、C ≤ 0 で除いた行 %4）")
            .arg(QString::fromStdString(m.fileName), QString::fromStdString(m.capacitanceLabel))
            .arg(m.voltage.size())
            .arg(m.skippedRows));
}

void TMeasurementAnalysis::Close() {
    if (measuredC_ == nullptr) {
        return;  // nothing was ever opened
    }
    table_.reset();
    measurement_.reset();
    ClearResult();
    measuredC_->Clear();
    measuredInverseSquare_->Clear();
    panel_->hide();
}

void TMeasurementAnalysis::FitAutomatically() {
    if (!measurement_) {
        return;
    }
    const TFitRange range = AutomaticFitRange(measurement_->voltage, measurement_->capacitance,
                                              TConvention::Device, TCarrier::N)
                                .range;
    ShowRange(range);
    FitOver(range);
}

void TMeasurementAnalysis::Refit() {
    if (!measurement_) {
        return;
    }
    const TFitRange range{ParseNumber(panel_->FromEdit->text().toStdString()),
                          ParseNumber(panel_->ToEdit->text().toStdString())};
    FitOver({std::min(range.from, range.to), std::max(range.from, range.to)});
}

void TMeasurementAnalysis::ShowRange(const TFitRange& range) {
    const QSignalBlocker quietFrom(panel_->FromEdit);
    const QSignalBlocker quietTo(panel_->ToEdit);
    panel_->FromEdit->setText(Text(range.from));
    panel_->ToEdit->setText(Text(range.to));
}

void TMeasurementAnalysis::ClearResult() {
    fit_.reset();
    fitLine_->Clear();
    panel_->ProfileChart->Series(0)->Clear();
    panel_->ShowNoResult();
}

void TMeasurementAnalysis::FitOver(const TFitRange& range) {
    ClearResult();
    // The same fields, read the same way, as 実行 reads them.
    const double permittivity = ParseNumber(form_.Edit2->text().toStdString());
    const double area = ParseNumber(form_.Edit4->text().toStdString());
    ShowProfile(permittivity, area);
    ShowFit(FitMottSchottky(measurement_->voltage, measurement_->capacitance, permittivity, area,
                            range));
}

void TMeasurementAnalysis::ShowProfile(double permittivity, double area) {
    TFastLineSeries& profile = *panel_->ProfileChart->Series(0);
    std::vector<TProfilePoint> points =
        DopingProfile(measurement_->voltage, measurement_->capacitance, permittivity, area, -1)
            .points;
    std::sort(points.begin(), points.end(),
              [](const TProfilePoint& a, const TProfilePoint& b) { return a.depth < b.depth; });
    for (const TProfilePoint& point : points) {
        profile.AddXY(point.depth, point.doping);
    }
}

void TMeasurementAnalysis::ShowFit(const TMottSchottkyFit& fit) {
    fit_ = fit;
    panel_->DonorDensityLabel->setText(
        QStringLiteral("%1 ± %2 m⁻³").arg(Text(fit.density), Text(fit.densityError)));
    panel_->DiffusionPotentialLabel->setText(
        QStringLiteral("%1 ± %2 V")
            .arg(Text(fit.voltageIntercept), Text(fit.voltageInterceptError)));
    panel_->RSquaredLabel->setText(
        QStringLiteral("%1（%2 点）").arg(Text(fit.rSquared)).arg(fit.points));
    panel_->SlopeNote->setText(
        fit.slope > 0
            ? QStringLiteral(
                  "1/C² の傾きが正です: p 型の接合か、逆バイアスが正の電圧で記録され"
                  "ています（V の符号を反転できます）。N_D は傾きの絶対値から求めました。")
            : QString());
    panel_->ApplyButton->setEnabled(true);
    for (const double v : {fit.range.from, fit.range.to}) {
        fitLine_->AddXY(v, fit.intercept + fit.slope * v);
    }
}

void TMeasurementAnalysis::ApplyToFields() {
    if (!fit_) {
        return;
    }
    form_.Edit1->setText(Text(fit_->density));
    form_.Edit3->setText(Text(fit_->voltageIntercept));
}

TMeasurementAnalysis& InstallMeasurementAnalysis(TForm1& form, TResultExport& exports) {
    return *new TMeasurementAnalysis(form, exports);
}

}  // namespace scv
