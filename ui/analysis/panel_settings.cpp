// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/analysis/panel_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>

#include "model/exceptions.h"
#include "model/format_number.h"
#include "model/measurement/junction/materials.h"
#include "model/measurement/mos/gate_stack.h"
#include "model/measurement/reading/physical_units.h"
#include "model/numeric_settings.h"
#include "model/parse_number.h"
#include "model/quoted_text.h"
#include "ui/Unit1.h"
#include "ui/analysis/analysis_panel.h"
#include "ui/analysis/control_wording.h"
#include "ui/guard.h"

namespace scv {
namespace {

// Carries the analysis conditions between the panel's controls and a TAnalysisSettings, and turns
// the user's edits into calls of the request callbacks. Read collects and checks the conditions,
// and Write puts a set of them back with the combos' signals held, so that showing settings starts
// no fit. An empty field means that the value is left to the file, the material or the analysis,
// and a placeholder shows what that value is where it is known. Beside the fields, source labels
// record where a constant came from, for the results to name. ResetForNewFile clears fields,
// placeholders and labels, so it has to come before FillConstants, which fills them from the new
// table.
constexpr int kCarrierNotStated = 2;  // the carrier combo's last item

QString Text(double value) {
    return QString::fromStdString(FormatNumber(value));
}

// A panel field read as a quantity; the message names the field.
double FieldValue(const QLineEdit& edit, const QString& name, TQuantityKind kind) {
    try {
        return ParseQuantity(edit.text().toStdString(), kind, DecimalMark);
    } catch (const Exception& error) {
        // The field's name goes in front of the parser's message, as in "温度 T の欄: …", because the
        // parser sees only the text and can't say which field was wrong.
        throw EConvertError(name.toStdString() + " の欄: " + error.Message());
    }
}

}  // namespace

// The panel is the QObject parent, so this object is deleted with it at the latest. Connect runs
// in the body because it takes its callbacks from requests_, which has to be filled first.
TPanelSettings::TPanelSettings(TAnalysisPanel& panel, TPanelRequests requests)
    : QObject(&panel), panel_(panel), requests_(std::move(requests)) {
    Connect();
}

// Wires the controls by two kinds of signal. Combos, checks and buttons act at once; text fields
// wait for editingFinished, so half-typed numbers aren't parsed. Setting a combo or check from
// code emits the same signal as a click, which is why code that does so holds the signals with
// QSignalBlocker.
void TPanelSettings::Connect() {
    TAnalysisPanel* panel = &panel_;
    const TPanelRequests& r = requests_;
    connect(panel->AutomaticButton, &QPushButton::clicked, this, GuardedSlot(r.fitAutomatically));
    connect(panel->RecalculateButton, &QPushButton::clicked, this, GuardedSlot(r.refit));
    connect(panel->ApplyButton, &QPushButton::clicked, this, GuardedSlot(r.applyToFields));
    connect(panel->LabUnitsCheck, &QCheckBox::toggled, this, GuardedSlot(r.reshow));
    // A field that was typed into refits once the user leaves it or presses Enter.
    const auto whenEdited = [this](QLineEdit* edit, std::function<void()> work) {
        connect(edit, &QLineEdit::editingFinished, this, GuardedSlot([edit, work] {
                    // editingFinished also comes when the user merely tabs through a field. The
                    // modified flag is set by typing and reset by setText, so values filled in by
                    // code don't cause a refit here.
                    if (edit->isModified()) {
                        // Cleared before the work, so that a further editingFinished without new
                        // typing, such as leaving the field after pressing Enter, doesn't repeat
                        // the fit, even if the work throws.
                        edit->setModified(false);
                        work();
                    }
                }));
    };
    // The two ends of the fit range ask for a fit over the typed range, where the other fields ask
    // for a plain refit.
    for (QLineEdit* edit : {panel->FromEdit, panel->ToEdit}) {
        whenEdited(edit, r.fitOverTypedRange);
    }
    for (QLineEdit* edit : {panel->PermittivityEdit, panel->AreaEdit}) {
        // textEdited comes with typing and not with setText, so a constant filled in by
        // FillConstants or Write keeps its own label. The label changes at the first keystroke,
        // before editingFinished starts the refit whose results name it.
        connect(edit, &QLineEdit::textEdited, this, [this, edit] {
            (edit == panel_.AreaEdit ? areaSource_ : permittivitySource_) = QStringLiteral("入力");
        });
        whenEdited(edit, r.refit);
    }
    for (QComboBox* combo : {panel->ConventionCombo, panel->CarrierCombo}) {
        connect(combo, &QComboBox::currentIndexChanged, this, GuardedSlot([this] {
                    FillStatesOfMaterial();  // N_C for n-type, N_V for p-type
                    requests_.refit();
                }));
    }
    // An electrochemical cell's voltages are the electrode's potential; a solid-state device's
    // are its bias: choosing the kind sets the convention.
    // A MOS capacitor's substrate is told by its curve unless the user says otherwise.
    connect(panel->DeviceCombo, &QComboBox::currentIndexChanged, this, GuardedSlot([this] {
                if (const auto kind = ChosenDevice()) {
                    // Without the blockers each setCurrentIndex would run the combo's own handler
                    // and refit with the choices half changed; the one refit at the end covers
                    // them together. With no kind chosen, both combos stay as the user left them.
                    const QSignalBlocker quiet(panel_.ConventionCombo);
                    panel_.ConventionCombo->setCurrentIndex(
                        *kind == TDeviceKind::Electrochemical ? 1 : 0);
                    const QSignalBlocker quietCarrier(panel_.CarrierCombo);
                    if (*kind == TDeviceKind::Mos) {
                        panel_.CarrierCombo->setCurrentIndex(kCarrierNotStated);
                    }
                }
                panel_.ShowMosConditions(ChosenDevice() == TDeviceKind::Mos);
                requests_.refit();
            }));
    connect(panel->OxideCombo, &QComboBox::currentIndexChanged, this, GuardedSlot([this] {
                // Picking an oxide overwrites whatever permittivity was typed. ReadGateStack takes
                // the number from this field and not from the combo, so the text has to be set
                // before the refit.
                panel_.OxidePermittivityEdit->setText(Text(ChosenOxide().permittivity));
                requests_.refit();
            }));
    connect(panel->GateCombo, &QComboBox::currentIndexChanged, this, GuardedSlot(r.refit));
    // Both placeholders depend on the material, so both are renewed. Values typed into the fields
    // stay and still take precedence over the material's.
    connect(panel->MaterialCombo, &QComboBox::currentIndexChanged, this, GuardedSlot([this] {
                ShowPermittivityPlaceholder();
                FillStatesOfMaterial();
                requests_.refit();
            }));
    connect(panel->StatesEdit, &QLineEdit::textEdited, this,
            [this] { statesSource_ = QStringLiteral("入力"); });
    // Ticked, the range shown applies to every sweep at once.
    connect(panel->EverySweepCheck, &QCheckBox::toggled, this, GuardedSlot([this] {
                // Unticking starts no fit; the ranges the sweeps already have are left as they
                // are.
                if (panel_.EverySweepCheck->isChecked()) {
                    requests_.fitOverTypedRange();
                }
            }));
    for (QLineEdit* edit :
         {panel->TemperatureEdit, panel->StatesEdit, panel->RiseFromEdit, panel->RiseToEdit,
          panel->PlateauFromEdit, panel->PlateauToEdit, panel->OxidePermittivityEdit,
          panel->WorkFunctionEdit, panel->SeriesResistanceEdit}) {
        whenEdited(edit, r.refit);
    }
    connect(panel->DepletionCheck, &QCheckBox::toggled, this, GuardedSlot(r.refit));
    connect(panel->DepletionAutomaticButton, &QPushButton::clicked, this, GuardedSlot([this] {
                // With all four fields empty, OptionalRange returns no range for either the rise
                // or the plateau. clear() triggers none of the handlers connected to these fields,
                // so the single refit below is the only one.
                for (QLineEdit* edit : {panel_.RiseFromEdit, panel_.RiseToEdit,
                                        panel_.PlateauFromEdit, panel_.PlateauToEdit}) {
                    edit->clear();
                }
                requests_.refit();
            }));
    connect(panel->ProfileWindowSpin, &QSpinBox::valueChanged, this, GuardedSlot(r.refit));
    connect(panel->FlipCheck, &QCheckBox::toggled, this,
            GuardedSlot([this] { requests_.flip(panel_.FlipCheck->isChecked()); }));
    connect(panel->SeriesTable, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previous, int) {
                // The row is -1 when the table has no current cell, which would become a huge
                // index in the cast. Moving along a row, say from column 0 to column 3 of row 2,
                // keeps the same sweep and activates nothing.
                if (row >= 0 && row != previous) {
                    Guarded([&] { requests_.activate(static_cast<std::size_t>(row)); });
                }
            });
}

