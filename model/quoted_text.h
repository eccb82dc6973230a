// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace scv {

// A piece of outside text as a message quotes it: between single quotes, whole up to
// kQuotedWhole characters, otherwise its first kQuotedCharacters characters, "…" and its
// length, so that a field of a megabyte does not become a message of a megabyte:
//   'abc'    'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx…' (1048576 文字)
// Control characters other than the tab are shown as their pictures (NUL as "␀"), so that none
// of them cuts the message short or moves its lines; bytes that are not UTF-8 are read as
// Latin-1.
inline constexpr std::size_t kQuotedWhole = 40;
inline constexpr std::size_t kQuotedCharacters = 32;
std::string Quoted(std::string_view text);

// The same cut without the quotes, for a name in a list or a label: whole up to kQuotedWhole
// characters, otherwise its first kQuotedCharacters, "…" and its length:
//   Cs [pF]    xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx… (1048576 文字)
std::string Shortened(std::string_view text);

// At most this many items of outside input (columns, values of a key) in one list of a
// message; the rest are counted ("… ほか 960 列").
inline constexpr std::size_t kListedItems = 40;

// `text` whole, as a line of a terminal's table shows it safely: every control character, the
// tab and the line ends too, as its picture ("a␊b"), the C1 controls as "�", and bytes that are
// not UTF-8 as Latin-1. A file's name can hold any of them, and an escape sequence reaching a
// terminal would act on it.
std::string Printable(std::string_view text);

// `text` as UTF-8: itself when it is valid UTF-8, otherwise read as Latin-1, byte by byte.
std::string AsUtf8(std::string_view text);

bool IsValidUtf8(std::string_view text);

}  // namespace scv
