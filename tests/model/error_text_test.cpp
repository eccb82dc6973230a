// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/error_text.h"

#include <gtest/gtest.h>

namespace {

// Ties ErrorBoxText's added full stop to the last byte of the message: letters, digits, '/' and
// the final byte of Japanese text lie above '.' (0x2E) and gain one, while ')', '-', a space, a
// tab, '.' itself and an empty message stay unchanged.
TEST(ErrorBoxText, AddsAFullStopOnlyAfterCharactersAboveIt) {
    const struct {
        const char* message;
        const char* text;
    } cases[] = {
        {"0 による浮動小数点数除算", "0 による浮動小数点数除算."},  // double-byte last character
        {"'abc' は浮動小数点数ではありません", "'abc' は浮動小数点数ではありません."},
        {"Done", "Done."},
        {"Version 2", "Version 2."},
        {"Already ended.", "Already ended."},
        {"In parentheses (x)", "In parentheses (x)"},  // ')' is 0x29
        {"Trailing space ", "Trailing space "},
        {"Hyphen -", "Hyphen -"},
        {"Slash /", "Slash /."},  // '/' is 0x2F, just above '.'
        {"Tab\t", "Tab\t"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scv::ErrorBoxText(c.message), c.text) << "message: [" << c.message << "]";
    }
}

}  // namespace