// Fills ε_s and the area for a newly read table. For each constant the file comes before the main
// window's field, and for the area a column of the table comes before the header. When no source
// gives a value, the field's text and its label stay as they were.
void TPanelSettings::FillConstants(const TMeasurementTable& table, const TForm1& form) {
    // Text that can't be read as a number counts as no value, so an unfinished entry in the main
    // window doesn't stop the file from being shown.
    const auto mainField = [](const QLineEdit& edit) -> std::optional<double> {
        try {
            return ParseNumber(edit.text().toStdString());
        } catch (const Exception&) {
            return std::nullopt;
        }
    };
    if (panel_.CarryCheck->isChecked()) {
        // The user's conditions carry over; where the fields hold them, they say so.
        const QString carried = QStringLiteral("前のファイルから（次のファイルにも使う）");
        for (auto [edit, source] : {std::pair{panel_.PermittivityEdit, &permittivitySource_},
                                    std::pair{panel_.AreaEdit, &areaSource_}}) {
            // Only a filled field gets the label; an empty one carries no condition over.
            if (!edit->text().trimmed().isEmpty()) {
                *source = carried;
            }
        }
        // With both constants carried over, nothing from the file's header or the main window may
        // replace them.
        if (!panel_.PermittivityEdit->text().trimmed().isEmpty() &&
            !panel_.AreaEdit->text().trimmed().isEmpty()) {
            return;
        }
    }
    // A header's constants stay values: the field shows them as its placeholder and stays
    // empty, which means "the file's value", so that the analysis takes the very number the
    // file states, as the command line does.
    panel_.PermittivityEdit->setPlaceholderText({});
    panel_.AreaEdit->setPlaceholderText({});
    // Kept beyond this call, because the placeholder has to return to the file's value when the
    // user later deselects a material. It is assigned even when the header states none, which
    // drops the previous file's value.
    headerPermittivity_ = table.header.permittivity;
    ShowPermittivityPlaceholder();
    if (table.header.permittivity) {
        panel_.PermittivityEdit->clear();
        permittivitySource_ = QStringLiteral("ファイルのヘッダー");
    } else if (const auto permittivity = mainField(*form.Edit2)) {
        // The main window's value is written as real text, unlike a header's, so Read takes it
        // exactly as if it had been typed here.
        panel_.PermittivityEdit->setText(Text(*permittivity));
        permittivitySource_ = QStringLiteral("メイン画面の欄");
    }
    // FillStatesOfMaterial falls back on this when the carrier combo states no type.
    headerCarrier_ = table.header.carrier;
    areaOfColumns_.clear();
    // If several columns hold an area, the label of the last one is shown.
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        if (table.columns[c].quantity == TSweepQuantity::Area) {
            areaOfColumns_ = QString::fromStdString("列 " + Quoted(table.ColumnLabel(c)));
        }
    }
    if (!areaOfColumns_.isEmpty()) {
        // Each sweep's own area, from its rows: the field stays empty unless the user types one.
        panel_.AreaEdit->clear();
        panel_.AreaEdit->setPlaceholderText(areaOfColumns_ + QStringLiteral(" から掃引ごと"));
        areaSource_ = areaOfColumns_;
    } else if (table.header.area) {
        panel_.AreaEdit->clear();
        panel_.AreaEdit->setPlaceholderText(
            QStringLiteral("ファイル: %1 m²").arg(Text(*table.header.area)));
        areaSource_ = QStringLiteral("ファイルのヘッダー");
    } else if (const auto area = mainField(*form.Edit4)) {
        panel_.AreaEdit->setText(Text(*area));
        areaSource_ = QStringLiteral("メイン画面の欄");
    }
}

