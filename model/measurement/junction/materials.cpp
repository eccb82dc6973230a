// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/junction/materials.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model/junction_sweep.h"
#include "model/measurement/junction/device_quantities.h"
#include "model/measurement/reading/text_lines.h"

namespace scv {
namespace {

// A density given per cm³, in m⁻³.
constexpr double PerCm3(double density) {
    return density * 1e6;
}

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
// Band gaps at 300 K: the same archive for the crystals (Si 1.12, Ge 0.661, GaAs 1.424, InP
// 1.344, GaN 3.39, 4H-SiC 3.23 eV); ZnO 3.37 eV (Özgür et al., as above); a CIGS absorber
// between 1.0 and 1.7 eV with its gallium content, here the upper end, which bounds them all.
// Intrinsic densities and electron affinities at 300 K, the same archive: Si 1.0e10 cm⁻³ and
// 4.05 eV, Ge 2.0e13 cm⁻³ and 4.0 eV, GaAs 2.1e6 cm⁻³ and 4.07 eV; the others are left out.
constexpr std::array kMaterials = {
    TMaterial{"Si", "Si（シリコン）", 11.7, PerCm3(3.2e19), PerCm3(1.8e19), 1.12, PerCm3(1.0e10),
              4.05},
    TMaterial{"Ge", "Ge（ゲルマニウム）", 16.2, PerCm3(1.0e19), PerCm3(5.0e18), 0.661,
              PerCm3(2.0e13), 4.0},
    TMaterial{"GaAs", "GaAs", 12.9, PerCm3(4.7e17), PerCm3(9.0e18), 1.424, PerCm3(2.1e6), 4.07},
    TMaterial{"InP", "InP", 12.5, PerCm3(5.7e17), PerCm3(1.1e19), 1.344, std::nullopt,
              std::nullopt},
    TMaterial{"GaN", "GaN（ウルツ鉱型）", 8.9, PerCm3(2.3e18), PerCm3(4.6e19), 3.39, std::nullopt,
              std::nullopt},
    TMaterial{"4H-SiC", "4H-SiC", 9.66, PerCm3(1.7e19), PerCm3(2.5e19), 3.23, std::nullopt,
              std::nullopt},
    TMaterial{"ZnO", "ZnO", 8.656, PerCm3(2.95e18), PerCm3(1.14e19), 3.37, std::nullopt,
              std::nullopt},
    TMaterial{"thin-film", "薄膜太陽電池（CIGS 吸収層）", 13, std::nullopt, std::nullopt, 1.7,
              std::nullopt, std::nullopt},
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

double IntrinsicDensityAt(const TMaterial& material, double temperature) {
    constexpr double kRoom = 300;
    const double thermal = BoltzmannConstant / ElementaryCharge;  // k/q, V/K
    return material.intrinsicDensity.value_or(0) * std::pow(temperature / kRoom, 1.5) *
           std::exp(-material.bandGap / (2 * thermal) * (1 / temperature - 1 / kRoom));
}

std::string MaterialNames() {
    std::string names;
    for (const TMaterial& material : kMaterials) {
        names += (names.empty() ? "" : ", ") + std::string(material.name);
    }
    return names;
}

}  // namespace scv
