// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/out_of_memory.h"

#include <new>
#include <stdexcept>

namespace scv {

// Pointer casts give null on a mismatch instead of throwing, and types derived from either class
// match too.
bool IsOutOfMemory(const std::exception& error) noexcept {
    return dynamic_cast<const std::bad_alloc*>(&error) != nullptr ||
           dynamic_cast<const std::length_error*>(&error) != nullptr;
}

}  // namespace scv
