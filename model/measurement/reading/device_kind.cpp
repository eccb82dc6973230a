// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/device_kind.h"

#include <array>
#include <vector>

#include "model/measurement/reading/text_lines.h"

namespace scv {
namespace {

// Maps device kinds to and from text: one table backs the name, the display name and the lookup by
// name, while header lines go through a separate word search. That search splits a line into
// lower-case words, lets each recognised word vote for a kind, and gives a kind only when the
// votes agree or MoreTelling settles them.
struct Kind {
    TDeviceKind kind;
    std::string_view name;
    std::string_view display;
};

constexpr std::array kKinds = {
    Kind{TDeviceKind::Schottky, "schottky", "ショットキー接合（金属・半導体）"},
    Kind{TDeviceKind::PN, "pn", "p–n/PIN 接合（パッド・ストリップ検出器を含む）"},
    Kind{TDeviceKind::Lgad, "lgad", "利得層つき検出器（LGAD）"},
    Kind{TDeviceKind::Electrochemical, "electrochemical", "電気化学（半導体・電解液）"},
    Kind{TDeviceKind::Mos, "mos", "MOS キャパシタ"},
};

// The words of a line, in lower case, split at anything but letters, digits, '+' and '-'.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : LowerAscii(line)) {
        // Bytes outside ASCII fail each test and so split words: "p-n" stays whole, but the same
        // text with an en dash gives "p" and "n".
        const bool part = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-';
        if (part) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it is emptied before the next word
            // is gathered.
            word.clear();
        }
    }
    // A word that runs to the end of the line has no separator after it to store it.
    if (!word.empty()) {
        words.push_back(std::move(word));
    }
    return words;
}

}  // namespace

std::string DeviceName(TDeviceKind kind) {
    for (const Kind& k : kKinds) {
        if (k.kind == kind) {
            return std::string(k.name);
        }
    }
    return {};
}

std::string DeviceDisplayName(TDeviceKind kind) {
    for (const Kind& k : kKinds) {
        if (k.kind == kind) {
            return std::string(k.display);
        }
    }
    return {};
}

std::optional<TDeviceKind> DeviceNamed(std::string_view name) {
    const std::string wanted = LowerAscii(Trimmed(name));
    for (const Kind& k : kKinds) {
        if (wanted == k.name) {
            return k.kind;
        }
    }
    // Spellings the table lacks; the input is already trimmed and in lower case, so " PIN "
    // matches here.
    if (wanted == "pin" || wanted == "p-n" || wanted == "p-i-n") {
        return TDeviceKind::PN;
    }
    return std::nullopt;
}

// One-directional and false for equal kinds, so callers ask it both ways round before they treat
// two kinds as a conflict.
bool MoreTelling(TDeviceKind kind, TDeviceKind than) {
    return kind == TDeviceKind::Lgad && than == TDeviceKind::PN;
}

std::optional<TDeviceKind> DeviceOfLine(std::string_view line) {
    std::optional<TDeviceKind> found;
    bool several = false;
    const auto say = [&](TDeviceKind kind) {
        // A gain-layer detector is a detector, a sensor, a pad: the more telling word decides.
        if (found && MoreTelling(*found, kind)) {
            return;
        }
        if (found && MoreTelling(kind, *found)) {
            found = kind;
            return;
        }
        // Compared before `found` is overwritten, and never reset: "Schottky pad" sets it, and no
        // later word can make the line sure again.
        several = several || (found && *found != kind);
        found = kind;
    };
    const std::vector<std::string> words = Words(line);
    for (std::size_t k = 0; k < words.size(); ++k) {
        const std::string& w = words[k];
        // Empty at the last word, so "gain" or "pn" ending a line names nothing.
        const std::string next = k + 1 < words.size() ? words[k + 1] : std::string();
        if (w == "schottky") {
            say(TDeviceKind::Schottky);
        } else if (w == "lgad" || w == "lgads" || (w == "gain" && next.starts_with("layer"))) {
            say(TDeviceKind::Lgad);
        } else if (w == "pin" || w == "p-i-n" || w == "p-n" || w == "led" || w == "pad" ||
                   w == "sensor" || w == "detector" || (w == "pn" && next == "junction")) {
            say(TDeviceKind::PN);
        } else if (w == "mos" || w == "moscap" || w == "mis" || w == "oxide") {
            say(TDeviceKind::Mos);
        } else if (w.starts_with("electrochem") || w == "electrolyte" || w == "photoanode" ||
                   w == "photocathode" || w == "potentio") {
            say(TDeviceKind::Electrochemical);
        }
    }
    return several ? std::nullopt : found;
}

}  // namespace scv
