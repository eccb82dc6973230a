// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/materials.h"

#include <algorithm>
#include <array>

#include "model/measurement/text_lines.h"

namespace scv {
namespace {

constexpr double kPerCubicCentimetre = 1e6;  // m⁻³ in one cm⁻³

// Si, Ge, GaAs, InP, GaN (wurtzite) and 4H-SiC: the Ioffe Institute's "New Semiconductor
// Materials" archive (www.ioffe.ru/SVA/NSM/Semicond/), Basic Parameters at 300 K: the static
// dielectric constant and the effective densities of states N_c and N_v.
// ZnO: Ü. Özgür et al., "A comprehensive review of ZnO materials and devices", J. Appl. Phys.
// 98, 041301 (2005), Table I: the static dielectric constant 8.656 and the effective masses
// m_e* = 0.24 and m_h* = 0.59, from which N = 2.51e19 cm⁻³ · (m*/m₀)^(3/2) at 300 K.
// Thin-film cell: a Cu(In,Ga)Se₂ absorber; its C–V analysis takes ε_s between 10 and 13 (the
// documentation of the grapa package's C–V curves, Empa: "For CIGS, suitable values may be
// 10 to 13"), here the upper value. Its bands are not those of a single crystal, so no density
// of states is given.
constexpr std::array kMaterials = {
    TMaterial{"Si", "Si（シリコン）", 11.7, 3.2e19 * kPerCubicCentimetre, 1.8e19 * kPerCubicCentimetre},
    TMaterial{"Ge", "Ge（ゲルマニウム）", 16.2, 1.0e19 * kPerCubicCentimetre, 5.0e18 * kPerCubicCentimetre},
    TMaterial{"GaAs", "GaAs", 12.9, 4.7e17 * kPerCubicCentimetre, 9.0e18 * kPerCubicCentimetre},
    TMaterial{"InP", "InP", 12.5, 5.7e17 * kPerCubicCentimetre, 1.1e19 * kPerCubicCentimetre},
    TMaterial{"GaN", "GaN（ウルツ鉱型）", 8.9, 2.3e18 * kPerCubicCentimetre, 4.6e19 * kPerCubicCentimetre},
    TMaterial{"4H-SiC", "4H-SiC", 9.66, 1.7e19 * kPerCubicCentimetre, 2.5e19 * kPerCubicCentimetre},
    TMaterial{"ZnO", "ZnO", 8.656, 2.95e18 * kPerCubicCentimetre, 1.14e19 * kPerCubicCentimetre},
    TMaterial{"thin-film", "薄膜太陽電池（CIGS 吸収層）", 13, std::nullopt, std::nullopt},
};

}  // namespace

std::span<const TMaterial> Materials() {
    return kMaterials;
}

const TMaterial* FindMaterial(std::string_view name) {
    const std::string wanted = LowerAscii(Trimmed(name));
    const auto found = std::find_if(kMaterials.begin(), kMaterials.end(), [&](const TMaterial& m) {
        return LowerAscii(m.name) == wanted;
    });
    return found == kMaterials.end() ? nullptr : &*found;
}

std::string MaterialNames() {
    std::string names;
    for (const TMaterial& material : kMaterials) {
        names += (names.empty() ? "" : ", ") + std::string(material.name);
    }
    return names;
}

}  // namespace scv
