// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/text_lines.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace scv {

// Splits text into lines at LF, CR or CRLF, either from a string held in memory or from a source
// read in chunks. Both walkers remember the nearest LF and CR ahead, cut the line at the earlier
// one, then step over the line end, so "a\r\nb" gives "a" and "b" while "\n\r" ends two lines. The
// stream refills its buffer when no line end is in view, which moves the bytes a returned line
// points to. Two small helpers trim and lower-case text.
bool TLineCursor::Next(std::string_view& line) {
    if (at_ >= text_.size()) {
        return false;
    }
    const auto next = [&](char mark, std::size_t& cached) {
        // Both caches start at 0, which is not below at_ on the first call; without searched_ that
        // 0 would pass for a mark found at offset 0.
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
    if (at_ < text_.size() && text_[at_] == '\r') {
        ++at_;
    }
    if (at_ < text_.size() && text_[at_] == '\n') {
        ++at_;
    }
    ++number_;
    return true;
}

TLineStream::TLineStream(TByteSource& source, std::string pending, std::uint64_t offset,
                         std::size_t numberBefore)
    : source_(&source), base_(offset), number_(numberBefore) {
    // The extra chunk also makes the buffer exist when pending is empty.
    Reserve(pending.size() + kChunk);
    std::memcpy(buffer_.get(), pending.data(), pending.size());
    size_ = pending.size();
    lineFeedSearched_ = returnSearched_ = offset;
}

void TLineStream::Reserve(std::size_t capacity) {
    if (capacity <= capacity_) {
        return;
    }
    // Not cleared: every byte is written by a read before it is looked at.
    auto larger = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) {
        std::memcpy(larger.get(), buffer_.get(), size_);
    }
    buffer_ = std::move(larger);
    capacity_ = capacity;
    data_ = buffer_.get();
}

// Starting with ended_ true keeps Refill from touching source_ and buffer_, both null here. The
// text must outlive the stream.
TLineStream::TLineStream(std::string_view whole, std::uint64_t offset, std::size_t numberBefore)
    : data_(whole.data()), size_(whole.size()), base_(offset), ended_(true), number_(numberBefore) {
    lineFeedSearched_ = returnSearched_ = offset;
}

std::uint64_t TLineStream::NextMark(char mark, std::uint64_t& found,
                                    std::uint64_t& searchedTo) const {
    const std::uint64_t at = base_ + at_;
    if (found != kNone && found >= at) {
        return found;
    }
    // Bytes already searched in vain are skipped: after 10 bytes without a mark, the search
    // resumes at offset 10 once more have been read.
    const std::uint64_t from = std::max(at, searchedTo);
    const std::uint64_t end = base_ + size_;
    if (from < end) {
        const auto* hit = static_cast<const char*>(
            std::memchr(data_ + (from - base_), mark, static_cast<std::size_t>(end - from)));
        if (hit != nullptr) {
            found = base_ + static_cast<std::uint64_t>(hit - data_);
            return found;
        }
    }
    searchedTo = end;
    found = kNone;
    return kNone;
}

// Drops the lines handed out and reads at least a chunk more; as much more as is held, so
// that a line of any length is read in a number of reads that grows with its logarithm.
bool TLineStream::Refill() {
    if (ended_) {
        return false;
    }
    // base_ + at_ is the same before and after the move (100 + 30 becomes 130 + 0), so the cached
    // marks, kept as offsets in the text, stay valid.
    if (at_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + at_, size_ - at_);
        base_ += at_;
        size_ -= at_;
        at_ = 0;
    }
    const std::size_t wanted = std::max(kChunk, size_);
    Reserve(size_ + wanted);
    const std::size_t got = source_->Read(buffer_.get() + size_, wanted);
    size_ += got;
    // Only a read of zero bytes means the end; a short read does not.
    ended_ = got == 0;
    return true;
}

bool TLineStream::Next(std::string_view& line) {
    while (true) {
        const std::uint64_t end = std::min(NextMark('\n', nextLineFeed_, lineFeedSearched_),
                                           NextMark('\r', nextReturn_, returnSearched_));
        if (end != kNone) {
            const std::size_t e = static_cast<std::size_t>(end - base_);
            if (data_[e] == '\r' && e + 1 == size_ && !ended_) {
                Refill();  // the CR may be the first half of a CRLF
                // Refill may have shifted the data, so e is stale and must be worked out again. If
                // nothing more came, ended_ is now set and the CR ends the line alone.
                continue;
            }
            line = std::string_view(data_ + at_, e - at_);
            lineStart_ = base_ + at_;
            at_ = e + 1;
            if (data_[e] == '\r' && at_ < size_ && data_[at_] == '\n') {
                ++at_;
            }
            ++number_;
            return true;
        }
        if (ended_) {
            // Text that ends in a line end yields no extra empty line.
            if (at_ >= size_) {
                return false;
            }
            line = std::string_view(data_ + at_, size_ - at_);
            lineStart_ = base_ + at_;
            at_ = size_;
            ++number_;
            return true;
        }
        Refill();
    }
}

// The result points into the caller's bytes, and is empty when text is all blanks.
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
