// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/fit/fit_recipe.h"

#include "model/exceptions.h"
#include "model/measurement/reading/device_kind.h"
#include "model/sweep_csv.h"

namespace scv {
namespace {

// Turns a saved analysis into command-line options, as if they had been typed. Numbers become text
// through ShortestRoundTrip, and TRecipeFill writes each value only into an option still empty,
// noting those where the typed one stays. ApplyRecipe goes through the settings first and then the
// choices of the active sweep, and returns the notes as messages. ApplyRecipeFile reads the recipe
// from a path and adds that path to errors.
std::string Text(double value) {
    return ShortestRoundTrip(value);
}

// Fills options from a recipe, each only where the command line left it empty; what the command
// line gave for one the recipe has too is named.
class TRecipeFill {
public:
    explicit TRecipeFill(TFitOptions& options) : options_(options) {}

    // An empty value means the recipe has nothing to say, so neither the option nor the notes
    // change. The field is passed as a member pointer, so one method serves every text option.
    void Value(const char* option, std::string TFitOptions::*field, const std::string& value) {
        if (value.empty()) {
            return;
        }
        if (!(options_.*field).empty()) {
            kept_.push_back(std::string(option) + " " + options_.*field);
            return;
        }
        options_.*field = value;
    }
    // A flag can only be switched on: false in the recipe leaves a typed flag standing, and
    // without a note.
    void Flag(const char* option, bool TFitOptions::*field, bool value) {
        if (value && !(options_.*field)) {
            options_.*field = true;
        } else if (value) {
            kept_.push_back(option);
        }
    }
    const std::vector<std::string>& Kept() const { return kept_; }

private:
    TFitOptions& options_;
    std::vector<std::string> kept_;
};

// A range from -2 to 0.5 becomes "-2:0.5", the V1:V2 form of the options; no range becomes an
// empty text, which Value ignores.
std::string RangeText(const std::optional<TFitRange>& range) {
    return range ? Text(range->from) + ":" + Text(range->to) : std::string();
}

}  // namespace

std::vector<std::string> ApplyRecipe(const TSavedAnalysis& recipe, TFitOptions& options) {
    const TAnalysisSettings& s = recipe.settings;
    TRecipeFill fill(options);
    // Zero stands for "not set" here and for the area, so it is not passed on as a number.
    fill.Value("--permittivity", &TFitOptions::permittivity,
               s.permittivity != 0 ? Text(s.permittivity) : "");
    fill.Value("--area", &TFitOptions::area, s.area != 0 ? Text(s.area) : "");
    fill.Value("--convention", &TFitOptions::convention,
               s.convention == TConvention::Electrochemical ? "electrochemical" : "");
    fill.Value("--carrier", &TFitOptions::carrier,
               s.carrierStated ? (s.carrier == TCarrier::N ? "n" : "p") : "");
    // A device the recipe holds without deviceStated is not carried over, so the option stays
    // empty and the new file's header can still suggest one.
    fill.Value("--device", &TFitOptions::device,
               s.device && s.deviceStated ? DeviceName(*s.device) : "");
    fill.Value("--material", &TFitOptions::material,
               s.material != nullptr ? std::string(s.material->name) : "");
    fill.Value("--temperature", &TFitOptions::temperature,
               s.temperature ? Text(*s.temperature) : "");
    fill.Value("--states", &TFitOptions::states, s.statesAt300 ? Text(*s.statesAt300) : "");
    // The default window is left unsaid; 0 or any other number that differs from it is written
    // out.
    fill.Value("--profile-window", &TFitOptions::profileWindow,
               s.profileWindow != kDefaultProfileWindow ? std::to_string(s.profileWindow) : "");
    fill.Flag("--depletion", &TFitOptions::depletion, s.fullDepletion);
    fill.Value("--rise", &TFitOptions::rise, RangeText(s.depletionRanges.rising));
    fill.Value("--plateau", &TFitOptions::plateau, RangeText(s.depletionRanges.plateau));
    if (s.oxidePermittivity) {
        // A named oxide is passed on by name, an unnamed one by its permittivity, so the recipe
        // fills just one of the two options.
        fill.Value(s.oxideName.empty() ? "--oxide-permittivity" : "--oxide",
                   s.oxideName.empty() ? &TFitOptions::oxidePermittivity : &TFitOptions::oxide,
                   s.oxideName.empty() ? Text(*s.oxidePermittivity) : s.oxideName);
    }
    fill.Value("--gate", &TFitOptions::gate, s.gate != nullptr ? std::string(s.gate->name) : "");
    fill.Value("--work-function-difference", &TFitOptions::workFunctionDifference,
               s.workFunctionDifference ? Text(*s.workFunctionDifference) : "");
    fill.Value("--series-resistance", &TFitOptions::seriesResistance,
               s.seriesResistance ? Text(*s.seriesResistance) : "");
    // The active sweep's own choices, by name.
    const std::size_t active = std::min(recipe.active, recipe.series.sweeps.size() - 1);
    const TSweepChoice& choice = recipe.series.sweeps[active].choice;
    // Without saved names for this sweep every name is empty, and the column options below stay as
    // they were.
    const TSavedNames names = active < recipe.names.size() ? recipe.names[active] : TSavedNames{};
    // The sweep's own range goes before the one in the settings.
    const std::optional<TFitRange> range =
        active < recipe.ranges.size() && recipe.ranges[active] ? recipe.ranges[active] : s.range;
    if (range) {
        // The two ends are filled separately. With -5 to -1 in the recipe and --from -3 typed, the
        // range becomes -3 to -1 and only --from is noted.
        fill.Value("--from", &TFitOptions::from, Text(range->from));
        fill.Value("--to", &TFitOptions::to, Text(range->to));
    }
    fill.Value("--column", &TFitOptions::column, names.capacitance);
    fill.Value("--voltage-column", &TFitOptions::voltageColumn, names.voltage);
    fill.Value("--capacitance-unit", &TFitOptions::capacitanceUnit,
               choice.capacitanceUnit ? choice.capacitanceUnit->name : "");
    fill.Flag("--flip-voltage", &TFitOptions::flipVoltage, choice.flipVoltage);
    // A sweep's keys by name, unless --each or --select chooses the sweeps already.
    if (choice.sweep && options.selects.empty() && !options.each) {
        // Stops at the shorter of keys and names, and skips a key without a name, since --select
        // needs one to find the column.
        for (std::size_t k = 0; k < choice.sweep->keys.size() && k < names.keys.size(); ++k) {
            if (!names.keys[k].empty()) {
                options.selects.push_back(names.keys[k] + "=" + Text(choice.sweep->keys[k].value));
            }
        }
    }
    std::vector<std::string> lines;
    for (const std::string& kept : fill.Kept()) {
        lines.push_back("レシピより指定の " + kept + " を使いました");
    }
    return lines;
}

std::vector<std::string> ApplyRecipeFile(const std::string& path, TFitOptions& options) {
    try {
        return ApplyRecipe(ReadAnalysisJson(ReadAnalysisFile(path)), options);
    } catch (const Exception& error) {
        throw Exception("--recipe " + path + ": " + error.Message());
    }
}

}  // namespace scv
