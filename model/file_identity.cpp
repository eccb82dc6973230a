// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/file_identity.h"

#include <sys/stat.h>

namespace scv {
namespace {

// Turns a stat result into a device and inode pair for the lookups by path and by descriptor,
// which both give nullopt when their system call fails.
std::optional<TFileIdentity> IdentityOf(const struct stat& status) {
    if (!S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return TFileIdentity{static_cast<std::uint64_t>(status.st_dev),
                         static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace

std::optional<TFileIdentity> RegularFileIdentity(const std::string& path) {
    struct stat status {};
    // stat follows symbolic links; lstat would describe the link itself, which S_ISREG turns down.
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return IdentityOf(status);
}

std::optional<TFileIdentity> OpenFileIdentity(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        return std::nullopt;
    }
    return IdentityOf(status);
}

}  // namespace scv
