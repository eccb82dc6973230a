// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/text_lines.h"

#include <algorithm>

namespace scv {

bool TLineCursor::Next(std::string_view& line) {
    // A text that ends in a line end has no empty line after it: "a\n" gives "a" and then false,
    // with `line` left as it was.
    if (at_ >= text_.size()) {
        return false;
    }
    // A mark that is not found is kept as the text's size, which at_ cannot pass while lines
    // remain, so it is not sought again.
    const auto next = [&](char mark, std::size_t& cached) {
        if (!searched_ || cached < at_) {
            const std::size_t found = text_.find(mark, at_);
            cached = found == std::string_view::npos ? text_.size() : found;
        }
    };
    next('\n', nextLineFeed_);
    next('\r', nextReturn_);
    searched_ = true;
    const std::size_t end = std::min(nextLineFeed_, nextReturn_);
    line = text_.substr(at_, end - at_);
    lineStart_ = at_;
    at_ = end;
    // CR is skipped before LF, so CRLF is one end, while LF then CR ends two lines, the second
    // empty.
    if (at_ < text_.size() && text_[at_] == '\r') {
        ++at_;
    }
    if (at_ < text_.size() && text_[at_] == '\n') {
        ++at_;
    }
    ++number_;
    return true;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

}  // namespace scv
