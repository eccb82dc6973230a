// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/measurement/junction/doping_profile.h"
#include "model/measurement/junction/full_depletion.h"
#include "model/measurement/junction/materials.h"
#include "model/measurement/junction/mott_schottky_fit.h"
#include "model/measurement/mos/gate_stack.h"
#include "model/measurement/reading/device_kind.h"
#include "model/measurement/reading/measurement.h"
#include "model/measurement/reading/measurement_table.h"
#include "model/measurement/reading/remedied_text.h"

namespace scv {

// The analysis room (model/measurement/analysis/): the one road every front end takes from a
// file and its settings to the results: the settings with their sources (here), the questions
// a file raises, one run over a series, typed warnings and one table of results. It builds on
// reading/, junction/, mos/ and series/; the window, the command line, the report and Python
// only translate its types into their own words.
//
// The settings of an analysis, as the user states them; zero or none where the file (or the
// default) is to decide.
struct TAnalysisSettings {
    double permittivity = 0;  // ε_s; 0: the material's, else the file's
    double area = 0;          // S, m²; 0: the file's (its header, or an area column)
    TConvention convention = TConvention::Device;
    TCarrier carrier = TCarrier::N;
    bool carrierStated = true;       // false: the file's header decides where it says, else n-type
    std::optional<TFitRange> range;  // in the file's own voltages; none: automatic
    std::size_t profileWindow = kDefaultProfileWindow;
    std::optional<double> temperature;  // K; none: the file's own, where it states one
    std::optional<double> statesAt300;  // N_C (n-type) or N_V (p-type) at 300 K, m⁻³; none: the
                                        // material's for the carrier, where one is chosen
    bool fullDepletion = false;         // look for the knee of full depletion
    TDepletionRanges depletionRanges;   // in the file's own voltages; none: automatic
    // The kind of device, which decides what is reported; none: what the program always did.
    std::optional<TDeviceKind> device;
    bool deviceStated = true;  // false: a word of the file's header suggests it, where one does
    std::optional<double> bandGap;  // eV, of the material: what bounds a diffusion potential
    // The substrate's material, where one is chosen: ε_s, N_C and N_V, E_g, a MOS capacitor's n_i
    // and χ.
    const TMaterial* material = nullptr;
    // A MOS capacitor's gate insulator and gate; none: SiO₂ (said), and no oxide charge.
    std::optional<double> oxidePermittivity;  // ε_ox
    std::string oxideName;                    // "SiO2", or empty where typed as a number
    const TGate* gate = nullptr;
    std::optional<double> workFunctionDifference;  // φ_ms, V, typed
    // A series resistance (Ω) taken out of every point before the analysis; none: the points
    // as measured (a MOS capacitor's own from its accumulation, where it has one).
    std::optional<double> seriesResistance;
};

// What is wrong with one setting: which, and why, in words that name no control, for each
// front end to put after its own name of the setting (the command line "--states: " and the
// panel "N_C / N_V の欄: ").
struct TSettingProblem {
    TSetting setting;
    TRemediedText why;
};

// The plausible effective densities of states: 1E15–1E22 cm⁻³, beyond the lightest and the
// heaviest bands of any semiconductor, where the barrier height's logarithm would run away.
inline constexpr double kFewestStates = 1e21;  // m⁻³
inline constexpr double kMostStates = 1e28;    // m⁻³
// The electrodes and the permittivities there are: no electrode of a C–V measurement is smaller
// than a square nanometre or larger than a hundred square metres, and no material's relative
// permittivity is below the vacuum's or above a million (ten times the colossal ceramics'). Within
// them q·ε_s·ε₀·S² and every density and depth made of it are doubles; beyond them a density
// would overflow or underflow to a plausible-looking 0.
inline constexpr double kSmallestArea = 1e-18;       // m²
inline constexpr double kLargestArea = 100;          // m²
inline constexpr double kSmallestPermittivity = 1;   // relative
inline constexpr double kLargestPermittivity = 1e6;  // relative
// A work function difference of more than this is no gate's on any substrate.
inline constexpr double kLargestWorkFunctionDifference = 10;  // V

// The one check of the settings every front end applies, before any file is read:
//   permittivity 0 or a finite ε_s > 0     "比誘電率は正の数でなければなりません"
//     and within 1–1E6                     PermittivityRule()
//   area 0 or a finite S > 0               "電極面積は正の数でなければなりません"
//     and within 1E-18–100 m²              AreaRule()
//   temperature 1–2000 K                   TemperatureRule()
//   statesAt300 1E21–1E28 m⁻³              "有効状態密度は 1E15〜1E22 cm⁻³ でなければなりません"
//   profileWindow odd, 3–101               CheckProfileWindow's words
//   a range, rise or plateau: no NaN, from ≤ to
//   oxidePermittivity finite > 0 and within 1–1E6, workFunctionDifference within ±10 V, a gate
//   with a material whose electron affinity and n_i are known.
// Every problem is given, in the order above; none for settings the analysis takes.
std::vector<TSettingProblem> SettingProblems(const TAnalysisSettings& settings);

// The bounds above in words: "比誘電率は 1 から 1E6 の間でなければなりません", "電極面積は 1E-18 m²
// （1 nm²）から 100 m² の間でなければなりません".
std::string PermittivityRule();
std::string AreaRule();

// Where a constant of a resolved analysis came from.
enum class TConstantSource {
    Given,     // the user's (a field, an option, a saved analysis)
    Header,    // a line of the file's header
    Column,    // a column of the file (an area column)
    Material,  // the material chosen
    Series,    // the headers of every file of the series, which agree
    Default,   // the program's own: n-type, no device, the file's temperature none
};

// The settings a sweep is analysed under, every constant filled in, each with its source and,
// where it comes from the file, what says it ("列 'area(mm2)'", "ヘッダーの 3 行 'Bulk: p FZ'").
struct TResolvedSettings {
    TAnalysisSettings settings;
    TConstantSource permittivitySource = TConstantSource::Given;
    TConstantSource areaSource = TConstantSource::Given;
    std::string areaDetail;
    TConstantSource statesSource = TConstantSource::Given;  // where statesAt300 is set
    TConstantSource carrierSource = TConstantSource::Given;
    std::string carrierDetail;
    TConstantSource deviceSource = TConstantSource::Given;  // where device is set
    std::string deviceDetail;
};

// `settings` with what they leave open taken from the measurement, in this order:
//   ε_s: typed, else the material's, else the file's;  S: typed, else the file's (a column's
//   or the header's);  the carrier type: stated, else the header's, else n-type (a MOS
//   capacitor's is left to its curve: carrierStated stays false);  the device: stated, else
//   the header's word;  N_C or N_V: typed, else the material's for the carrier type resolved;
//   an electrochemical cell's convention is the electrochemical one.
// Throws Exception naming what neither the user nor the file gives: "'a.csv': 比誘電率 ε_s と
// 電極面積 S がファイルに書かれていません。指定してください", and a file's ε_s or S beyond the
// bounds of SettingProblems, naming where it says it: "'a.csv': 列 'area(mm2)' の電極面積
// 10000000000 m² は使えません: 電極面積は … の間でなければなりません".
TResolvedSettings ResolveSettings(const TAnalysisSettings& settings,
                                  const TMeasurement& measurement);

// The carrier type and the device of a series, agreed once from its files' headers where the
// user states none: a header that says the same in every file that says anything decides (and
// is named among the notes); headers that disagree on the carrier type are refused
//   "ファイルのヘッダーの伝導型が揃っていません（n 型: 'a.csv'、p 型: 'b.csv'）"
// naming the setting; on the device, say nothing. Afterwards both are stated (a MOS capacitor's
// substrate, said nowhere, is left to its curves).
struct TSeriesAgreement {
    TAnalysisSettings settings;
    std::vector<TRemediedText> notes;  // "伝導型はファイルのヘッダーから p 型としました（…）"
    TConstantSource carrierSource = TConstantSource::Given;
    TConstantSource deviceSource = TConstantSource::Given;
};
TSeriesAgreement AgreeAcrossFiles(const TAnalysisSettings& settings,
                                  const std::vector<TMeasurementTable>& tables);

// Whether the analysis looks for the knee of full depletion: where asked, and for a p–n or
// PIN junction and a gain-layer detector, which deplete fully.
bool SeeksFullDepletion(const TAnalysisSettings& settings);
// Whether the barrier height Φ_B means something: for a metal–semiconductor contact, and,
// as the program always did, where no kind is stated.
bool ReportsBarrierHeight(const TAnalysisSettings& settings);

// A range in the file's own voltages as the analysis sees it, and back: the same, or turned
// around for a flipped sweep (never "-0").
TFitRange AnalysedRange(const TMeasurement& measurement, const TFitRange& fileRange);
TFitRange FileRange(const TMeasurement& measurement, const TFitRange& analysedRange);

// The names of the quantities under a convention and carrier type, for labels: "N_D" or
// "N_A"; "V_d" or "V_fb".
std::string DensitySymbol(TCarrier carrier);
std::string InterceptSymbol(const TAnalysisSettings& settings);

}  // namespace scv
