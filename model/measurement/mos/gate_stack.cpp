// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/mos/gate_stack.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model/exceptions.h"
#include "model/junction_sweep.h"
#include "model/measurement/junction/device_quantities.h"
#include "model/measurement/reading/remedied_text.h"
#include "model/measurement/reading/text_lines.h"

namespace scv {
namespace {

// Relative permittivities of gate insulators as MOS work commonly takes them: thermal SiO₂ 3.9,
// Si₃N₄ 7.5, and the deposited high-k films Al₂O₃ 9 and HfO₂ 25 (J. Robertson, "High dielectric
// constant oxides", Eur. Phys. J. Appl. Phys. 28, 265 (2004)). A film of other stoichiometry
// or phase differs: --oxide-permittivity states its own.
constexpr std::array kOxides = {
    TOxide{"SiO2", "SiO₂", 3.9},
    TOxide{"Al2O3", "Al₂O₃", 9},
    TOxide{"HfO2", "HfO₂", 25},
    TOxide{"Si3N4", "Si₃N₄", 7.5},
};

// Aluminium's work function as MOS textbooks take it for an Al gate on SiO₂, 4.1 eV (its
// vacuum value is about 4.28 eV); the polysilicon gates are silicon's own band edges.
constexpr std::array kGates = {
    TGate{"Al", "Al", TGateKind::Metal, 4.1},
    TGate{"n+poly", "n⁺ ポリシリコン", TGateKind::NPolysilicon, 0},
    TGate{"p+poly", "p⁺ ポリシリコン", TGateKind::PPolysilicon, 0},
};

template <typename T, std::size_t N>
const T* FindNamed(const std::array<T, N>& table, std::string_view name) {
    const std::string wanted = LowerAscii(Trimmed(name));
    const auto found = std::find_if(table.begin(), table.end(),
                                    [&](const T& item) { return LowerAscii(item.name) == wanted; });
    return found == table.end() ? nullptr : &*found;
}

template <typename T, std::size_t N>
std::string NamesOf(const std::array<T, N>& table) {
    std::string names;
    for (const T& item : table) {
        names += (names.empty() ? "" : ", ") + std::string(item.name);
    }
    return names;
}

}  // namespace

std::span<const TOxide> Oxides() {
    return kOxides;
}

const TOxide* FindOxide(std::string_view name) {
    return FindNamed(kOxides, name);
}

std::string OxideNames() {
    return NamesOf(kOxides);
}

std::span<const TGate> Gates() {
    return kGates;
}

const TGate* FindGate(std::string_view name) {
    return FindNamed(kGates, name);
}

std::string GateNames() {
    return NamesOf(kGates);
}

double FermiPotential(double density, double intrinsicDensity, double temperature) {
    return BoltzmannConstant * temperature / ElementaryCharge *
           std::log(density / intrinsicDensity);
}

double WorkFunctionDifference(const TGate& gate, const TMaterial& material, TCarrier substrate,
                              double density, double temperature) {
    if (!material.electronAffinity || !material.intrinsicDensity) {
        throw ERemedied(TRemediedText("材料 " + std::string(material.name) +
                                      " の電子親和力と真性キャリア密度が表にないので、ゲートの"
                                      "仕事関数差を求められません。")
                            .Then({TSetting::WorkFunctionDifference, ""})
                            .Then("を指定してください"));
    }
    if (gate.kind != TGateKind::Metal && material.name != "Si") {
        throw Exception("ポリシリコンのゲートはシリコン基板にだけ使えます（材料 " +
                        std::string(material.name) + "）");
    }
    const double affinity = *material.electronAffinity;
    const double metal = gate.kind == TGateKind::Metal          ? gate.workFunction
                         : gate.kind == TGateKind::NPolysilicon ? affinity
                                                                : affinity + material.bandGap;
    const double fermi =
        FermiPotential(density, IntrinsicDensityAt(material, temperature), temperature);
    const double semiconductor =
        affinity + material.bandGap / 2 + (substrate == TCarrier::P ? fermi : -fermi);
    return metal - semiconductor;
}

}  // namespace scv