// Reads the combos alone. No text is parsed, so a mistyped number in a field can't make this part
// fail.
TAnalysisSettings TPanelSettings::ReadConventions() const {
    TAnalysisSettings settings;
    settings.convention = panel_.ConventionCombo->currentIndex() == 0
                              ? TConvention::Device
                              : TConvention::Electrochemical;
    // With the "not stated" item (index 2) the carrier is N and carrierStated is false, so N is
    // then only a filler and carrierStated has to be looked at first.
    settings.carrier = panel_.CarrierCombo->currentIndex() == 1 ? TCarrier::P : TCarrier::N;
    settings.carrierStated = panel_.CarrierCombo->currentIndex() != kCarrierNotStated;
    // The electrochemical convention names the device, as on the command line; a kind not
    // chosen is left to the file's header.
    settings.device = ChosenDevice();
    if (!settings.device && settings.convention == TConvention::Electrochemical) {
        settings.device = TDeviceKind::Electrochemical;
    }
    // Set after the fallback above, so that a device implied by the electrochemical convention
    // counts as stated too.
    settings.deviceStated = settings.device.has_value();
    return settings;
}

// Item 0 stands for "no kind chosen", so the kinds are shifted by one: index 1 is kDeviceKinds[0],
// and an index equal to the size is the last kind. An index of -1, from an empty combo, also gives
// none.
std::optional<TDeviceKind> TPanelSettings::ChosenDevice() const {
    const int index = panel_.DeviceCombo->currentIndex();
    if (index <= 0 || static_cast<std::size_t>(index) > kDeviceKinds.size()) {
        return std::nullopt;
    }
    return kDeviceKinds[static_cast<std::size_t>(index - 1)];
}

