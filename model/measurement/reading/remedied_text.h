// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/exceptions.h"

namespace scv {

// What the user sets to analyse a measurement: each front end has its own control for each (an
// option of the command line, a field or a box of the window, a keyword of Python), and names
// it in its own words where a message says what to change.
enum class TSetting {
    Permittivity,
    Area,
    Convention,
    Carrier,
    FlipVoltage,
    Range,
    ProfileWindow,
    Temperature,
    States,
    FullDepletion,
    Rise,
    Plateau,
    Device,
    Material,
    OxidePermittivity,
    Gate,
    WorkFunctionDifference,
    CapacitanceColumn,
    CapacitanceUnit,
    VoltageColumn,
    Sweep,
    EachSweep,
    SeriesResistance,
};

// A change that remedies what a message says: a setting, and the value that helps where one
// does ({Carrier, "p"}, {Device, "pn"}, {Convention, "electrochemical"}); no value: set it at all.
// In the sentence it names the control ("…なら「V の符号を反転」を選んでください"), or, `aside`,
// only how to reach it, in parentheses ("p 型としました（--carrier で変えられます）").
struct TRemedy {
    TSetting setting;
    std::string value;
    bool aside = false;
};

// How a front end names a remedy: the command line "「V の符号を反転」（--flip-voltage）", the
// window "「V の符号を反転」".
using TRemedyWording = std::function<std::string(const TRemedy& remedy)>;

// The program's own name for a remedy, as its window labels the choice:
//   {FlipVoltage}                   「V の符号を反転」
//   {Convention, "electrochemical"} 規約「電気化学」
//   {Carrier, "p"}                  伝導型 p
//   {Device, "pn"}                  「p–n/PIN 接合」
//   {Area}                          電極面積 S
// The command line puts its option beside it; the window uses it as it is.
std::string RemedyName(const TRemedy& remedy);

// A text of the program's own in which remedies stand in their places, to be worded by each
// front end; the model itself names no option or control. Built by appending:
//   TRemediedText("逆バイアスが正の電圧で記録されているなら")
//       .Then({TSetting::FlipVoltage, ""}).Then("を選んでください")
// worded by the command line as "…なら「V の符号を反転」（--flip-voltage）を選んでください".
class TRemediedText {
public:
    TRemediedText() = default;
    TRemediedText(std::string text) { Then(std::move(text)); }  // NOLINT: plain text converts
    TRemediedText(const char* text) : TRemediedText(std::string(text)) {}  // NOLINT

    TRemediedText& Then(std::string text);
    TRemediedText& Then(const char* text) { return Then(std::string(text)); }
    TRemediedText& Then(const TRemedy& remedy);
    TRemediedText& Then(const TRemediedText& more);

    // The text with each remedy worded by `wording`.
    std::string Worded(const TRemedyWording& wording) const;
    // The remedies it names, in order.
    std::vector<TRemedy> Remedies() const;
    bool Empty() const { return parts_.empty(); }

private:
    std::vector<std::variant<std::string, TRemedy>> parts_;
};

// The text worded by RemedyName, for a log or a test's message.
std::ostream& operator<<(std::ostream& out, const TRemediedText& text);

// A failure whose message names a remedy: Message() words it by RemedyName, and a front end
// that names its own controls words Text() itself.
class ERemedied : public Exception {
public:
    explicit ERemedied(TRemediedText text)
        : Exception(text.Worded(RemedyName)), text_(std::move(text)) {}
    const TRemediedText& Text() const { return text_; }

private:
    TRemediedText text_;
};

}  // namespace scv
