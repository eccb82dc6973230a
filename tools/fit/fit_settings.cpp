// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/fit/fit_settings.h"

#include <limits>
#include <string>

#include "model/measurement/junction/materials.h"
#include "model/measurement/mos/gate_stack.h"
#include "model/measurement/reading/device_kind.h"
#include "model/measurement/reading/measurement_columns.h"
#include "model/measurement/reading/physical_units.h"
#include "model/numeric_settings.h"
#include "model/quoted_text.h"
#include "tools/fit/fit_wording.h"

namespace scv {
namespace {

// A number option read as the help says; the message names the option.
double NumberOption(const char* option, const std::string& text, TQuantityKind kind) {
    // An Exception from the parser leaves here as EBadOption, which Run catches ahead of the plain
    // Exception: a mistyped number so ends as wrong usage (status 2) and not as a failed file
    // (status 1).
    try {
        return ParseQuantity(text, kind, DecimalMark);
    } catch (const Exception& error) {
        throw EBadOption(std::string(option) + ": " + error.Message());
    }
}

// An empty text stands for an option that was not given and is never parsed, so nullopt and a
// typed zero stay apart for the caller.
std::optional<double> OptionalNumber(const char* option, const std::string& text,
                                     TQuantityKind kind) {
    return text.empty() ? std::nullopt : std::optional(NumberOption(option, text, kind));
}

// "V1:V2" of --rise and --plateau, in either order.
std::optional<TFitRange> RangeOption(const char* option, const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    // The first colon splits the text: "-0.2:0.4" gives V1 = -0.2 and V2 = 0.4. A second colon
    // stays in V2's text and is left for the number parser to judge.
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) {
        throw EBadOption(std::string(option) + ": " + Quoted(text) +
                         " は V1:V2 の形ではありません");
    }
    TFitRange range{NumberOption(option, text.substr(0, colon), TQuantityKind::Voltage),
                    NumberOption(option, text.substr(colon + 1), TQuantityKind::Voltage)};
    // Readers of the range can count on from <= to; "0.4:-0.2" comes out as -0.2 to 0.4, and equal
    // ends stay a range of one voltage.
    if (range.from > range.to) {
        std::swap(range.from, range.to);
    }
    return range;
}

// --from and --to: either alone leaves the other end open; a range typed backward is turned
// around, as the window takes it.
std::optional<TFitRange> FitRangeOf(const TFitOptions& options) {
    if (options.from.empty() && options.to.empty()) {
        return std::nullopt;
    }
    // The infinities stand for the open ends, so --from 0.1 alone gives 0.1 to +infinity. The swap
    // below then finds nothing to turn, since it can act only when both ends were typed.
    TFitRange range{-std::numeric_limits<double>::infinity(),
                    std::numeric_limits<double>::infinity()};
    if (!options.from.empty()) {
        range.from = NumberOption("--from", options.from, TQuantityKind::Voltage);
    }
    if (!options.to.empty()) {
        range.to = NumberOption("--to", options.to, TQuantityKind::Voltage);
    }
    if (range.from > range.to) {
        std::swap(range.from, range.to);
    }
    return range;
}

// A MOS capacitor's gate stack: the oxide by name or by its permittivity, the gate by name
// or φ_ms as a number; options that exclude each other are refused before their values.
void ReadMosOptions(const TFitOptions& options, TAnalysisSettings& settings) {
    if (!options.oxide.empty() && !options.oxidePermittivity.empty()) {
        throw EBadOption("--oxide と --oxide-permittivity はどちらか一つにしてください");
    }
    if (!options.oxide.empty()) {
        const TOxide* oxide = FindOxide(options.oxide);
        if (oxide == nullptr) {
            throw EBadOption("--oxide: " + Quoted(options.oxide) + " という酸化膜はありません（" +
                             OxideNames() + "）");
        }
        // The name is set only when the oxide was chosen by name; a typed permittivity leaves
        // oxideName as TAnalysisSettings starts it.
        settings.oxidePermittivity = oxide->permittivity;
        settings.oxideName = oxide->name;
    }
    // The value the named oxide gave must survive here: assigning OptionalNumber unconditionally
    // would replace it with nullopt whenever --oxide-permittivity is not given.
    settings.oxidePermittivity =
        options.oxidePermittivity.empty()
            ? settings.oxidePermittivity
            : OptionalNumber("--oxide-permittivity", options.oxidePermittivity,
                             TQuantityKind::Plain);
    if (!options.gate.empty() && !options.workFunctionDifference.empty()) {
        throw EBadOption("--gate と --work-function-difference はどちらか一つにしてください");
    }
    if (!options.gate.empty()) {
        settings.gate = FindGate(options.gate);
        if (settings.gate == nullptr) {
            throw EBadOption("--gate: " + Quoted(options.gate) + " というゲートはありません（" +
                             GateNames() + "）");
        }
    }
    settings.workFunctionDifference = OptionalNumber(
        "--work-function-difference", options.workFunctionDifference, TQuantityKind::Voltage);
    settings.seriesResistance =
        OptionalNumber("--series-resistance", options.seriesResistance, TQuantityKind::Resistance);
}

// The profile's window: a whole number of points, then the analysis's own check.
std::size_t ProfileWindowOf(const TFitOptions& options) {
    if (options.profileWindow.empty()) {
        return kDefaultProfileWindow;
    }
    const double window =
        NumberOption("--profile-window", options.profileWindow, TQuantityKind::Plain);
    // The range test comes first because converting an out-of-range double to long is undefined,
    // and its negated form also turns away NaN, for which both comparisons are false. The round
    // trip through long then refuses fractions: 7 stays 7 and passes, 7.5 becomes 7 and is
    // refused.
    if (!(window >= 1 && window <= 1e6) ||
        window != static_cast<double>(static_cast<long>(window))) {
        throw EBadOption("--profile-window: " + Quoted(options.profileWindow) +
                         " は点の数ではありません");
    }
    return static_cast<std::size_t>(window);
}

}  // namespace