// Builds the settings from every condition on the panel, or throws at the first field that is
// wrong with a message naming it. Nothing on the panel is changed, so the user finds the entry as
// typed.
TAnalysisSettings TPanelSettings::Read() const {
    TAnalysisSettings settings = ReadConventions();
    // Setting the lowest bit makes the window odd: 8 becomes 9, while 7 stays 7.
    settings.profileWindow = static_cast<std::size_t>(panel_.ProfileWindowSpin->value() | 1);
    // An empty field is the file's value (its header's, an area column's, the material's).
    const auto typed = [](const QLineEdit& edit) { return !edit.text().trimmed().isEmpty(); };
    if (typed(*panel_.PermittivityEdit)) {
        settings.permittivity = FieldValue(*panel_.PermittivityEdit,
                                           FieldName(TSetting::Permittivity), TQuantityKind::Plain);
        // Write shows a permittivity of zero as an empty field, which means "the file's value". A
        // typed zero is therefore refused here instead of being taken for that; the same goes for
        // the area below.
        if (settings.permittivity == 0) {
            throw Exception(FieldName(TSetting::Permittivity).toStdString() +
                            " の欄: 比誘電率は正の数でなければなりません");
        }
    }
    if (typed(*panel_.AreaEdit)) {
        settings.area =
            FieldValue(*panel_.AreaEdit, FieldName(TSetting::Area), TQuantityKind::Area);
        if (settings.area == 0) {
            throw Exception(FieldName(TSetting::Area).toStdString() +
                            " の欄: 電極面積は正の数でなければなりません");
        }
    }
    if (!panel_.TemperatureEdit->text().trimmed().isEmpty()) {
        settings.temperature = FieldValue(*panel_.TemperatureEdit, QStringLiteral("温度 T"),
                                          TQuantityKind::Temperature);
    }
    if (!panel_.StatesEdit->text().trimmed().isEmpty()) {
        settings.statesAt300 =
            FieldValue(*panel_.StatesEdit, QStringLiteral("N_C / N_V"), TQuantityKind::Density);
    }
    settings.fullDepletion = panel_.DepletionCheck->isChecked();
    settings.depletionRanges.rising =
        OptionalRange(*panel_.RiseFromEdit, *panel_.RiseToEdit, QStringLiteral("立ち上がりの範囲"));
    settings.depletionRanges.plateau = OptionalRange(*panel_.PlateauFromEdit, *panel_.PlateauToEdit,
                                                     QStringLiteral("平坦部の範囲"));
    // Has to come before the check, which looks at the settings as a whole.
    ReadGateStack(settings);
    if (!panel_.SeriesResistanceEdit->text().trimmed().isEmpty()) {
        settings.seriesResistance =
            FieldValue(*panel_.SeriesResistanceEdit, QStringLiteral("直列抵抗 R_s"),
                       TQuantityKind::Resistance);
    }
    // The analysis's one check, as the command line applies it; each problem names its field.
    const std::vector<TSettingProblem> problems = SettingProblems(settings);
    // Only the first problem is reported; the next one shows up once that is corrected.
    if (!problems.empty()) {
        throw Exception(FieldName(problems.front().setting).toStdString() +
                        " の欄: " + Worded(problems.front().why).toStdString());
    }
    return settings;
}

