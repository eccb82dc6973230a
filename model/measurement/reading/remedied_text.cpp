// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/remedied_text.h"

#include <ostream>

#include <optional>

#include "model/measurement/reading/device_kind.h"

namespace scv {

// Keeps a message as an ordered list of plain strings and remedies, and turns it into one string
// only when a wording is given. The Then overloads append parts and return the object for
// chaining, and Worded and Remedies read the list without changing it. Empty strings are dropped,
// so a text built only from them still counts as Empty(). RemedyName is the default wording, used
// by the stream operator here and by ERemedied.
TRemediedText& TRemediedText::Then(std::string text) {
    if (!text.empty()) {
        parts_.emplace_back(std::move(text));
    }
    return *this;
}

TRemediedText& TRemediedText::Then(const TRemedy& remedy) {
    parts_.emplace_back(remedy);
    return *this;
}

// Copies the parts rather than worded text, so remedies taken over from `more` can still be worded
// by each front end.
TRemediedText& TRemediedText::Then(const TRemediedText& more) {
    parts_.insert(parts_.end(), more.parts_.begin(), more.parts_.end());
    return *this;
}

// Calls `wording` once for each remedy, in order, and copies plain strings verbatim; an empty
// std::function throws as soon as a remedy is met.
std::string TRemediedText::Worded(const TRemedyWording& wording) const {
    std::string text;
    for (const auto& part : parts_) {
        if (const auto* words = std::get_if<std::string>(&part)) {
            text += *words;
        } else {
            // The variant has two alternatives, so a part that is not a string must be a remedy.
            text += wording(std::get<TRemedy>(part));
        }
    }
    return text;
}

// Returns copies in the order of the text, with a remedy named twice listed twice.
std::vector<TRemedy> TRemediedText::Remedies() const {
    std::vector<TRemedy> remedies;
    for (const auto& part : parts_) {
        if (const auto* remedy = std::get_if<TRemedy>(&part)) {
            remedies.push_back(*remedy);
        }
    }
    return remedies;
}

std::string RemedyName(const TRemedy& remedy) {
    switch (remedy.setting) {
        case TSetting::Permittivity:
            return "比誘電率 ε_s";
        case TSetting::Area:
            return "電極面積 S";
        case TSetting::Convention:
            // Any value but "electrochemical", an empty one included, is named as the device
            // convention.
            return remedy.value == "electrochemical" ? "規約「電気化学」" : "規約「デバイス」";
        case TSetting::Carrier:
            return remedy.value.empty() ? std::string("伝導型") : "伝導型 " + remedy.value;
        case TSetting::FlipVoltage:
            return "「V の符号を反転」";
        case TSetting::Range:
            return "当てはめの範囲";
        case TSetting::ProfileWindow:
            return "分布の微分の窓";
        case TSetting::Temperature:
            return "温度 T";
        case TSetting::States:
            return "有効状態密度 N_C / N_V";
        case TSetting::FullDepletion:
            return "「完全空乏電圧を求める」";
        case TSetting::Rise:
            return "立ち上がりの範囲";
        case TSetting::Plateau:
            return "平坦部の範囲";
        case TSetting::Device: {
            // The value is an identifier such as "pn", looked up for its display name; where the
            // lookup finds nothing, the general word for the device kind stands in.
            const std::optional<TDeviceKind> kind = DeviceNamed(remedy.value);
            return kind ? "「" + DeviceDisplayName(*kind) + "」" : std::string("デバイスの種類");
        }
        case TSetting::Material:
            return remedy.value.empty() ? std::string("材料") : remedy.value;
        case TSetting::OxidePermittivity:
            return "酸化膜の ε_ox";
        case TSetting::Gate:
            return "ゲート";
        case TSetting::WorkFunctionDifference:
            return "仕事関数差 φ_ms";
        case TSetting::CapacitanceColumn:
            return "容量の列";
        case TSetting::CapacitanceUnit:
            return "容量の単位";
        case TSetting::VoltageColumn:
            return "電圧の列";
        case TSetting::Sweep:
            return remedy.value.empty() ? std::string("掃引の選択")
                                        : "掃引の選択（" + remedy.value + "）";
        case TSetting::EachSweep:
            return "すべての掃引";
        case TSetting::SeriesResistance:
            return "直列抵抗 R_s";
    }
    // Each enumerator returns above, so only a value outside the enumeration gets this general
    // word.
    return "設定";
}

std::ostream& operator<<(std::ostream& out, const TRemediedText& text) {
    return out << text.Worded(RemedyName);
}

}  // namespace scv
