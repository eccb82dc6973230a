// SPDX-License-Identifier: GPL-3.0-or-later
// A saved analysis from any bytes applied as a recipe: the options it stands for, read back into
// settings and a request as the command line reads them.
#include "model/measurement/analysis/saved_analysis.h"
#include "tests/fuzz/fuzz_input.h"
#include "tools/fit/fit_recipe.h"
#include "tools/fit/fit_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    scv::fuzz::Refusing([&] {
        const scv::TSavedAnalysis recipe = scv::ReadAnalysisJson(scv::fuzz::Bytes(data, size));
        scv::TFitOptions options;
        scv::ApplyRecipe(recipe, options);
        scv::SettingsOf(options);
        scv::RequestOf(options);
    });
    return 0;
}
