// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/fit/fit_wording.h"

namespace scv {
namespace {

// The option that sets a setting, without its value.
std::string OptionName(TSetting setting) {
    // The switch has no default, so a compiler with enum warnings on can point out a setting added
    // without an option here; the return after it covers a value outside the enumerators.
    switch (setting) {
        case TSetting::Permittivity:
            return "--permittivity";
        case TSetting::Area:
            return "--area";
        case TSetting::Convention:
            return "--convention";
        case TSetting::Carrier:
            return "--carrier";
        case TSetting::FlipVoltage:
            return "--flip-voltage";
        case TSetting::Range:
            // Two options share this setting, so the result is a label for messages, not something
            // to type as it stands.
            return "--from/--to";
        case TSetting::ProfileWindow:
            return "--profile-window";
        case TSetting::Temperature:
            return "--temperature";
        case TSetting::States:
            return "--states";
        case TSetting::FullDepletion:
            return "--depletion";
        case TSetting::Rise:
            return "--rise";
        case TSetting::Plateau:
            return "--plateau";
        case TSetting::Device:
            return "--device";
        case TSetting::Material:
            return "--material";
        case TSetting::OxidePermittivity:
            return "--oxide-permittivity";
        case TSetting::Gate:
            return "--gate";
        case TSetting::WorkFunctionDifference:
            return "--work-function-difference";
        case TSetting::CapacitanceColumn:
            return "--column";
        case TSetting::CapacitanceUnit:
            return "--capacitance-unit";
        case TSetting::VoltageColumn:
            return "--voltage-column";
        case TSetting::Sweep:
            return "--select";
        case TSetting::EachSweep:
            return "--each";
        case TSetting::SeriesResistance:
            return "--series-resistance";
    }
    return "--help";
}

}  // namespace

std::string OptionOf(const TRemedy& remedy) {
    const std::string option = OptionName(remedy.setting);
    if (remedy.value.empty()) {
        return option;
    }
    // For a sweep the remedy's value is a column name, so the placeholder 値 marks the number the
    // user still has to fill in; the quotes keep a name with spaces one shell argument.
    if (remedy.setting == TSetting::Sweep) {
        return option + " '" + remedy.value + "=値'";
    }
    return option + " " + remedy.value;
}

std::string OptionWording(const TRemedy& remedy) {
    return remedy.aside ? OptionOf(remedy) : RemedyName(remedy) + "（" + OptionOf(remedy) + "）";
}

// OptionWording goes in as the callback that words the remedies, so the model's text itself needs
// to know nothing of the command line.
std::string Worded(const TRemediedText& text) {
    return text.Worded(OptionWording);
}

// Just the warning's text is worded; the 警告 prefix is added by the caller.
std::string Worded(const TWarning& warning) {
    return Worded(warning.text);
}

}  // namespace scv
