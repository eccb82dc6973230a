// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "model/exceptions.h"

namespace scv {
namespace {

// Hands out an input's bytes piece by piece from memory, a regular file or standard input, through
// one Read and Rewind pair in which a Read of 0 for a nonzero size means the end. Failures become
// an Exception that starts with the input's name. The file and standard input both read through
// ReadSome, then count or keep what has passed. TPeekedSource wraps another source, so its own
// position has to stay in step with the inner one's.
[[noreturn]] void Fail(const std::string& name, const std::string& what) {
    throw Exception("'" + name + "': " + what);
}

[[noreturn]] void FailToOpen(const std::string& path) {
    Fail(path, std::string("開けません: ") + std::strerror(errno));
}

void CheckRegularFile(const std::string& path, const struct stat& status) {
    if (!S_ISREG(status.st_mode)) {
        Fail(path, "通常のファイルではありません（" + FileKindName(status.st_mode) + "）");
    }
}

// With `more`, reading stopped at the first surplus, so `read` is only a lower bound on what the
// file would give.
[[noreturn]] void FailSizeChanged(const std::string& path, std::uint64_t size, std::uint64_t read,
                                  bool more) {
    Fail(path, "ファイルの大きさ（" + std::to_string(size) + " バイト）と読めた量（" +
                   std::to_string(read) + (more ? " バイト以上" : " バイト") +
                   "）が違います: /proc や /sys のように読むたびに作られるファイルか、読んでいる"
                   "間に書き換えられたファイルです");
}

// One read(2), again where a signal cut it short.
std::size_t ReadSome(int fd, char* buffer, std::size_t size, const std::string& name) {
    while (true) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            Fail(name, std::string("読めません: ") + std::strerror(errno));
        }
    }
}

}  // namespace

std::string FileKindName(unsigned mode) {
    if (S_ISDIR(mode)) {
        return "フォルダ";
    }
    if (S_ISFIFO(mode)) {
        return "FIFO（名前付きパイプ）";
    }
    if (S_ISSOCK(mode)) {
        return "ソケット";
    }
    if (S_ISCHR(mode)) {
        return "キャラクタデバイス";
    }
    if (S_ISBLK(mode)) {
        return "ブロックデバイス";
    }
    return "特殊なファイル";
}

// at_ never passes the end of text_, so the subtraction cannot wrap; at the end n is 0.
std::size_t TTextSource::Read(char* buffer, std::size_t size) {
    const std::size_t n = std::min(size, text_.size() - at_);
    std::copy_n(text_.data() + at_, n, buffer);
    at_ += n;
    return n;
}

// Its kind is looked at before it is opened, and the open itself does not wait (O_NONBLOCK), so
// a FIFO put in its place meanwhile does not block either; the opened file is checked again.
TRegularFile::TRegularFile(const std::string& path) : path_(path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        FailToOpen(path);
    }
    CheckRegularFile(path, status);
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) {
        FailToOpen(path);
    }
    if (::fstat(fd_, &status) != 0) {
        // close may set errno itself, and FailToOpen builds its reason from errno.
        const int error = errno;
        ::close(fd_);
        errno = error;
        FailToOpen(path);
    }
    try {
        // The destructor does not run for a constructor that throws, so the descriptor has to be
        // closed here.
        CheckRegularFile(path, status);
    } catch (...) {
        ::close(fd_);
        throw;
    }
    size_ = static_cast<std::uint64_t>(status.st_size);
}

TRegularFile::~TRegularFile() {
    ::close(fd_);
}

std::size_t TRegularFile::Read(char* buffer, std::size_t size) {
    const std::size_t got = ReadSome(fd_, buffer, size, path_);
    read_ += got;
    // With a size of 100, reads of 64 and 64 bytes make 128 and fail at the second, without
    // waiting for the end.
    if (read_ > size_) {
        FailSizeChanged(path_, size_, read_, true);
    }
    // A request for 0 bytes also gets 0, which says nothing about the end, hence the test of
    // `size`.
    if (got == 0 && size > 0 && read_ != size_) {
        FailSizeChanged(path_, size_, read_, false);
    }
    return got;
}

bool TRegularFile::Rewind() {
    if (::lseek(fd_, 0, SEEK_SET) != 0) {
        return false;
    }
    read_ = 0;
    return true;
}

TStandardInput::TStandardInput(std::size_t retained) : limit_(retained) {}

// A replay comes from kept_ until replayAt_ reaches its end; later calls read on from the
// descriptor and go on keeping. One call never mixes the two, so it may return less than `size`
// before the end.
std::size_t TStandardInput::Read(char* buffer, std::size_t size) {
    if (replaying_ && replayAt_ < kept_.size()) {
        const std::size_t n = std::min(size, kept_.size() - replayAt_);
        std::copy_n(kept_.data() + replayAt_, n, buffer);
        replayAt_ += n;
        return n;
    }
    const std::size_t got = ReadSome(STDIN_FILENO, buffer, size, name_);
    if (keeping_) {
        kept_.append(buffer, got);
        replayAt_ = kept_.size();
        // With a limit of 4, two reads of 3 bytes make 6 and end the keeping for good. The caller
        // loses nothing, as these bytes are already in `buffer`, but Rewind returns false from
        // here on.
        if (kept_.size() > limit_) {
            keeping_ = false;
            std::string().swap(kept_);
            replayAt_ = 0;
        }
    }
    return got;
}

bool TStandardInput::Rewind() {
    if (!keeping_) {
        return false;
    }
    replaying_ = true;
    replayAt_ = 0;
    return true;
}

TPeekedSource::TPeekedSource(TByteSource& inner, std::size_t firstBytes) : inner_(inner) {
    if (const std::optional<std::string_view> whole = inner.Whole()) {
        first_ = std::string(whole->substr(0, firstBytes));
        at_ = first_.size();  // read in place: the inner source hands out every byte itself
        return;
    }
    first_.resize(firstBytes);
    std::size_t held = 0;
    // A pipe may give fewer bytes than asked, so this reads until firstBytes are held or the input
    // ends. A shorter input leaves first_ shorter too.
    while (held < first_.size()) {
        const std::size_t got = inner_.Read(first_.data() + held, first_.size() - held);
        if (got == 0) {
            break;
        }
        held += got;
    }
    first_.resize(held);
}

std::size_t TPeekedSource::Read(char* buffer, std::size_t size) {
    if (at_ < first_.size()) {
        const std::size_t count = std::min(size, first_.size() - at_);
        std::memcpy(buffer, first_.data() + at_, count);
        at_ += count;
        return count;
    }
    return inner_.Read(buffer, size);
}

bool TPeekedSource::Rewind() {
    // On failure at_ stays as it was, so reading can go on from the same place.
    if (!inner_.Rewind()) {
        return false;
    }
    // The inner source starts again from its first byte: nothing of first_ is handed out.
    at_ = first_.size();
    return true;
}

}  // namespace scv
