// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nettle/sha2.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/byte_source.h"

namespace scv {

// The SHA-256 of bytes as they pass (Nettle's), in lower-case hex:
//   Sha256Hex("abc") gives "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"
class TSha256 {
public:
    TSha256() { Reset(); }
    void Add(std::string_view bytes);
    // The digest of everything added since the start or the last Reset.
    std::string HexDigest() const;
    void Reset();

private:
    sha256_ctx context_{};
};

std::string Sha256Hex(std::string_view bytes);

// A source that hashes the bytes that pass through it, so that a file is hashed in the one read
// that reads it: the hash is of every byte read once the source has ended (a rewind starts it
// again).
class THashingSource : public TByteSource {
public:
    explicit THashingSource(TByteSource& inner) : inner_(inner) {}

    std::size_t Read(char* buffer, std::size_t size) override;
    bool Rewind() override;
    std::optional<std::uint64_t> Size() const override { return inner_.Size(); }
    std::optional<std::string_view> Whole() const override { return inner_.Whole(); }
    const std::string& Name() const override { return inner_.Name(); }

    // The hash of the bytes read so far (of the whole input once it has ended; a text in memory
    // read in place is hashed whole).
    std::string HexDigest() const;

private:
    TByteSource& inner_;
    TSha256 hash_;
};

// The SHA-256 of the regular file at `path` (TRegularFile: anything else is refused by its kind,
// and nothing blocks), read in chunks; `progress` hears the fraction read and may stop the read,
// which then throws EAbort.
using THashProgress = std::function<bool(double fraction)>;
std::string FileSha256(const std::string& path, const THashProgress& progress = {});

}  // namespace scv
