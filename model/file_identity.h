// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace scv {

// A file as the system knows it: the device it is on and its inode. Every name that leads to
// it gives the same identity ("./a", "a", a symbolic link to it, a hard link), so that two
// names are one file exactly when their identities are equal, whatever their spelling.
struct TFileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const TFileIdentity&, const TFileIdentity&) = default;
};

// The identity of the regular file at `path`, every link followed; none where there is no such
// file (not there, a folder, a FIFO, a device), since only a regular file holds what is read
// and could be written over.
std::optional<TFileIdentity> RegularFileIdentity(const std::string& path);

// The same of an open descriptor (standard input or output redirected to a file); none for a
// terminal, a pipe or a closed descriptor.
std::optional<TFileIdentity> OpenFileIdentity(int descriptor);

}  // namespace scv
