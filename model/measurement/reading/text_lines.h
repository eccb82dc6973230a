// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace scv {

// Walks a text line by line, without the line ends, counting lines from 1. A line ends in LF,
// CRLF or a lone CR, in any mix; the last one may lack its end. One pass, however the lines
// end: a CR-only file of a single "line" of 50 MB is read once.
class TLineCursor {
public:
    explicit TLineCursor(std::string_view text) : text_(text) {}

    bool Next(std::string_view& line);
    std::size_t Number() const { return number_; }        // of the line last read
    std::size_t LineStart() const { return lineStart_; }  // its offset in the text
    std::size_t Offset() const { return at_; }            // of the next line

private:
    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t lineStart_ = 0;
    std::size_t number_ = 0;
    // The next LF and CR at or after at_, found once each and kept until passed, so that every
    // byte is looked at a bounded number of times whatever the mix of line ends.
    std::size_t nextLineFeed_ = 0;
    std::size_t nextReturn_ = 0;
    bool searched_ = false;
};

// `text` without the spaces and tabs at both ends.
std::string_view Trimmed(std::string_view text);

// `text` with ASCII letters in lower case; other bytes as they are.
std::string LowerAscii(std::string_view text);

}  // namespace scv
