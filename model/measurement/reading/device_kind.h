// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace scv {

// What a measured device is decides what its C–V means:
//  - Schottky: a metal–semiconductor contact: V_bi and the barrier height Φ_B;
//  - PN: a p–n or PIN junction, pad and strip detectors among them: V_bi and the full
//    depletion knee;
//  - Lgad: a detector with a gain layer: the gain layer's depletion, then the bulk's;
//  - Electrochemical: a semiconductor–electrolyte contact, its voltage the electrode's
//    potential: the flat-band potential;
//  - Mos: a metal–oxide–semiconductor capacitor: its oxide, flat band and interface traps.
// A measurement of no stated kind is analysed as the program always did: the Mott–Schottky
// fit with V_bi, and Φ_B and the knee where they are asked for.
enum class TDeviceKind { Schottky, PN, Lgad, Electrochemical, Mos };
inline constexpr std::array kDeviceKinds = {TDeviceKind::Schottky, TDeviceKind::PN,
                                            TDeviceKind::Lgad, TDeviceKind::Electrochemical,
                                            TDeviceKind::Mos};

// "schottky", "pn", "lgad", "electrochemical", "mos": as --device takes them.
std::string DeviceName(TDeviceKind kind);
// "ショットキー接合", "p–n/PIN 接合", ...: as the panel shows them.
std::string DeviceDisplayName(TDeviceKind kind);
// The kind of that name, in any case ("PIN" and "p-n" are pn); nothing for another.
std::optional<TDeviceKind> DeviceNamed(std::string_view name);

// Whether a word for `kind` says more than one for `than`: a gain-layer detector is also a
// detector, a sensor and a pad, so that "LGAD" beside "sensor" names a gain-layer detector.
bool MoreTelling(TDeviceKind kind, TDeviceKind than);

// The kind a header line's words suggest: "Schottky", "LGAD" or "gain layer", "PIN", "p-n",
// "LED", "pad", "sensor", "detector", "MOS", "oxide", "electrochemical", "electrolyte",
// "photoanode"; nothing where they say none or more than one.
std::optional<TDeviceKind> DeviceOfLine(std::string_view line);

}  // namespace scv