// Options are converted one by one, the first bad one throwing at once; only when the fields are
// filled does SettingProblems judge them together.
TAnalysisSettings SettingsOf(const TFitOptions& options) {
    TAnalysisSettings settings;
    settings.convention = options.convention == "electrochemical" ? TConvention::Electrochemical
                                                                  : TConvention::Device;
    settings.carrier = options.carrier == "p" ? TCarrier::P : TCarrier::N;
    // N is both the default and a possible choice, so this flag tells one from the other.
    settings.carrierStated = !options.carrier.empty();
    // --convention electrochemical names the device an electrochemical cell, as --device does.
    if (!options.device.empty()) {
        settings.device = DeviceNamed(options.device);
    } else if (settings.convention == TConvention::Electrochemical) {
        settings.device = TDeviceKind::Electrochemical;
    }
    // Either option counts as a statement of the device, so --convention alone sets this even
    // where the device keeps its default.
    settings.deviceStated = !options.device.empty() || !options.convention.empty();
    // The other direction of the tie: --device electrochemical brings its convention along, even
    // over a --convention device typed beside it.
    if (settings.device == TDeviceKind::Electrochemical) {
        settings.convention = TConvention::Electrochemical;
    }
    // Zero stands for an option not given, which is why a typed zero has to be told apart below by
    // looking at the option's text.
    settings.permittivity =
        OptionalNumber("--permittivity", options.permittivity, TQuantityKind::Plain).value_or(0);
    settings.area = OptionalNumber("--area", options.area, TQuantityKind::Area).value_or(0);
    // An option typed as zero is no "the file's value": it is refused as the value it is.
    const bool zeroPermittivity = !options.permittivity.empty() && settings.permittivity == 0;
    const bool zeroArea = !options.area.empty() && settings.area == 0;
    settings.range = FitRangeOf(options);
    if (!options.material.empty()) {
        settings.material = FindMaterial(options.material);
        if (settings.material == nullptr) {
            throw EBadOption("--material: " + Quoted(options.material) +
                             " という材料はありません（" + MaterialNames() + "）");
        }
    }
    settings.statesAt300 = OptionalNumber("--states", options.states, TQuantityKind::Density);
    settings.temperature =
        OptionalNumber("--temperature", options.temperature, TQuantityKind::Temperature);
    ReadMosOptions(options, settings);
    // --rise or --plateau asks for the full-depletion analysis by itself, without --depletion.
    settings.fullDepletion = options.depletion || !options.rise.empty() || !options.plateau.empty();
    settings.depletionRanges.rising = RangeOption("--rise", options.rise);
    settings.depletionRanges.plateau = RangeOption("--plateau", options.plateau);
    settings.profileWindow = ProfileWindowOf(options);
    std::vector<TSettingProblem> problems = SettingProblems(settings);
    // Put in front because only the first problem is reported. With both typed as zero the message
    // names --permittivity alone.
    if (zeroPermittivity) {
        problems.insert(problems.begin(),
                        {TSetting::Permittivity, "比誘電率は正の数でなければなりません"});
    } else if (zeroArea) {
        problems.insert(problems.begin(), {TSetting::Area, "電極面積は正の数でなければなりません"});
    }
    if (!problems.empty()) {
        throw EBadOption(OptionOf({problems.front().setting, ""}) + ": " +
                         Worded(problems.front().why));
    }
    return settings;
}

TSeriesRequest RequestOf(const TFitOptions& options) {
    TSeriesRequest request;
    if (!options.capacitanceUnit.empty()) {
        request.capacitanceUnit = CapacitanceUnitNamed(options.capacitanceUnit);
        if (!request.capacitanceUnit) {
            throw EBadOption("--capacitance-unit: " + Quoted(options.capacitanceUnit) +
                             " は容量の単位ではありません（F, mF, µF, uF, nF, pF, fF）");
        }
    }
    for (const std::string& text : options.selects) {
        // The last equals sign splits, so a column name may hold one itself: "a=b=5" selects
        // column "a=b" at 5. A sign at position 0 would leave the column without a name and is
        // refused.
        const std::size_t equals = text.rfind('=');
        if (equals == std::string::npos || equals == 0) {
            throw EBadOption("--select: " + Quoted(text) + " は COLUMN=VALUE の形ではありません");
        }
        request.selections.push_back(
            {text.substr(0, equals),
             NumberOption("--select", text.substr(equals + 1), TQuantityKind::Plain)});
    }
    // The key unit is only checked here; the request does not carry it.
    if (!options.keyUnit.empty() && !KindOfKeyUnit(options.keyUnit)) {
        throw EBadOption("--key-unit: " + Quoted(options.keyUnit) +
                         " は温度か周波数の単位ではありません（K, °C, Hz, kHz, MHz）");
    }
    request.capacitanceName = options.column;
    request.voltageName = options.voltageColumn;
    request.eachColumn = options.eachColumn;
    request.flipVoltage = options.flipVoltage;
    return request;
}

}  // namespace scv
