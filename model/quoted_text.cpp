// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/quoted_text.h"

namespace scv {
namespace {

// The length in bytes of the UTF-8 sequence that starts with `lead`, or 0 for a byte that
// cannot start one.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead < 0xC2 || lead > 0xF4) {
        return 0;
    }
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
}

void AppendLatin1(std::string& out, unsigned char byte) {
    out += static_cast<char>(0xC0 | (byte >> 6));
    out += static_cast<char>(0x80 | (byte & 0x3F));
}

// U+2400 + c for the C0 controls, U+2421 for DEL: the characters that picture them.
void AppendControlPicture(std::string& out, unsigned char byte) {
    const unsigned code = byte == 0x7F ? 0x2421 : 0x2400 + byte;
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = SequenceLength(static_cast<unsigned char>(text[i]));
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

std::string AsUtf8(std::string_view text) {
    if (IsValidUtf8(text)) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            AppendLatin1(out, byte);
        }
    }
    return out;
}

namespace {

// Appends the character of `text` at `i` as it is shown and returns its length in bytes: a
// control character (a tab only where `tabs` says so) as its picture, a C1 control (which
// some terminals obey as an escape) as U+FFFD, a byte that is not UTF-8 as Latin-1.
std::size_t AppendShown(std::string& out, std::string_view text, std::size_t i, bool utf8,
                        bool tabs) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::size_t length = utf8 ? SequenceLength(byte) : 1;
    const bool c1 = utf8 ? byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0
                         : byte >= 0x80 && byte < 0xA0;
    if ((byte < 0x20 && (byte != '\t' || tabs)) || byte == 0x7F) {
        AppendControlPicture(out, byte);
    } else if (c1) {
        out += "\xEF\xBF\xBD";
    } else if (length > 1 || byte < 0x80) {
        out.append(text.substr(i, length));
    } else {
        AppendLatin1(out, byte);
    }
    return length;
}

}  // namespace

namespace {

// `text` cut as Quoted and Shortened cut it, between `open` and `close`.
std::string Cut(std::string_view text, std::string_view open, std::string_view close) {
    const bool utf8 = IsValidUtf8(text);
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++characters) {
        i += utf8 ? SequenceLength(static_cast<unsigned char>(text[i])) : 1;
    }
    const std::size_t shown = characters <= kQuotedWhole ? characters : kQuotedCharacters;
    std::string out(open);
    std::size_t i = 0;
    for (std::size_t k = 0; k < shown; ++k) {
        i += AppendShown(out, text, i, utf8, false);
    }
    if (shown == characters) {
        return out.append(close);
    }
    return out.append("…").append(close) + " (" + std::to_string(characters) + " 文字)";
}

}  // namespace

std::string Quoted(std::string_view text) {
    return Cut(text, "'", "'");
}

std::string Shortened(std::string_view text) {
    return Cut(text, "", "");
}

std::string Printable(std::string_view text) {
    const bool utf8 = IsValidUtf8(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        i += AppendShown(out, text, i, utf8, true);
    }
    return out;
}

}  // namespace scv
