// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "model/byte_source.h"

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

// The same walk over a text that arrives from a source in chunks: the lines and their numbers
// are TLineCursor's over the whole text, and memory holds one chunk and the longest line. A
// line is handed out once its end is known (a CR at a chunk's end waits for the next byte, which
// may be its LF). It continues where another reading left off: after `numberBefore` lines and
// `offset` bytes of the text, with `pending` the bytes already taken from the source that come
// next.
class TLineStream {
public:
    static constexpr std::size_t kChunk = 1 << 20;

    TLineStream(TByteSource& source, std::string pending, std::uint64_t offset,
                std::size_t numberBefore);
    // Over a text in memory, in place.
    TLineStream(std::string_view whole, std::uint64_t offset, std::size_t numberBefore);

    // The next line, valid until the next call.
    bool Next(std::string_view& line);
    std::size_t Number() const { return number_; }
    std::uint64_t LineStart() const { return lineStart_; }
    std::uint64_t Offset() const { return base_ + at_; }  // of the next line

private:
    static constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();
    bool Refill();
    std::uint64_t NextMark(char mark, std::uint64_t& found, std::uint64_t& searchedTo) const;

    TByteSource* source_ = nullptr;
    void Reserve(std::size_t capacity);

    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    const char* data_ = nullptr;  // buffer_, or the whole text
    std::size_t size_ = 0;        // bytes in data_
    std::size_t at_ = 0;          // the next line's start in data_
    std::uint64_t base_ = 0;      // the offset in the text of data_[0]
    bool ended_ = false;          // the source has nothing more
    std::uint64_t lineStart_ = 0;
    std::size_t number_ = 0;
    // As TLineCursor's: the next LF and CR found, and how far none was, in offsets of the text.
    mutable std::uint64_t nextLineFeed_ = kNone;
    mutable std::uint64_t lineFeedSearched_ = 0;
    mutable std::uint64_t nextReturn_ = kNone;
    mutable std::uint64_t returnSearched_ = 0;
};

// `text` without the spaces and tabs at both ends.
std::string_view Trimmed(std::string_view text);

// `text` with ASCII letters in lower case; other bytes as they are.
std::string LowerAscii(std::string_view text);

}  // namespace scv
