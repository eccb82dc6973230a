// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/file_hash.h"

#include <array>
#include <vector>

#include "model/exceptions.h"

namespace scv {

// Streams bytes into a Nettle SHA-256 context and writes the digest as hex. THashingSource feeds
// the context from its reads, Sha256Hex from one string and FileSha256 from chunks of 1 MiB. All
// of them end in TSha256::HexDigest, which leaves the running state as it was, so more bytes can
// be added afterwards.
void TSha256::Add(std::string_view bytes) {
    sha256_update(&context_, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
}

std::string TSha256::HexDigest() const {
    sha256_ctx copy = context_;  // the digest resets the context it is taken of
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
    sha256_digest(&copy, digest.size(), digest.data());
    constexpr const char* kHex = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t byte : digest) {
        // High half first: 0xBA gives "b" (11), then "a" (10).
        hex += kHex[byte >> 4];
        hex += kHex[byte & 0xF];
    }
    return hex;
}

void TSha256::Reset() {
    sha256_init(&context_);
}

std::string Sha256Hex(std::string_view bytes) {
    TSha256 hash;
    hash.Add(bytes);
    return hash.HexDigest();
}

std::size_t THashingSource::Read(char* buffer, std::size_t size) {
    const std::size_t got = inner_.Read(buffer, size);
    hash_.Add(std::string_view(buffer, got));
    return got;
}

bool THashingSource::Rewind() {
    hash_.Reset();
    return inner_.Rewind();
}

std::string THashingSource::HexDigest() const {
    // A caller may take the bytes from Whole() without calling Read, and the running hash would
    // then miss them.
    if (const auto whole = inner_.Whole()) {
        return Sha256Hex(*whole);
    }
    return hash_.HexDigest();
}

std::string FileSha256(const std::string& path, const THashProgress& progress) {
    TRegularFile file(path);
    const std::uint64_t size = *file.Size();
    TSha256 hash;
    std::vector<char> chunk(1 << 20);
    std::uint64_t read = 0;
    while (const std::size_t got = file.Read(chunk.data(), chunk.size())) {
        hash.Add(std::string_view(chunk.data(), got));
        read += got;
        // With a size of 0 the fraction would divide by zero, so progress is not called then.
        if (progress && size > 0 &&
            !progress(static_cast<double>(read) / static_cast<double>(size))) {
            throw EAbort();
        }
    }
    return hash.HexDigest();
}

}  // namespace scv