// The material, and a MOS capacitor's oxide and gate; an empty oxide field leaves the analysis
// its default.
void TPanelSettings::ReadGateStack(TAnalysisSettings& settings) const {
    settings.material = ChosenMaterial();
    // Without a material the band gap keeps the default of TAnalysisSettings.
    if (settings.material != nullptr) {
        settings.bandGap = settings.material->bandGap;  // bounds a plausible V_d
    }
    if (!panel_.OxidePermittivityEdit->text().trimmed().isEmpty()) {
        settings.oxidePermittivity = FieldValue(
            *panel_.OxidePermittivityEdit, QStringLiteral("酸化膜の ε_ox"), TQuantityKind::Plain);
        const TOxide& oxide = ChosenOxide();
        // The name is kept only while the field still holds the chosen oxide's own number. If the
        // oxide has 3.9 and the user types 4.2, the name becomes empty. The comparison is exact,
        // so a picked oxide keeps its name only if Text writes a number that reads back unchanged.
        settings.oxideName = *settings.oxidePermittivity == oxide.permittivity
                                 ? std::string(oxide.name)
                                 : std::string();
    }
    const int gate = panel_.GateCombo->currentIndex();
    const bool typed = !panel_.WorkFunctionEdit->text().trimmed().isEmpty();
    // Item 0 means that no gate is chosen, and item 1 is Gates()[0].
    if (gate > 0 && static_cast<std::size_t>(gate) <= Gates().size()) {
        settings.gate = &Gates()[static_cast<std::size_t>(gate - 1)];
    }
    // A gate and a typed difference may both be set; this function passes both on without choosing
    // between them.
    if (typed) {
        settings.workFunctionDifference = FieldValue(
            *panel_.WorkFunctionEdit, QStringLiteral("仕事関数差 φ_ms"), TQuantityKind::Voltage);
    }
}

// Unlike the material and gate combos, this one has no "none" item, so index 0 is the first oxide.
// The index is clamped at both ends (-1 gives the first, one too large gives the last), so a
// reference can always be returned. Oxides() must not be empty, since size() - 1 would wrap
// around.
const TOxide& TPanelSettings::ChosenOxide() const {
    const auto index = static_cast<std::size_t>(std::max(0, panel_.OxideCombo->currentIndex()));
    return Oxides()[std::min(index, Oxides().size() - 1)];
}

