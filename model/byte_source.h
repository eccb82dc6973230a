// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace scv {

// Where the bytes of an input come from, read piece by piece, so that a file of any size is
// read with a buffer of its own size at most, never the whole file at once unless the caller
// keeps it. Every source refuses what it cannot give with an Exception naming its input.
class TByteSource {
public:
    virtual ~TByteSource() = default;

    // Up to `size` bytes into `buffer`; 0 once the input has ended.
    virtual std::size_t Read(char* buffer, std::size_t size) = 0;
    // Starts again from the first byte. Returns false where the source cannot (a pipe whose
    // beginning is gone).
    virtual bool Rewind() = 0;
    // How many bytes the source holds in all, where it knows.
    virtual std::optional<std::uint64_t> Size() const = 0;
    // The whole input at once, where it is already in memory: read in place, without a copy.
    virtual std::optional<std::string_view> Whole() const { return std::nullopt; }
    // What messages call the input: "'data.csv'", or "'-'" for standard input.
    virtual const std::string& Name() const = 0;
};

// A text already in memory.
class TTextSource : public TByteSource {
public:
    TTextSource(std::string_view text, std::string name) : text_(text), name_(std::move(name)) {}

    std::size_t Read(char* buffer, std::size_t size) override;
    bool Rewind() override {
        at_ = 0;
        return true;
    }
    std::optional<std::uint64_t> Size() const override { return text_.size(); }
    std::optional<std::string_view> Whole() const override { return text_; }
    const std::string& Name() const override { return name_; }

private:
    std::string_view text_;
    std::string name_;
    std::size_t at_ = 0;
};

// A regular file, and nothing else. Anything but a regular file (a folder, a FIFO, a socket,
// a device) is refused by its kind before it is opened for reading, and the open itself does
// not wait, so nothing blocks on it:
//   "'/tmp/fifo': 通常のファイルではありません（FIFO（名前付きパイプ））"
// A file that gives more bytes than its size said when it was opened, or fewer by its end, is
// refused as it is found: the files of /proc and /sys say 0 or 4096 and are made anew at each
// read, and a file written while it is read is not what was asked for either.
//   "'/proc/uptime': ファイルの大きさ（0 バイト）と読めた量（31 バイト）が違います: …"
class TRegularFile : public TByteSource {
public:
    explicit TRegularFile(const std::string& path);
    ~TRegularFile() override;
    TRegularFile(const TRegularFile&) = delete;
    TRegularFile& operator=(const TRegularFile&) = delete;

    std::size_t Read(char* buffer, std::size_t size) override;
    bool Rewind() override;
    std::optional<std::uint64_t> Size() const override { return size_; }
    const std::string& Name() const override { return path_; }

private:
    std::string path_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::uint64_t read_ = 0;
};

// Standard input. It cannot be read twice, so the first `retained` bytes are kept as they
// pass: a Rewind before more than that has been read replays them, and after it fails.
class TStandardInput : public TByteSource {
public:
    static constexpr std::size_t kRetained = 4 << 20;

    explicit TStandardInput(std::size_t retained = kRetained);

    std::size_t Read(char* buffer, std::size_t size) override;
    bool Rewind() override;
    std::optional<std::uint64_t> Size() const override { return std::nullopt; }
    const std::string& Name() const override { return name_; }

private:
    std::string name_ = "-";
    std::size_t limit_;
    std::string kept_;  // the first bytes, while no more than limit_ have passed
    bool keeping_ = true;
    std::size_t replayAt_ = 0;  // where a replay is in kept_
    bool replaying_ = false;
};

// Another source whose first bytes were looked at, to tell its format, before it is read: they
// are handed out again first, so that a source that cannot rewind is read whole all the same.
//   TPeekedSource peeked(pipe, 4);  peeked.First() == "V,C\n"; then Read gives "V,C\n-1,…"
class TPeekedSource : public TByteSource {
public:
    TPeekedSource(TByteSource& inner, std::size_t firstBytes);

    std::string_view First() const { return first_; }
    std::size_t Read(char* buffer, std::size_t size) override;
    bool Rewind() override;
    std::optional<std::uint64_t> Size() const override { return inner_.Size(); }
    std::optional<std::string_view> Whole() const override { return inner_.Whole(); }
    const std::string& Name() const override { return inner_.Name(); }

private:
    TByteSource& inner_;
    std::string first_;
    std::size_t at_ = 0;  // the next of first_ to hand out
};

// "フォルダ", "FIFO（名前付きパイプ）", ...: what a file is when it is not a regular file.
std::string FileKindName(unsigned mode);

}  // namespace scv
