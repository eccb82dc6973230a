// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/analysis/analysis_settings.h"

#include <cmath>

#include "model/exceptions.h"
#include "model/format_number.h"
#include "model/measurement/junction/device_quantities.h"

namespace scv {
namespace {

// Infinity and NaN fail here as well as zero and negatives, so callers for which 0 means "left
// open" have to test for 0 before asking.
bool PositiveNumber(double value) {
    return std::isfinite(value) && value > 0;
}

// Both ends count as inside. NaN fails both comparisons and so lies outside, which lets a constant
// read from a file be refused by this test alone.
bool WithinPermittivities(double permittivity) {
    return permittivity >= kSmallestPermittivity && permittivity <= kLargestPermittivity;
}

bool WithinAreas(double area) {
    return area >= kSmallestArea && area <= kLargestArea;
}

// A permittivity the user gives: 0 leaves it to the material or the file.
void CheckPermittivity(double permittivity, TSetting setting,
                       std::vector<TSettingProblem>& problems) {
    // Two refusals, so the words fit the mistake: -3 or NaN is told to be a positive number, while
    // 0.5 or 2E6, positive but out of bounds, is told the bounds.
    if (!PositiveNumber(permittivity)) {
        problems.push_back({setting, "比誘電率は正の数でなければなりません"});
    } else if (!WithinPermittivities(permittivity)) {
        problems.push_back({setting, PermittivityRule()});
    }
}

// A constant the file gives, where the user gives none, within the same bounds.
void CheckFileConstant(const TMeasurement& measurement, bool within, const std::string& source,
                       const std::string& what, const std::string& rule) {
    // The caller has already done the comparison and passes its outcome in `within`; the throw
    // ends the resolving of this one measurement.
    if (!within) {
        // "列 'area(mm2)' の…", "ヘッダーの…": a space after a quoted name, as elsewhere.
        const bool quoted = !source.empty() && static_cast<unsigned char>(source.back()) < 0x80;
        // A source ending in an ASCII byte, such as a closing quote, gets a space before の;
        // Japanese text in UTF-8 ends in a byte of 0x80 or more and gets none.
        throw Exception("'" + measurement.fileName + "': " + source + (quoted ? " の" : "の") +
                        what + " は使えません: " + rule);
    }
}

// A range of the settings: its ends may be open (±∞, where one end is typed alone), never NaN,
// and in order.
void CheckRange(const std::optional<TFitRange>& range, TSetting setting,
                std::vector<TSettingProblem>& problems) {
    // No range means automatic, which is no problem.
    if (!range) {
        return;
    }
    // NaN has to be looked for first: every comparison with it is false, so the order test below
    // would let it through. Equal ends pass both tests.
    if (std::isnan(range->from) || std::isnan(range->to)) {
        problems.push_back({setting, "範囲の端が数ではありません"});
    } else if (range->from > range->to) {
        problems.push_back({setting, "範囲の下限が上限より大きくなっています"});
    }
}

// Where the headers that decide say it: one file's line ("ヘッダーの 3 行 'Bulk: p FZ'"), or the
// headers of several.
std::string WhereTheHeadersSay(const std::vector<const TMeasurementTable*>& saying, bool device) {
    // `saying` must hold at least one table. The single-file form ends in a space because the
    // callers append から directly after the quoted line.
    if (saying.size() == 1) {
        return "ヘッダーの " +
               (device ? saying.front()->header.deviceLine : saying.front()->header.carrierLine) +
               " ";
    }
    return "ファイルのヘッダー";
}

}  // namespace

// The figures in this sentence and in AreaRule are written out by hand, so a change to the
// constants has to be made here too.
std::string PermittivityRule() {
    return "比誘電率は 1 から 1E6 の間でなければなりません";  // kSmallest/kLargestPermittivity
}

std::string AreaRule() {
    return "電極面積は 1E-18 m²（1 nm²）から 100 m² の間でなければなりません";  // k…Area
}

// Problems are gathered rather than thrown, so one call reports them all. Optional settings are
// checked only where they are set; ε_s and S are skipped at 0, which leaves them open.
std::vector<TSettingProblem> SettingProblems(const TAnalysisSettings& s) {
    std::vector<TSettingProblem> problems;
    if (s.permittivity != 0) {
        CheckPermittivity(s.permittivity, TSetting::Permittivity, problems);
    }
    if (s.area != 0 && !PositiveNumber(s.area)) {
        problems.push_back({TSetting::Area, "電極面積は正の数でなければなりません"});
    } else if (s.area != 0 && !WithinAreas(s.area)) {
        problems.push_back({TSetting::Area, AreaRule()});
    }
    if (s.temperature && !PlausibleTemperature(*s.temperature)) {
        problems.push_back({TSetting::Temperature, TemperatureRule()});
    }
    // Written as "not within" rather than "below or above" so that NaN, which fails both
    // comparisons, is reported. The work function difference and the series resistance are tested
    // the same way.
    if (s.statesAt300 && !(*s.statesAt300 >= kFewestStates && *s.statesAt300 <= kMostStates)) {
        problems.push_back({TSetting::States,
                            "有効状態密度は 1E15〜1E22 cm⁻³（1E21〜1E28 m⁻³）でなければ"
                            "なりません"});
    }
    // CheckProfileWindow reports by throwing; catching it here turns its words into one more entry
    // and lets the checks below still run.
    try {
        CheckProfileWindow(s.profileWindow);
    } catch (const Exception& error) {
        problems.push_back({TSetting::ProfileWindow, error.Message()});
    }
    CheckRange(s.range, TSetting::Range, problems);
    CheckRange(s.depletionRanges.rising, TSetting::Rise, problems);
    CheckRange(s.depletionRanges.plateau, TSetting::Plateau, problems);
    if (s.oxidePermittivity) {
        CheckPermittivity(*s.oxidePermittivity, TSetting::OxidePermittivity, problems);
    }
    if (s.workFunctionDifference &&
        !(std::fabs(*s.workFunctionDifference) <= kLargestWorkFunctionDifference)) {
        problems.push_back({TSetting::WorkFunctionDifference,
                            "仕事関数差は −10 V から 10 V の間でなければなりません"});
    }
    // Zero is allowed. Infinity would satisfy the first comparison, hence the separate finiteness
    // test.
    if (s.seriesResistance && !(*s.seriesResistance >= 0 && std::isfinite(*s.seriesResistance))) {
        problems.push_back(
            {TSetting::SeriesResistance, "直列抵抗は 0 以上の有限の数でなければなりません"});
    }
    if (s.gate != nullptr && s.workFunctionDifference) {
        problems.push_back(
            {TSetting::Gate, "ゲートと仕事関数差 φ_ms はどちらか一つにしてください"});
    }
    // The null test comes first because the other two read through the pointer. This is
    // independent of the check above, so a gate can be reported twice, once for each reason.
    if (s.gate != nullptr &&
        (s.material == nullptr || !s.material->electronAffinity || !s.material->intrinsicDensity)) {
        problems.push_back({TSetting::Gate, TRemediedText("仕事関数差には基板の材料（")
                                                .Then({TSetting::Material, "Si", true})
                                                .Then(" など、電子親和力と真性キャリア密度のわかる"
                                                      "もの）が要ります")});
    }
    return problems;
}

TResolvedSettings ResolveSettings(const TAnalysisSettings& settings,
                                  const TMeasurement& measurement) {
    // Every source starts as Given, so the steps below change one only where something other than
    // the user fills the value. `s` refers into the result; the caller's settings stay as they
    // were.
    TResolvedSettings resolved;
    TAnalysisSettings& s = resolved.settings;
    s = settings;
    const TMeasurementConditions& file = measurement.conditions;
    // This comes before the search for missing constants, so a material's ε_s spares the file from
    // having to state one.
    if (s.permittivity == 0 && s.material != nullptr) {
        s.permittivity = s.material->permittivity;
        resolved.permittivitySource = TConstantSource::Material;
    }
    // Both gaps are found before either is filled, so a file lacking both is refused once, with
    // both named.
    const bool noPermittivity = s.permittivity == 0 && !file.permittivity;
    const bool noArea = s.area == 0 && !file.area;
    if (noPermittivity || noArea) {
        const std::string missing = noPermittivity && noArea ? "比誘電率 ε_s と電極面積 S"
                                    : noPermittivity         ? "比誘電率 ε_s"
                                                             : "電極面積 S";
        throw Exception("'" + measurement.fileName + "': " + missing +
                        " がファイルに書かれていません。指定してください");
    }
    // Still 0 here means the file has a value, since its absence has thrown above; the dereference
    // relies on that, as does the one for the area.
    if (s.permittivity == 0) {
        s.permittivity = *file.permittivity;
        resolved.permittivitySource = TConstantSource::Header;
        CheckFileConstant(measurement, WithinPermittivities(s.permittivity), "ヘッダー",
                          "比誘電率 " + FormatSignificant(s.permittivity, 6), PermittivityRule());
    }
    if (s.area == 0) {
        s.area = *file.area;
        // The source's own text tells header from column: exactly "ヘッダー" is the header, anything
        // else counts as a column, and the text itself is kept as the detail.
        resolved.areaSource =
            file.areaSource == "ヘッダー" ? TConstantSource::Header : TConstantSource::Column;
        resolved.areaDetail = file.areaSource;
        CheckFileConstant(measurement, WithinAreas(s.area), file.areaSource,
                          "電極面積 " + FormatSignificant(s.area, 6) + " m²", AreaRule());
    }
    // Where the header says nothing either, the device stays as it was passed in, possibly none,
    // and its source becomes Default.
    if (!s.deviceStated) {
        resolved.deviceSource = TConstantSource::Default;
        if (file.device) {
            s.device = file.device;
            resolved.deviceSource = TConstantSource::Header;
            resolved.deviceDetail = file.deviceSource;
        }
    }
    // Set even where no kind was found, so the device counts as settled from here on.
    s.deviceStated = true;
    if (!s.carrierStated) {
        resolved.carrierSource = TConstantSource::Default;
        if (file.carrier) {
            s.carrier = *file.carrier;
            s.carrierStated = true;
            resolved.carrierSource = TConstantSource::Header;
            resolved.carrierDetail = file.carrierSource;
        }
    }
    // A junction is n-type unless said otherwise, a gain-layer detector's depleting side
    // p-type (its gain layer is a p⁺ layer under an n⁺⁺ implant); a MOS capacitor's curve says
    // its substrate.
    if (!s.carrierStated && s.device == TDeviceKind::Lgad) {
        // Needs the device settled above, and applies only where neither the user nor the header
        // named a carrier type.
        s.carrier = TCarrier::P;
    }
    if (s.device != TDeviceKind::Mos) {
        s.carrierStated = true;
    }
    if (s.device == TDeviceKind::Electrochemical) {
        s.convention = TConvention::Electrochemical;
    }
    // Has to follow the carrier's resolution, since the carrier picks between the two bands: N
    // takes the conduction band's states, P the valence band's. A typed value is left alone.
    if (!s.statesAt300 && s.material != nullptr) {
        s.statesAt300 =
            s.carrier == TCarrier::N ? s.material->conductionStates : s.material->valenceStates;
        resolved.statesSource = TConstantSource::Material;
    }
    // A chosen material's gap replaces one already in the settings; without a material that one
    // stays.
    if (s.material != nullptr) {
        s.bandGap = s.material->bandGap;
    }
    return resolved;
}

// The device is settled before the carrier type, because the carrier's default depends on it.
TSeriesAgreement AgreeAcrossFiles(const TAnalysisSettings& settings,
                                  const std::vector<TMeasurementTable>& tables) {
    TSeriesAgreement agreement;
    TAnalysisSettings& s = agreement.settings;
    s = settings;
    if (!s.deviceStated) {
        std::optional<TDeviceKind> suggested;
        bool agree = true;
        std::vector<const TMeasurementTable*> saying;
        for (const TMeasurementTable& table : tables) {
            if (table.header.device) {
                // Once false, `agree` stays false: for headers saying MOS, p–n, p–n the third
                // matches the second, yet the disagreement stands. Tables that say nothing are
                // passed over.
                agree = agree && (!suggested || *suggested == *table.header.device);
                suggested = table.header.device;
                saying.push_back(&table);
            }
        }
        if (suggested && agree) {
            s.device = suggested;
            if (s.device == TDeviceKind::Electrochemical) {
                s.convention = TConvention::Electrochemical;
            }
            agreement.deviceSource = TConstantSource::Series;
            agreement.notes.push_back(TRemediedText("デバイスの種類は" +
                                                    WhereTheHeadersSay(saying, true) + "から " +
                                                    DeviceName(*suggested) + " としました（")
                                          .Then({TSetting::Device, "", true})
                                          .Then(" で変えられます）"));
        }
        // Also set where the headers disagree, so ResolveSettings, given these settings, does not
        // go back to each file's own header and treat the files as different devices.
        s.deviceStated = true;
    }
    if (!s.carrierStated) {
        std::vector<std::string> n;
        std::vector<std::string> p;
        std::vector<const TMeasurementTable*> saying;
        for (const TMeasurementTable& table : tables) {
            if (table.header.carrier) {
                (*table.header.carrier == TCarrier::N ? n : p).push_back(table.fileName);
                saying.push_back(&table);
            }
        }
        // Unlike a disagreement on the device, this stops the series; the first file on each side
        // is named as the example.
        if (!n.empty() && !p.empty()) {
            throw ERemedied(TRemediedText("ファイルのヘッダーの伝導型が揃っていません（n 型: '" +
                                          n.front() + "'、p 型: '" + p.front() + "'）。")
                                .Then({TSetting::Carrier, "", true})
                                .Then(" で指定してください"));
        }
        // At most one list has entries at this point, so an empty `n` means that every header that
        // spoke said p.
        if (!n.empty() || !p.empty()) {
            s.carrier = n.empty() ? TCarrier::P : TCarrier::N;
            s.carrierStated = true;
            agreement.carrierSource = TConstantSource::Series;
            agreement.notes.push_back(TRemediedText("伝導型は" + WhereTheHeadersSay(saying, false) +
                                                    "から " + (n.empty() ? "p" : "n") +
                                                    " 型としました（")
                                          .Then({TSetting::Carrier, "", true})
                                          .Then(" で変えられます）"));
        }
        // A junction is n-type unless said otherwise, a gain-layer detector p-type; a MOS
        // capacitor's curves say its substrate.
        if (!s.carrierStated && s.device == TDeviceKind::Lgad) {
            s.carrier = TCarrier::P;
        }
        // For a MOS capacitor the flag stays false only where no header named a type.
        if (s.device != TDeviceKind::Mos) {
            s.carrierStated = true;
        }
    }
    return agreement;
}

bool SeeksFullDepletion(const TAnalysisSettings& settings) {
    return settings.fullDepletion || settings.device == TDeviceKind::PN ||
           settings.device == TDeviceKind::Lgad;
}

// No stated kind counts as a Schottky contact here, while SeeksFullDepletion needs a kind or an
// explicit request.
bool ReportsBarrierHeight(const TAnalysisSettings& settings) {
    return !settings.device || settings.device == TDeviceKind::Schottky;
}

TFitRange AnalysedRange(const TMeasurement& measurement, const TFitRange& fileRange) {
    if (!measurement.flipped) {
        return fileRange;
    }
    // Negating reverses the order, so the ends also change places: 1 to 3 becomes -3 to -1, and an
    // open -∞ to 2 becomes -2 to ∞. Adding 0.0 turns a negated zero into plain 0.
    return {-fileRange.to + 0.0, -fileRange.from + 0.0};
}

TFitRange FileRange(const TMeasurement& measurement, const TFitRange& analysedRange) {
    return AnalysedRange(measurement, analysedRange);  // turning around is its own inverse
}

std::string DensitySymbol(TCarrier carrier) {
    return carrier == TCarrier::N ? "N_D" : "N_A";
}

std::string InterceptSymbol(const TAnalysisSettings& settings) {
    // The convention is asked before the device, so a gain-layer detector under another convention
    // is labelled V_fb too.
    if (settings.convention != TConvention::Device) {
        return "V_fb";
    }
    // A gain-layer detector's line is its gain layer's: its intercept is no built-in voltage.
    return settings.device == TDeviceKind::Lgad ? "V_int" : "V_d";
}

}  // namespace scv