// Both ends are required here: each field is parsed even when empty, where OptionalRange would
// accept an empty pair. Ends typed in the wrong order are exchanged, so 0.5 and -0.2 give the
// range from -0.2 to 0.5.
TFitRange TPanelSettings::TypedRange() const {
    TFitRange range{
        FieldValue(*panel_.FromEdit, QStringLiteral("当てはめ範囲の下限"), TQuantityKind::Voltage),
        FieldValue(*panel_.ToEdit, QStringLiteral("当てはめ範囲の上限"), TQuantityKind::Voltage)};
    if (range.from > range.to) {
        std::swap(range.from, range.to);
    }
    return range;
}

bool TPanelSettings::EverySweep() const {
    return panel_.EverySweepCheck->isChecked();
}

// When no label has been recorded, the constant is reported as typed input.
QString TPanelSettings::PermittivitySource() const {
    return permittivitySource_.isEmpty() ? QStringLiteral("入力") : permittivitySource_;
}

QString TPanelSettings::AreaSource() const {
    return areaSource_.isEmpty() ? QStringLiteral("入力") : areaSource_;
}

// A range of two fields, both typed, or none when both are empty.
std::optional<TFitRange> TPanelSettings::OptionalRange(const QLineEdit& from, const QLineEdit& to,
                                                       const QString& name) const {
    // Only an empty pair means "no range". With one end missing both fields are still parsed, so
    // the empty one goes through FieldValue under its own name.
    if (from.text().trimmed().isEmpty() && to.text().trimmed().isEmpty()) {
        return std::nullopt;
    }
    // Braces evaluate their elements from left to right, so if both ends are wrong the message
    // names the lower one.
    TFitRange range{FieldValue(from, name + QStringLiteral("の下限"), TQuantityKind::Voltage),
                    FieldValue(to, name + QStringLiteral("の上限"), TQuantityKind::Voltage)};
    if (range.from > range.to) {
        std::swap(range.from, range.to);
    }
    return range;
}

// Item 0 means no material, so item 1 is Materials()[0]. The result points at the table's own
// entry, and Write relies on that when it finds the combo item again by address.
const TMaterial* TPanelSettings::ChosenMaterial() const {
    const int index = panel_.MaterialCombo->currentIndex();
    if (index <= 0 || static_cast<std::size_t>(index) > Materials().size()) {
        return nullptr;
    }
    return &Materials()[static_cast<std::size_t>(index - 1)];
}

// The value an empty ε_s field stands for: the material's, else the file's (ResolveSettings).
void TPanelSettings::ShowPermittivityPlaceholder() {
    if (const TMaterial* material = ChosenMaterial()) {
        // The two-argument arg() replaces %1 and %2 in one pass, so a percent sign in a material's
        // name can't be mistaken for a placeholder.
        panel_.PermittivityEdit->setPlaceholderText(
            QStringLiteral("材料 %1: %2")
                .arg(QString::fromStdString(std::string(material->name)),
                     Text(material->permittivity)));
    } else if (headerPermittivity_) {
        panel_.PermittivityEdit->setPlaceholderText(
            QStringLiteral("ファイル: %1").arg(Text(*headerPermittivity_)));
    } else {
        panel_.PermittivityEdit->setPlaceholderText({});
    }
}

// Changes only the placeholder of the states field, so a typed value stays. It depends on both the
// material and the carrier type, and so has to run again when either changes.
void TPanelSettings::FillStatesOfMaterial() {
    const TMaterial* material = ChosenMaterial();
    if (material == nullptr) {
        panel_.StatesEdit->setPlaceholderText({});
        return;
    }
    // The carrier type chosen, else the one the file's header says, else n-type.
    const int chosen = panel_.CarrierCombo->currentIndex();
    const TCarrier carrier = chosen == 0   ? TCarrier::N
                             : chosen == 1 ? TCarrier::P
                                           : headerCarrier_.value_or(TCarrier::N);
    // A material may lack the number for this carrier; the placeholder is then empty.
    const std::optional<double> states =
        carrier == TCarrier::N ? material->conductionStates : material->valenceStates;
    // The material's, unless one is typed: the analysis takes it for the carrier type it resolves.
    panel_.StatesEdit->setPlaceholderText(
        states ? QStringLiteral("材料 %1: %2 m⁻³")
                     .arg(QString::fromStdString(std::string(material->name)), Text(*states))
               : QString());
}

