// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/quoted_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(QuotedText, ShortTextsAreQuotedWholeAndLongOnesInPart) {
    const struct {
        std::string text;
        std::string quoted;
    } cases[] = {
        {"", "''"},
        {"abc", "'abc'"},
        {std::string(40, 'x'), "'" + std::string(40, 'x') + "'"},
        {std::string(41, 'x'), "'" + std::string(32, 'x') + "…' (41 文字)"},
        {std::string(1 << 20, 'x'), "'" + std::string(32, 'x') + "…' (1048576 文字)"},
        // Characters, not bytes, are counted and cut: no multi-byte character is split.
        {std::string(50, 'a') + "", "'" + std::string(32, 'a') + "…' (50 文字)"},
        {[] {
             std::string s;
             for (int i = 0; i < 41; ++i) {
                 s += "測";
             }
             return s;
         }(),
         [] {
             std::string s = "'";
             for (int i = 0; i < 32; ++i) {
                 s += "測";
             }
             return s + "…' (41 文字)";
         }()},
        // Control characters are pictured: a NUL cannot cut the message, a CR cannot move it.
        {"1\0"
         "2\r3\x7F"s,
         "'1\u24002\u240D3\u2421'"},
        // Latin-1 is read as Latin-1.
        {"\xB5"
         "F",
         "'\u00B5F'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scv::Quoted(c.text), c.quoted) << c.text.substr(0, 20);
    }
    // A name in a list is cut alike, without the quotes.
    EXPECT_EQ(scv::Shortened("Cs [pF]"), "Cs [pF]");
    EXPECT_EQ(scv::Shortened(std::string(1 << 20, 'x')), std::string(32, 'x') + "… (1048576 文字)");
    EXPECT_EQ(scv::Shortened("a\nb"), "a\u240Ab");
}

// A file's name in a terminal's table: whole, with nothing that moves the table's lines or
// speaks to the terminal.
TEST(QuotedText, PrintableTextShowsEveryControlCharacterAsItsPicture) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain name.csv", "plain name.csv"},
        {"a\nb\tc\r", "a\u240Ab\u2409c\u240D"},
        {"\x1B[2J\x1B]0;title\x07x", "\u241B[2J\u241B]0;title\u2407x"},
        {"\xC2\x9B"
         "31m",
         "\uFFFD31m"},  // the C1 escape, in UTF-8
        {"\x9B"
         "31m\xB5",
         "\uFFFD31m\u00B5"},  // and in Latin-1
        {std::string(100, 'x'), std::string(100, 'x')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scv::Printable(c.text), c.shown);
    }
}

}  // namespace
