// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace scv {

// Semiconductors a user picks rather than types: the relative permittivity, the effective
// densities of states of the conduction and the valence band at 300 K (m⁻³), which the barrier
// height needs, and the band gap, which bounds a plausible diffusion potential. A thin-film
// cell's absorber is known by its permittivity and its band gap alone. A MOS capacitor's
// substrate also needs its intrinsic density (the Fermi level's distance from midgap, the
// threshold, the doping from the inversion minimum) and its electron affinity (the work
// function difference to a gate), given for the crystals whose values are well established.
struct TMaterial {
    std::string_view name;         // as --material takes it: "Si", "4H-SiC", ...
    std::string_view displayName;  // as the panel shows it
    double permittivity = 0;
    std::optional<double> conductionStates;  // N_C(300 K), m⁻³
    std::optional<double> valenceStates;     // N_V(300 K), m⁻³
    double bandGap = 0;  // E_g(300 K), eV: what a diffusion potential stays below
    std::optional<double> intrinsicDensity;  // n_i(300 K), m⁻³
    std::optional<double> electronAffinity;  // χ, eV
};

// n_i at T from its value at 300 K, as the effective densities of states and the Boltzmann
// factor of half the gap change: n_i(T) = n_i(300 K)·(T/300 K)^3/2·exp(−E_g/2k·(1/T − 1/300 K)),
// the gap taken as its 300 K value.
double IntrinsicDensityAt(const TMaterial& material, double temperature);

std::span<const TMaterial> Materials();

// The material of that name, in any case; nothing for an unknown one.
const TMaterial* FindMaterial(std::string_view name);

// The names --material takes, for a message: "Si, Ge, GaAs, ...".
std::string MaterialNames();

}  // namespace scv