// Write doesn't touch the source labels, so settings that come from elsewhere need this call for
// the results to name their origin.
void TPanelSettings::NameSources(const QString& source) {
    permittivitySource_ = source;
    areaSource_ = source;
    statesSource_ = source;
}

QString TPanelSettings::StatesSource() const {
    return statesSource_.isEmpty() ? QStringLiteral("入力") : statesSource_;
}

// The counterpart of Read: whatever isn't set becomes an empty field or the combo's "not chosen"
// item, so that reading the panel again finds it unset. The fit range, the flip and the
// every-sweep check aren't part of it.
void TPanelSettings::Write(const TAnalysisSettings& settings) {
    TAnalysisPanel& p = panel_;
    // The blockers last until the function returns. Without them the handlers would refit with the
    // panel half written, and would also change values: the device combo sets the convention and
    // carrier, and the oxide combo overwrites the permittivity written just before it.
    const QSignalBlocker quiet[] = {
        QSignalBlocker(p.ConventionCombo), QSignalBlocker(p.CarrierCombo),
        QSignalBlocker(p.DeviceCombo),     QSignalBlocker(p.MaterialCombo),
        QSignalBlocker(p.DepletionCheck),  QSignalBlocker(p.OxideCombo),
        QSignalBlocker(p.GateCombo),       QSignalBlocker(p.ProfileWindowSpin)};
    const auto number = [](const std::optional<double>& value) {
        return value ? Text(*value) : QString();
    };
    const auto range = [&](const std::optional<TFitRange>& given, QLineEdit& from, QLineEdit& to) {
        from.setText(given ? Text(given->from) : QString());
        to.setText(given ? Text(given->to) : QString());
    };
    p.PermittivityEdit->setText(settings.permittivity > 0 ? Text(settings.permittivity)
                                                          : QString());
    p.AreaEdit->setText(settings.area > 0 ? Text(settings.area) : QString());
    p.ConventionCombo->setCurrentIndex(settings.convention == TConvention::Device ? 0 : 1);
    p.CarrierCombo->setCurrentIndex(!settings.carrierStated           ? kCarrierNotStated
                                    : settings.carrier == TCarrier::N ? 0
                                                                      : 1);
    // The Mos in value_or only gives the search something to look for; with no device the position
    // found is ignored and item 0 is chosen.
    const auto kind = std::ranges::find(kDeviceKinds, settings.device.value_or(TDeviceKind::Mos));
    // A device that is known but not stated is left as "not chosen", otherwise the next Read would
    // report it as the user's own choice.
    p.DeviceCombo->setCurrentIndex(settings.device && settings.deviceStated
                                       ? static_cast<int>(kind - kDeviceKinds.begin()) + 1
                                       : 0);
    // Compared by address, as ChosenMaterial hands out pointers into the same table. A null
    // material matches no entry and so selects item 0.
    const auto material = std::ranges::find_if(
        Materials(), [&](const TMaterial& m) { return &m == settings.material; });
    p.MaterialCombo->setCurrentIndex(
        material == Materials().end() ? 0 : static_cast<int>(material - Materials().begin()) + 1);
    p.TemperatureEdit->setText(number(settings.temperature));
    p.StatesEdit->setText(number(settings.statesAt300));
    p.DepletionCheck->setChecked(settings.fullDepletion);
    range(settings.depletionRanges.rising, *p.RiseFromEdit, *p.RiseToEdit);
    range(settings.depletionRanges.plateau, *p.PlateauFromEdit, *p.PlateauToEdit);
    p.ProfileWindowSpin->setValue(static_cast<int>(settings.profileWindow));
    p.OxidePermittivityEdit->setText(number(settings.oxidePermittivity));
    // An empty or unknown name selects the first oxide, as the combo has no item for "other". The
    // number in the permittivity field is what Read uses, so a typed value survives this.
    const auto oxide = std::ranges::find_if(
        Oxides(), [&](const TOxide& o) { return o.name == settings.oxideName; });
    p.OxideCombo->setCurrentIndex(
        oxide == Oxides().end() ? 0 : static_cast<int>(oxide - Oxides().begin()));
    const auto gate =
        std::ranges::find_if(Gates(), [&](const TGate& g) { return &g == settings.gate; });
    p.GateCombo->setCurrentIndex(
        gate == Gates().end() ? 0 : static_cast<int>(gate - Gates().begin()) + 1);
    p.WorkFunctionEdit->setText(number(settings.workFunctionDifference));
    p.SeriesResistanceEdit->setText(number(settings.seriesResistance));
    // The combo's handler is blocked, so the MOS fields are shown or hidden here. This goes by the
    // device itself, so they appear for a MOS device even when it isn't stated and the combo stays
    // at item 0.
    p.ShowMosConditions(settings.device == TDeviceKind::Mos);
}

