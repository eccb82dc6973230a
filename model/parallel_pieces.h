// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>

namespace scv {

// Independent work over the items [0, count), done in pieces of `piece` items on as many threads
// as the machine has (at most kMostThreads), the calling thread among them. Each item is done
// once, by one thread, whatever the number of threads: work that gives each item the same
// result alone gives the same results in parallel.
//   count 10,000, piece 256, 4 cores → 40 pieces over 4 threads; back when all are done
//
// `carryOn`, where given, is asked on the calling thread after each piece it did, with the
// number of items done so far; false gives out no further piece, and the call returns false
// once the pieces begun are done. An exception thrown by `work` stops the giving out alike and
// is thrown again here, the first of them, from whichever thread (a std::bad_alloc as any
// other). Where the machine gives fewer threads than asked for (none left to a process short of
// memory), the work is done on those it gives, down to the calling thread alone. Returns true
// when every item was done.
inline constexpr std::size_t kMostThreads = 8;
bool InParallelPieces(std::size_t count, std::size_t piece,
                      const std::function<void(std::size_t from, std::size_t to)>& work,
                      const std::function<bool(std::size_t done)>& carryOn = {});

}  // namespace scv
