// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "model/byte_source.h"

// A text handed over in pieces of `piece` bytes, as a pipe or a slow disk gives it, never whole:
// what a reader keeps of it must outlive each piece, and a line may break across any two. It
// can start again only where `rewinds` says so, and says its size only where `sizeKnown` does
// (a file does, a pipe does not).
class TPiecesSource : public scv::TByteSource {
public:
    TPiecesSource(std::string text, std::size_t piece, bool rewinds = true, bool sizeKnown = false,
                  std::string name = "pieces")
        : text_(std::move(text)),
          piece_(piece),
          rewinds_(rewinds),
          sizeKnown_(sizeKnown),
          name_(std::move(name)) {}

    std::size_t Read(char* buffer, std::size_t size) override {
        const std::size_t n = std::min({size, piece_, text_.size() - at_});
        std::copy_n(text_.data() + at_, n, buffer);
        at_ += n;
        return n;
    }
    bool Rewind() override {
        at_ = 0;
        return rewinds_;
    }
    std::optional<std::uint64_t> Size() const override {
        return sizeKnown_ ? std::optional<std::uint64_t>(text_.size()) : std::nullopt;
    }
    const std::string& Name() const override { return name_; }

private:
    std::string text_;
    std::size_t piece_;
    bool rewinds_;
    bool sizeKnown_;
    std::string name_;
    std::size_t at_ = 0;
};
