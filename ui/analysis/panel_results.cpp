// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/analysis/panel_results.h"

#include <qcustomplot.h>

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <numeric>

#include "model/exceptions.h"
#include "model/format_number.h"
#include "model/measurement/analysis/mos_sweep.h"
#include "model/measurement/reading/device_kind.h"
#include "model/measurement/reading/value_text.h"
#include "model/quoted_text.h"
#include "ui/analysis/analysis_panel.h"
#include "ui/analysis/control_wording.h"
#include "ui/analysis/measurement_charts.h"
#include "ui/chart.h"
#include "ui/fast_line_series.h"

namespace scv {
namespace {

// Writes the state of an analysis into the panel's labels, edits, table and plots. Show is the way
// in: it picks the table of units first, which the steps after it read through units_, then fills
// in the active sweep's result, the depth profile and the series table, and the series step ends
// by drawing the plots against the sweep value. The state is read and not changed. When the active
// sweep has failed, its result is replaced by the failure, while the profile and the series are
// still brought up to date. Quantities are scaled to the units shown just before they are
// formatted or plotted.
constexpr double kCubicCentimetresPerCubicMetre = 1e-6;
// A factor for numbers per area: 1e15 per m² times 1e-4 is 1e11 per cm². The interface charge and
// trap densities use it whichever units the user has chosen.
constexpr double kSquareCentimetresPerSquareMetre = 1e-4;

QString Text(double value) {
    return QString::fromStdString(FormatNumber(value));
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

QString WithError(double value, double error) {
    return Q(FormatWithError(value, error));
}

// "(1.23 ± 0.04)E-11 F", or in the lab's unit "12.3 ± 0.4 pF".
QString Shown(double value, double error, const TShownUnit& unit) {
    // The value and its error take the same scale before they are formatted together: 1.2e-11 ±
    // 4e-13 with a scale of 1e12 is formatted as 12 ± 0.4.
    return WithError(value * unit.scale, error * unit.scale) + " " + unit.name;
}
QString Shown(double value, const TShownUnit& unit, int digits = 4) {
    return Q(FormatValue(value * unit.scale, digits)) + " " + unit.name;
}

QString QuantityAxisLabel(const std::optional<TSweepQuantity>& quantity) {
    // Without a known quantity the label just says "sweep", which suits the running numbers that
    // ShowSeriesPlots then uses as x.
    if (!quantity) {
        return QStringLiteral("掃引");
    }
    switch (*quantity) {
        case TSweepQuantity::Temperature:
            return QStringLiteral("T (K)");
        case TSweepQuantity::Frequency:
            return QStringLiteral("f (Hz)");
        case TSweepQuantity::Area:
            return QStringLiteral("S (m²)");
        case TSweepQuantity::Code:
            return QStringLiteral("区分");
        // Leaves the switch to share the final return, which also covers a value outside the
        // enumerators. There is no default case, so a compiler can point out an enumerator added
        // later.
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
        parts << QStringLiteral("試料 %1").arg(Q(Shortened(header.sample)));
    }
    if (!header.cell.empty()) {
        parts << QStringLiteral("セル %1").arg(Q(Shortened(header.cell)));
    }
    // measurement is null for a sweep that could not be read. Temperature and frequency are then
    // left out, while the sample, cell, area and permittivity still come from the table's own
    // header.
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
    // The prefix is added only when something was found, so a bare header gives a sentence saying
    // so and not an empty list.
    QString text = parts.isEmpty()
                       ? QStringLiteral("ヘッダーに条件の記載はありません")
                       : QStringLiteral("ヘッダー: ") + parts.join(QStringLiteral("、"));
    if (measurement != nullptr) {
        // What the program chose to read the sweep by, and why.
        text += QStringLiteral("\n電圧: %1（%2）、容量の単位: %3（%4）")
                    .arg(Q(Shortened(measurement->voltageLabel)), Q(measurement->voltageReason),
                         Q(measurement->capacitanceUnit), Q(measurement->unitSource));
        for (const std::string& choice : measurement->readingChoices) {
            text += QStringLiteral("\n読み方: %1").arg(Q(choice));
        }
    }
    return text;
}

// "a.txt（列 C、51 点、C ≤ 0 で除いた行 0）": the files, the column and the points; a long
// series names its first and last file, its tooltip all of them.
void ShowFiles(QLabel& label, const TAnalysisState& state) {
    QStringList files;
    std::size_t points = 0;
    std::size_t skipped = 0;
    for (const TSweepRun& sweep : state.sweeps) {
        if (sweep.measurement) {
            points += sweep.measurement->voltage.size();
            skipped += sweep.measurement->skippedRows;
        }
        const QString file = QFileInfo(Q(state.tables->at(sweep.source.table).fileName)).fileName();
        // Several sweeps of one file name it once. The names keep the order in which they first
        // appear, and the shortened text takes its first and last from that order.
        if (!files.contains(file)) {
            files << file;
        }
    }
    const TSweepRun& active = state.Active();
    const QString column = active.measurement ? Q(Shortened(active.measurement->capacitanceLabel))
                                              : QStringLiteral("—");
    // Up to three names are written out. Four files a, b, c and d become "a 〜 d" with the count 4,
    // and the tooltip lists all four. With three or fewer the tooltip is cleared, so that one from
    // a longer series does not stay behind.
    const QString fileText = files.size() <= 3 ? files.join(QStringLiteral("、"))
                                               : QStringLiteral("%1 〜 %2 の %3 ファイル")
                                                     .arg(files.front(), files.back())
                                                     .arg(files.size());
    label.setToolTip(files.size() <= 3 ? QString() : files.join('\n'));
    label.setText(state.IsSeries()
                      ? QStringLiteral("%1（列 %2、%3 本の掃引、計 %4 点、C ≤ 0 で除いた行 %5）")
                            .arg(fileText, column)
                            .arg(state.sweeps.size())
                            .arg(points)
                            .arg(skipped)
                      : QStringLiteral("%1（列 %2、%3 点、C ≤ 0 で除いた行 %4）")
                            .arg(fileText, column)
                            .arg(points)
                            .arg(skipped));
}

// "−60 〜 −40.7 V": a range in the file's own voltages.
QString RangeText(const TFitRange& range) {
    return Text(range.from) + QStringLiteral(" 〜 ") + Text(range.to) + QStringLiteral(" V");
}

// "p–n/PIN 接合（選択）": the kind of device analysed and where it came from.
QString DeviceText(const TAnalysisState& state, const TAnalysisSettings& used,
                   const TMeasurement* m) {
    if (!used.device) {
        return QStringLiteral("指定なし（V_bi と、求めたときは障壁高さ・完全空乏）");
    }
    // A device that was not taken from the series counts as selected by the user. Otherwise the
    // measurement's own wording of the source is used, with the file header named when there is no
    // measurement to ask.
    const QString source = state.deviceSource != TConstantSource::Series ? QStringLiteral("選択")
                           : m != nullptr ? Q(m->conditions.deviceSource)
                                          : QStringLiteral("ファイルのヘッダー");
    return Q(DeviceDisplayName(*used.device)) + QStringLiteral("（%1）").arg(source);
}

// For a MOS capacitor the range counts as given or automatic by the typed flag, because
// analysis.automatic is not consulted there. For other devices a missing automatic range means
// that the user gave one.
QString RangeSource(const TSweepAnalysis& analysis, bool typed) {
    if (analysis.mos) {
        return typed ? QStringLiteral("指定した範囲") : QStringLiteral("自動範囲（空乏領域）");
    }
    if (!analysis.automatic) {
        return QStringLiteral("指定した範囲");
    }
    // These two tiers are shown as a plain automatic range. Any other tier is labelled as a
    // substitute, with the remark that no straight depletion line was found.
    return analysis.automatic->tier == TRangeTier::Expert ||
                   analysis.automatic->tier == TRangeTier::FlatDoping
               ? QStringLiteral("自動範囲")
               : QStringLiteral("自動範囲（代替: 空乏層の直線が見つかりません）");
}

}  // namespace

// The series are added to the plots once and their addresses kept, so each later Show replaces the
// points in the same four series and adds no new ones.
TPanelResults::TPanelResults(TAnalysisPanel& panel)
    : panel_(panel),
      densityPoints_(&panel.DensityPlot->AddSeries("DensityPoints")),
      interceptPoints_(&panel.InterceptPlot->AddSeries("InterceptPoints")),
      conductanceTraps_(&panel.TrapPlot->AddSeries("ConductanceTraps")),
      highLowTraps_(&panel.TrapPlot->AddSeries("HighLowTraps")) {
    for (TFastLineSeries* series :
         {densityPoints_, interceptPoints_, conductanceTraps_, highLowTraps_}) {
        series->SetSeriesColor(kMeasuredColor);
        series->DrawAsMarkers();
    }
    conductanceTraps_->SetLegendName(QStringLiteral("コンダクタンス法"));
    // Must come after the loop, which gives all four series the measured colour. The two trap
    // methods share one plot and are told apart by this colour and the legend.
    highLowTraps_->SetSeriesColor(kFitColor);
    highLowTraps_->SetLegendName(QStringLiteral("高低周波法"));
    panel.TrapPlot->ShowLegend(true);
}

void TPanelResults::Show(const TAnalysisState& state, const TConstantSources& sources) {
    // Has to come first: the steps below read units_ for their scales and unit names. It is picked
    // again on each call, so a change of the check box takes effect the next time the state is
    // shown.
    units_ = panel_.LabUnitsCheck->isChecked() ? &kLabUnits : &kSiUnits;
    ShowResult(state, sources);
    ShowProfile(state);
    ShowSeries(state);
}

void TPanelResults::ShowResult(const TAnalysisState& state, const TConstantSources& sources) {
    const TSweepRun& active = state.Active();
    TAnalysisPanel& panel = panel_;
    ShowFiles(*panel.FileLabel, state);
    // The prefix naming the chosen sweep is for a series, where the table and the labels would
    // otherwise not say which sweep the numbers belong to.
    panel.HeaderLabel->setText(
        (state.IsSeries() ? QStringLiteral("選んだ掃引: %1。").arg(SweepValueLabel(state, active))
                          : QString()) +
        HeaderText(state.tables->at(active.source.table), active.measurement.get()));
    // The settings the run resolved for the sweep; where it could not, its failure is shown
    // below and the names follow the settings agreed for the files.
    const TAnalysisSettings used = active.resolved ? active.resolved->settings : state.settings;
    const bool mos = active.analysis && active.analysis->mos;
    // For a MOS capacitor the analysis itself finds the type of the substrate, and that decides
    // between donors and acceptors. Otherwise the carrier from the settings does.
    const TCarrier carrier = mos ? active.analysis->mos->substrate : used.carrier;
    panel.DensityName->setText((mos ? QStringLiteral("基板の") : QString()) +
                               (carrier == TCarrier::N ? QStringLiteral("ドナー密度 N_D:")
                                                       : QStringLiteral("アクセプタ密度 N_A:")));
    // In the electrochemical convention the intercept is V_fb shifted by kT/q, named as such;
    // V_fb itself is the corrected row below.
    panel.InterceptName->setText(
        used.convention == TConvention::Device
            ? (used.device == TDeviceKind::Lgad ? QStringLiteral("利得層の直線の切片 V_int:")
                                                : QStringLiteral("拡散電位 V_d:"))
        : carrier == TCarrier::N ? QStringLiteral("切片 V₀（= V_fb + kT/q）:")
                                 : QStringLiteral("切片 V₀（= V_fb − kT/q）:"));
    // Set before the return for a failed sweep, and by the device in the settings, not by the
    // result, so the MOS rows and inputs stay in view when the analysis fails and the user can
    // correct the conditions.
    panel.ShowMosConditions(used.device == TDeviceKind::Mos);
    panel.ShowMosResults(used.device == TDeviceKind::Mos);
    // What follows dereferences the analysis and the resolved settings. Show still goes on to the
    // profile and the series after this return.
    if (!active.analysis) {
        panel.ShowNoResult(Worded(active.failure));
        return;
    }
    const TSweepAnalysis& analysis = *active.analysis;
    const TMottSchottkyFit& fit = analysis.fit;
    {
        // setText emits textChanged. With the signals blocked, writing the range that was used
        // does not reach the listeners of these edits as if the user had typed it. The braces let
        // the signals through again right after.
        const QSignalBlocker quietFrom(panel.FromEdit);
        const QSignalBlocker quietTo(panel.ToEdit);
        panel.FromEdit->setText(Text(analysis.fileRange.from));
        panel.ToEdit->setText(Text(analysis.fileRange.to));
    }
    // The lab's units show a single number. Otherwise the density is given both ways, 1e22 m⁻³ =
    // 1e16 cm⁻³, with the error multiplied by the same 1e-6.
    panel.DensityLabel->setText(
        units_->lab ? Shown(fit.density, fit.densityError, units_->density)
                    : QStringLiteral("%1 m⁻³ = %2 cm⁻³")
                          .arg(WithError(fit.density, fit.densityError),
                               WithError(fit.density * kCubicCentimetresPerCubicMetre,
                                         fit.densityError * kCubicCentimetresPerCubicMetre)));
    panel.InterceptLabel->setText(WithError(fit.voltageIntercept, fit.voltageInterceptError) +
                                  " V");
    panel.RSquaredLabel->setText(QStringLiteral("%1（%2 点、%3）")
                                     .arg(Q(FormatSignificant(fit.rSquared, 6)))
                                     .arg(fit.points)
                                     .arg(RangeSource(analysis, state.settings.range.has_value())));
    // Each constant's source is the run's; one the user gave, the panel knows more of.
    const TResolvedSettings& resolved = *active.resolved;
    QString constants =
        QStringLiteral("ε_s = %1（%2）、S = %3（%4）")
            .arg(Text(used.permittivity),
                 SourceName(resolved.permittivitySource, sources.permittivity, {}, used),
                 Text(used.area * units_->area.scale) + " " + units_->area.name,
                 SourceName(resolved.areaSource, sources.area, resolved.areaDetail, used));
    // The density of states at 300 K is optional and is mentioned when it is set, as N_C or N_V
    // after the carrier in the settings.
    if (used.statesAt300) {
        constants +=
            QStringLiteral("、%1(300 K) = %2（%3）")
                .arg(used.carrier == TCarrier::N ? QStringLiteral("N_C") : QStringLiteral("N_V"),
                     Text(*used.statesAt300 * units_->density.scale) + " " + units_->density.name,
                     SourceName(resolved.statesSource, sources.states, {}, used));
    }
    panel.ConstantsLabel->setText(constants);
    ShowDeviceQuantities(state, analysis, used);
    if (analysis.mos) {
        ShowMosQuantities(analysis, used);
    }
    // The label is written even when the list is empty, so the warnings of the sweep shown before
    // are cleared. The profile's own warning belongs to the state, not to the sweep, and comes
    // last.
    QStringList warnings;
    for (const TWarning& warning : analysis.warnings) {
        warnings << QStringLiteral("⚠ ") + Worded(warning);
    }
    if (state.profileWarning) {
        warnings << QStringLiteral("⚠ ") + Worded(*state.profileWarning);
    }
    panel.WarningsLabel->setText(warnings.join('\n'));
    // The main window draws a junction's theory: a MOS capacitor's N and intercept are none.
    panel.ApplyButton->setEnabled(!analysis.mos);
}

// Each row is written on every path, either with a number or with the reason it is missing, so no
// value of an earlier sweep is left standing.
void TPanelResults::ShowDeviceQuantities(const TAnalysisState& state,
                                         const TSweepAnalysis& analysis,
                                         const TAnalysisSettings& used) {
    TAnalysisPanel& panel = panel_;
    const TSweepRun& active = state.Active();
    const TMeasurement* m = active.measurement.get();
    const bool device = used.convention == TConvention::Device;
    panel.DeviceLabel->setText(DeviceText(state, used, m));
    panel.CorrectedName->setText(device ? QStringLiteral("内蔵電位 V_bi:")
                                        : QStringLiteral("フラットバンド電位 V_fb:"));
    // The correction by kT/q needs a temperature, so an analysis without device quantities says
    // that instead. At 300 K kT/q is about 0.0259 V: V_d = 0.650 V gives V_bi of about 0.676 V.
    // The text in brackets names the formula that applies, its sign following the convention and
    // the carrier.
    if (const auto& d = analysis.device) {
        panel.CorrectedLabel->setText(
            QStringLiteral("%1 V（%2、T = %3 K、kT/q = %4 V）")
                .arg(WithError(d->correctedVoltage, d->correctedVoltageError),
                     device                        ? QStringLiteral("V_d + kT/q")
                     : used.carrier == TCarrier::N ? QStringLiteral("切片 − kT/q")
                                                   : QStringLiteral("切片 + kT/q"),
                     Q(FormatSignificant(d->temperature, 6)),
                     Q(FormatSignificant(d->thermalVoltage, 5))));
    } else {
        panel.CorrectedLabel->setText(QStringLiteral("—（温度がわかると求めます）"));
    }
    // The tests run from the general to the particular: first whether this device reports a
    // barrier at all, then whether one was found. In the last branch, having device quantities
    // means that the temperature was known, so N_C or N_V is what is missing; without them it is
    // the temperature.
    if (!ReportsBarrierHeight(used)) {
        panel.BarrierLabel->setText(QStringLiteral("—（ショットキー接合でのみ求めます）"));
    } else if (analysis.device && analysis.device->barrierHeight) {
        const TDeviceQuantities& d = *analysis.device;
        panel.BarrierLabel->setText(
            QStringLiteral("%1 V").arg(WithError(*d.barrierHeight, *d.barrierHeightError)));
    } else {
        panel.BarrierLabel->setText(analysis.device
                                        ? QStringLiteral("—（N_C / N_V を入れると求めます）")
                                        : QStringLiteral("—（温度がわかると求めます）"));
    }
    // Being another device is kept apart from an LGAD whose gain layer was not found, which shows
    // the failure. The voltage V_gl can also be there without a peak density: a peakFailure that
    // is not empty then takes the place of the density and depth.
    if (used.device != TDeviceKind::Lgad) {
        panel.GainLayerLabel->setText(QStringLiteral("—（LGAD でのみ求めます）"));
    } else if (const auto& g = analysis.gainLayer) {
        panel.GainLayerLabel->setText(
            QStringLiteral("V_gl = %1 V（利得層の直線 %2 の範囲）、%3")
                .arg(WithError(g->fileVoltage, g->voltageError),
                     RangeText(FileRange(*m, g->gain.range)),
                     g->peakFailure.empty()
                         ? QStringLiteral("ピーク密度 %1、深さ %2")
                               .arg(Shown(g->peakDensity, g->peakDensityError, units_->density),
                                    Shown(g->depth, g->depthError, units_->length))
                         : QStringLiteral("ピーク密度なし: ") + Q(g->peakFailure)));
    } else {
        panel.GainLayerLabel->setText(QStringLiteral("なし: ") + Q(analysis.gainLayerFailure));
    }
    if (!SeeksFullDepletion(used)) {
        panel.DepletionLabel->setText(QStringLiteral("—"));
    } else if (const auto& d = analysis.depletion) {
        QString text =
            QStringLiteral("V_fd = %1 V、C_平坦 = %2、厚さ d = %3\n立ち上がり %4、平坦部 %5")
                .arg(WithError(d->fileVoltage, d->voltageError),
                     Shown(d->plateauCapacitance, d->plateauCapacitanceError, units_->capacitance),
                     Shown(d->thickness, d->thicknessError, units_->length),
                     RangeText(d->fileRising), RangeText(d->filePlateau));
        // The spread is how far V_fd moves with the choice of ranges. It is added when the
        // analysis has one.
        if (d->spread) {
            text += QStringLiteral("（範囲の選び方で %1）").arg(RangeText(*d->spread));
        }
        panel.DepletionLabel->setText(text);
        // The ranges found show where the user may type others.
        panel.RiseFromEdit->setPlaceholderText(Text(d->fileRising.from));
        panel.RiseToEdit->setPlaceholderText(Text(d->fileRising.to));
        panel.PlateauFromEdit->setPlaceholderText(Text(d->filePlateau.from));
        panel.PlateauToEdit->setPlaceholderText(Text(d->filePlateau.to));
    } else {
        panel.DepletionLabel->setText(QStringLiteral("なし: ") + Q(analysis.depletionFailure));
    }
    // Both branches write the placeholder, so that the temperature of one file is not still
    // suggested after another without one has been opened.
    if (m != nullptr && m->conditions.temperature) {
        panel.TemperatureEdit->setPlaceholderText(
            QStringLiteral("ファイル: %1 K")
                .arg(Q(FormatSignificant(*m->conditions.temperature, 6))));
    } else {
        panel.TemperatureEdit->setPlaceholderText(QStringLiteral("ファイルに記載なし"));
    }
}

// Called only when analysis.mos is set, as the first line dereferences it. The optional results
// add their part of the text when they are present, and V_FB and V_T give their failure when they
// are not.
void TPanelResults::ShowMosQuantities(const TSweepAnalysis& analysis,
                                      const TAnalysisSettings& used) {
    const TMosAnalysis& mos = *analysis.mos;
    // Turns a voltage of the analysis into one of the file, for V_FB, V_T and the voltages at
    // which the traps were found. The standard errors are shown without passing through it.
    const auto volts = [&](double v) { return analysis.FileVoltage(v); };
    QString oxide =
        QStringLiteral("C_ox = %1、t_ox = %2（ε_ox %3）")
            .arg(Shown(mos.oxideCapacitance, mos.oxideCapacitanceError, units_->capacitance),
                 Shown(mos.oxideThickness, mos.oxideThicknessError, units_->thinLength),
                 Text(used.oxidePermittivity.value_or(kDefaultOxidePermittivity)));
    if (mos.seriesResistance) {
        oxide += QStringLiteral("、R_s = %1 Ω").arg(Q(FormatValue(*mos.seriesResistance, 4)));
    }
    for (const std::string& note : analysis.notes) {
        oxide += QStringLiteral("\n") + Q(note);
    }
    panel_.MosOxideLabel->setText(oxide);
    QStringList flat;
    flat << QStringLiteral("C_FB = %1（L_D = %2）")
                .arg(Shown(mos.flatBandCapacitance, units_->capacitance, 5),
                     Shown(mos.debyeLength, units_->thinLength));
    flat << (mos.flatBandVoltage
                 ? QStringLiteral("V_FB = %1 V")
                       .arg(WithError(volts(*mos.flatBandVoltage), mos.flatBandVoltageError))
                 : QStringLiteral("V_FB なし: ") + Q(mos.flatBandFailure));
    flat << (mos.thresholdVoltage
                 ? QStringLiteral("V_T = %1 V")
                       .arg(WithError(volts(*mos.thresholdVoltage), mos.thresholdVoltageError))
                 : QStringLiteral("V_T なし: ") + Q(mos.thresholdFailure));
    if (mos.dopingFromMinimum) {
        flat << QStringLiteral("C_min からの N = %1")
                    .arg(Shown(*mos.dopingFromMinimum, units_->density));
    }
    if (mos.workFunctionDifference) {
        flat << QStringLiteral("φ_ms = %1 V").arg(Q(FormatValue(*mos.workFunctionDifference, 4)));
    }
    if (mos.effectiveOxideCharge) {
        // Always per cm², whatever units_ says: 1e15 m⁻² is shown as 1e11 cm⁻². The error takes
        // the same factor.
        flat << QStringLiteral("N_eff = %1 cm⁻²")
                    .arg(WithError(
                        *mos.effectiveOxideCharge * kSquareCentimetresPerSquareMetre,
                        mos.effectiveOxideChargeError * kSquareCentimetresPerSquareMetre));
    }
    panel_.MosFlatBandLabel->setText(flat.join(QStringLiteral("、")));
    QStringList traps;
    // Three independent findings, each on its own line. An empty trapsFailure together with no
    // traps adds nothing, and if none of the three adds a line the label says that C and G are
    // needed.
    if (mos.traps) {
        traps << QStringLiteral("D_it = %1 cm⁻² eV⁻¹（コンダクタンス法、ピーク %2 V）")
                     .arg(Q(FormatValue(mos.traps->density * kSquareCentimetresPerSquareMetre, 4)),
                          Q(FormatValue(volts(mos.traps->voltage), 4)));
    } else if (!mos.trapsFailure.empty()) {
        traps << QStringLiteral("コンダクタンス法: ") + Q(mos.trapsFailure);
    }
    if (mos.highLow) {
        traps << QStringLiteral("高低周波法 %1 cm⁻² eV⁻¹（%2 V）")
                     .arg(
                         Q(FormatValue(mos.highLow->density * kSquareCentimetresPerSquareMetre, 4)),
                         Q(FormatValue(volts(mos.highLow->voltage), 4)));
    }
    if (mos.hysteresis) {
        traps << QStringLiteral("ヒステリシス ΔV_FB = %1 V")
                     .arg(WithError(*mos.hysteresis, mos.hysteresisError));
    }
    panel_.MosTrapsLabel->setText(traps.isEmpty() ? QStringLiteral("—（C と G があると求めます）")
                                                  : traps.join(QStringLiteral("\n")));
}

void TPanelResults::ShowProfile(const TAnalysisState& state) {
    TFastLineSeries& profile = *panel_.ProfileChart->Series(0);
    // Cleared before the early return, so a state without a profile leaves an empty chart and no
    // line about points left out.
    profile.Clear();
    panel_.ProfileLeftOutLabel->clear();
    if (!state.profile) {
        return;
    }
    // In ascending depth, the order the chart keeps.
    std::vector<TProfilePoint> points = state.profile->points;
    // Sorts a copy, since the state is const. Whole points are sorted before they are split into
    // two vectors, so each doping value stays with its depth.
    std::sort(points.begin(), points.end(),
              [](const TProfilePoint& a, const TProfilePoint& b) { return a.depth < b.depth; });
    std::vector<double> depth;
    std::vector<double> doping;
    for (const TProfilePoint& point : points) {
        depth.push_back(point.depth * units_->length.scale);
        doping.push_back(point.doping * units_->density.scale);
    }
    profile.SetPoints(depth, doping);
    panel_.ProfileChart->Plot().xAxis->setLabel("W (" + units_->length.name + ")");
    panel_.ProfileChart->Plot().yAxis->setLabel("N (" + units_->density.name + ")");
    panel_.ProfileLeftOutLabel->setText(Q(LeftOutLine(*state.profile)));
}

void TPanelResults::ShowSeries(const TAnalysisState& state) {
    TAnalysisPanel& panel = panel_;
    panel.ShowSeries(state.IsSeries());
    QTableWidget& table = *panel.SeriesTable;
    // Filling the table and setting its current cell emit signals that look like the user moving
    // to another row. They are held back until the function ends, so listeners do not take a
    // redraw for a choice of sweep.
    const QSignalBlocker quiet(&table);
    // The run's results table, its few columns for a series (one rule, the command line's), in
    // the units shown.
    const TResultTable results = StateResults(state);
    std::vector<std::size_t> shown;
    for (std::size_t k = 0; k < results.columns.size(); ++k) {
        const TQuantity quantity = results.columns[k].quantity;
        // These four are kept out because they are added by hand behind the others, with From and
        // To joined into one range column.
        if (results.columns[k].inSeries && quantity != TQuantity::RSquared &&
            quantity != TQuantity::From && quantity != TQuantity::To &&
            quantity != TQuantity::Points) {
            shown.push_back(k);
        }
    }
    QStringList headers = {QuantityAxisLabel(state.quantity)};
    for (const std::size_t k : shown) {
        headers << ShownHeading(results.columns[k], *units_);
    }
    headers << "R²" << QStringLiteral("範囲 (V)") << QStringLiteral("点") << QStringLiteral("警告");
    // The warnings stand last. With three quantities shown there are 1 + 3 + 4 = 8 columns and
    // this is 7. The cells below have to be filled in the same order as the headers.
    const int warningColumn = static_cast<int>(headers.size()) - 1;
    table.setColumnCount(static_cast<int>(headers.size()));
    table.setHorizontalHeaderLabels(headers);
    table.setRowCount(static_cast<int>(state.sweeps.size()));
    for (std::size_t k = 0; k < results.rows.size(); ++k) {
        const TResultTable::Row& row = results.rows[k];
        const TSweepRun& sweep = state.sweeps[row.run];
        QStringList cells = {SweepValueLabel(state, sweep)};
        // A sweep that failed has no values.
        if (!row.values.empty()) {
            for (const std::size_t c : shown) {
                cells << ShownCell(results.columns[c], row.values[c], *units_);
            }
            const auto value = [&](TQuantity quantity) {
                const TResultValue* found = FindValue(results.columns, row.values, quantity);
                // A quantity that is missing or has no value counts as 0, so the fixed columns
                // still get a cell each and the row keeps its length.
                return found != nullptr && found->value ? *found->value : 0.0;
            };
            cells << Q(FormatSignificant(value(TQuantity::RSquared), 5))
                  << Text(value(TQuantity::From)) + QStringLiteral(" 〜 ") +
                         Text(value(TQuantity::To))
                  << QString::number(static_cast<qulonglong>(value(TQuantity::Points)))
                  << (row.warnings.empty() ? QString() : QString::number(row.warnings.size()));
        } else {
            // Fills up to the warnings column and puts the failure there. With eight columns, the
            // label and six dashes make seven cells and the failure is the eighth.
            while (cells.size() < warningColumn) {
                cells << QStringLiteral("—");
            }
            cells << Worded(row.failure);
        }
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // The cell holds just the number of warnings, and their full wording goes into the
            // tooltip.
            if (column == warningColumn && !row.warnings.empty()) {
                QStringList all;
                for (const TWarning& warning : row.warnings) {
                    all << Worded(warning);
                }
                item->setToolTip(all.join('\n'));
            }
            // The table takes ownership of the item and deletes the one that stood in the cell
            // before.
            table.setItem(static_cast<int>(k), column, item);
        }
    }
    table.resizeColumnsToContents();
    // The sweep's index is used as the row, which relies on the results keeping one row per sweep
    // in the order of state.sweeps.
    table.setCurrentCell(static_cast<int>(state.active), 0);
    // A column for the substrate marks the results of MOS capacitors. The second plot's axis is
    // then named after the flat band, matching the points that ShowSeriesPlots draws there in
    // place of the intercept.
    const bool mos = std::ranges::any_of(
        results.columns, [](const TResultColumn& c) { return c.quantity == TQuantity::Substrate; });
    for (const TResultColumn& column : results.columns) {
        if (column.quantity == TQuantity::Density) {
            panel.DensityPlot->Plot().yAxis->setLabel(ShownHeading(column, *units_));
        }
        if (column.quantity == (mos ? TQuantity::FlatBandVoltage : TQuantity::Intercept)) {
            panel.InterceptPlot->Plot().yAxis->setLabel(ShownHeading(column, *units_));
        }
    }
    ShowSeriesPlots(state);
}

// N and V₀ against the sweep value, in ascending value, with their standard errors.
void TPanelResults::ShowSeriesPlots(const TAnalysisState& state) {
    std::vector<double> values;
    std::vector<const TSweepAnalysis*> analyses;
    for (std::size_t k = 0; k < state.sweeps.size(); ++k) {
        const TSweepRun& sweep = state.sweeps[k];
        if (sweep.analysis) {
            // Sweeps without a known value are placed by their position, counted from 1. Failed
            // ones still use up their number: if the second of three fails, the points stand at 1
            // and 3.
            values.push_back(state.quantity && sweep.source.value ? *sweep.source.value
                                                                  : static_cast<double>(k + 1));
            analyses.push_back(&*sweep.analysis);
        }
    }
    // Sorts indices and not the values themselves, so that values and analyses stay paired. Values
    // of 320, 280 and 300 give the order 1, 2, 0. The sort is stable, so sweeps with equal values
    // keep their order.
    std::vector<std::size_t> order(values.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
    // Each set of points has its own x, because a MOS sweep can have a density but no flat band or
    // traps. Sharing one x would leave the vectors with different lengths and shift points to the
    // wrong sweep.
    std::vector<double> x, interceptX;
    std::vector<double> densities, densityErrors, intercepts, interceptErrors;
    std::vector<double> trapX, traps, highLowX, highLows;
    for (const std::size_t k : order) {
        const TSweepAnalysis& analysis = *analyses[k];
        x.push_back(values[k]);
        densities.push_back(analysis.fit.density * units_->density.scale);
        densityErrors.push_back(analysis.fit.densityError * units_->density.scale);
        if (!analysis.mos) {
            interceptX.push_back(values[k]);
            intercepts.push_back(analysis.fit.voltageIntercept);
            interceptErrors.push_back(analysis.fit.voltageInterceptError);
            // The rest of the loop reads the MOS results, which this sweep does not have.
            continue;
        }
        // A MOS capacitor's flat band in place of the intercept, and its traps.
        const TMosAnalysis& mos = *analysis.mos;
        if (mos.flatBandVoltage) {
            interceptX.push_back(values[k]);
            intercepts.push_back(analysis.FileVoltage(*mos.flatBandVoltage));
            interceptErrors.push_back(mos.flatBandVoltageError);
        }
        if (mos.traps) {
            trapX.push_back(values[k]);
            traps.push_back(mos.traps->density * kSquareCentimetresPerSquareMetre);
        }
        if (mos.highLow) {
            highLowX.push_back(values[k]);
            highLows.push_back(mos.highLow->density * kSquareCentimetresPerSquareMetre);
        }
    }
    conductanceTraps_->SetPoints(trapX, traps);
    highLowTraps_->SetPoints(highLowX, highLows);
    // Comparing an optional with a value is false when it is empty, so sweeps placed by their
    // running number get a linear axis.
    const bool frequency = state.quantity == TSweepQuantity::Frequency;
    for (TChart* plot : {panel_.DensityPlot, panel_.InterceptPlot, panel_.TrapPlot}) {
        // Frequencies span decades; temperatures and cycles read best as plain numbers.
        plot->SetLogarithmicX(frequency);
        if (!frequency) {
            plot->SetAxisPattern(*plot->Plot().xAxis, "#,##0.###");
        }
        plot->Plot().xAxis->setLabel(QuantityAxisLabel(state.quantity));
    }
    densityPoints_->SetPoints(x, densities);
    // The errors were collected in the same pass as the points, so the n-th error belongs to the
    // n-th point. They carry the same scale as the densities.
    densityPoints_->SetErrorBars(densityErrors);
    interceptPoints_->SetPoints(interceptX, intercepts);
    interceptPoints_->SetErrorBars(interceptErrors);
}

}  // namespace scv
