// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/error_text.h"

namespace scv {

std::string ErrorBoxText(std::string_view message) {
    std::string text(message);
    // In UTF-8 every byte of a multi-byte character is 0x80 or above, so looking at the last
    // byte decides the same way as comparing the whole last character.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
        text += '.';
    }
    return text;
}

}  // namespace scv
