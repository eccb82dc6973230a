// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/measurement/junction/materials.h"
#include "model/measurement/junction/mott_schottky_fit.h"

namespace scv {

// The MOS room (model/measurement/mos/): a metal–oxide–semiconductor capacitor's sweep becomes
// its oxide, flat band, doping and interface traps; it builds on reading/ and junction/, as the
// junction analysis does, and knows nothing of series.
//
// What sits on the substrate: the gate insulator, known by its relative permittivity ε_ox, and
// the gate, known by its work function φ_m, whose difference to the substrate's
//   φ_ms = φ_m − φ_s,  φ_s = χ + E_g/2 + ψ_B (p-type), χ + E_g/2 − ψ_B (n-type),
//   ψ_B = (kT/q)·ln(N/n_i)
// is where the bands of an ideal capacitor would be flat.
struct TOxide {
    std::string_view name;         // as --oxide takes it: "SiO2", ...
    std::string_view displayName;  // as the panel shows it: "SiO₂"
    double permittivity = 0;
};

std::span<const TOxide> Oxides();
const TOxide* FindOxide(std::string_view name);  // in any case; nothing for an unknown one
std::string OxideNames();                        // "SiO2, Al2O3, HfO2, Si3N4"

// A gate: a metal of known work function, or a degenerately doped polysilicon whose Fermi level
// lies at the conduction band (n⁺, φ_m = χ) or the valence band (p⁺, φ_m = χ + E_g) of silicon.
enum class TGateKind { Metal, NPolysilicon, PPolysilicon };
struct TGate {
    std::string_view name;         // as --gate takes it: "Al", "n+poly", "p+poly"
    std::string_view displayName;  // "Al", "n⁺ ポリシリコン", ...
    TGateKind kind = TGateKind::Metal;
    double workFunction = 0;  // φ_m of a metal, eV
};

std::span<const TGate> Gates();
const TGate* FindGate(std::string_view name);
std::string GateNames();

// ψ_B = (kT/q)·ln(N/n_i): how far the Fermi level of a substrate of doping N lies from midgap.
double FermiPotential(double density, double intrinsicDensity, double temperature);

// φ_ms of `gate` on a substrate of `material` (silicon: the polysilicon gates are silicon's),
// of doping `density` and type `substrate` at `temperature`. Throws Exception where the
// material has no electron affinity or intrinsic density in the table, or a polysilicon gate
// sits on another semiconductor than silicon.
double WorkFunctionDifference(const TGate& gate, const TMaterial& material, TCarrier substrate,
                              double density, double temperature);

}  // namespace scv
