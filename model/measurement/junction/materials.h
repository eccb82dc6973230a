// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace scv {

// Semiconductors a user picks rather than types: the relative permittivity and the effective
// densities of states of the conduction and the valence band at 300 K (m⁻³), which the barrier
// height needs. A thin-film cell's absorber is known by its permittivity alone.
struct TMaterial {
    std::string_view name;         // as --material takes it: "Si", "4H-SiC", ...
    std::string_view displayName;  // as the panel shows it
    double permittivity = 0;
    std::optional<double> conductionStates;  // N_C(300 K), m⁻³
    std::optional<double> valenceStates;     // N_V(300 K), m⁻³
};

std::span<const TMaterial> Materials();

// The material of that name, in any case; nothing for an unknown one.
const TMaterial* FindMaterial(std::string_view name);

// The names --material takes, for a message: "Si, Ge, GaAs, ...".
std::string MaterialNames();

}  // namespace scv