// Returns the panel to its defaults so that one file's conditions don't reach the next. With the
// carry check ticked everything stays, including the fit range and the flip.
void TPanelSettings::ResetForNewFile() {
    if (panel_.CarryCheck->isChecked()) {
        return;
    }
    TAnalysisPanel& p = panel_;
    // Held until the end, or the resets would ask for a flip and several refits while the fields
    // still hold the previous file's values.
    const QSignalBlocker quiet[] = {
        QSignalBlocker(p.ConventionCombo), QSignalBlocker(p.CarrierCombo),
        QSignalBlocker(p.FlipCheck),       QSignalBlocker(p.DeviceCombo),
        QSignalBlocker(p.MaterialCombo),   QSignalBlocker(p.DepletionCheck),
        QSignalBlocker(p.EverySweepCheck), QSignalBlocker(p.OxideCombo),
        QSignalBlocker(p.GateCombo),       QSignalBlocker(p.ProfileWindowSpin)};
    p.ConventionCombo->setCurrentIndex(0);
    p.CarrierCombo->setCurrentIndex(kCarrierNotStated);
    p.FlipCheck->setChecked(false);
    p.DeviceCombo->setCurrentIndex(0);
    p.MaterialCombo->setCurrentIndex(0);
    p.DepletionCheck->setChecked(false);
    p.EverySweepCheck->setChecked(false);
    p.OxideCombo->setCurrentIndex(0);
    p.GateCombo->setCurrentIndex(0);
    p.ProfileWindowSpin->setValue(static_cast<int>(kDefaultProfileWindow));
    for (QLineEdit* edit :
         {p.PermittivityEdit, p.AreaEdit, p.FromEdit, p.ToEdit, p.TemperatureEdit, p.StatesEdit,
          p.RiseFromEdit, p.RiseToEdit, p.PlateauFromEdit, p.PlateauToEdit, p.OxidePermittivityEdit,
          p.WorkFunctionEdit, p.SeriesResistanceEdit}) {
        edit->clear();
    }
    // clear() removes only the text; a placeholder left behind would show the previous file's
    // constant as if it still applied.
    for (QLineEdit* edit : {p.PermittivityEdit, p.AreaEdit, p.StatesEdit}) {
        edit->setPlaceholderText({});
    }
    // Otherwise ShowPermittivityPlaceholder could bring back the previous file's value.
    headerPermittivity_.reset();
    permittivitySource_.clear();
    areaSource_.clear();
    statesSource_.clear();
    // The device combo is back at "not chosen" with its handler blocked, so the MOS fields have to
    // be hidden here.
    p.ShowMosConditions(false);
}

}  // namespace scv
