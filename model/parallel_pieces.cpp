// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/parallel_pieces.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace scv {

bool InParallelPieces(std::size_t count, std::size_t piece,
                      const std::function<void(std::size_t, std::size_t)>& work,
                      const std::function<bool(std::size_t)>& carryOn) {
    piece = std::max<std::size_t>(piece, 1);
    const std::size_t pieces = (count + piece - 1) / piece;
    const std::size_t threads = std::max<std::size_t>(
        1, std::min<std::size_t>(
               {std::max(1U, std::thread::hardware_concurrency()), kMostThreads, pieces}));
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::atomic<bool> stop{false};
    std::exception_ptr failure;
    std::mutex failureLock;
    // Takes pieces until none is left or the giving out stops; true after a piece was done.
    const auto takePiece = [&] {
        if (stop.load()) {
            return false;
        }
        const std::size_t from = next.fetch_add(piece);
        if (from >= count) {
            return false;
        }
        const std::size_t to = std::min(count, from + piece);
        try {
            work(from, to);
        } catch (...) {
            const std::lock_guard<std::mutex> hold(failureLock);
            if (!failure) {
                failure = std::current_exception();
            }
            stop.store(true);
            return false;
        }
        done.fetch_add(to - from);
        return true;
    };
    std::vector<std::jthread> helpers;
    helpers.reserve(threads - 1);
    for (std::size_t t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back([&] {
                while (takePiece()) {
                }
            });
        } catch (const std::system_error&) {
            break;  // no thread to be had now (no memory for its stack): those there do the work
        } catch (const std::bad_alloc&) {
            break;  // nor memory for what it starts with: the work says so, where it runs short
        }
    }
    bool carried = true;
    std::size_t told = 0;
    while (takePiece()) {
        told = done.load();
        if (carryOn && !carryOn(told)) {
            carried = false;
            stop.store(true);
        }
    }
    helpers.clear();  // joins: every piece begun is done
    if (failure) {
        std::rethrow_exception(failure);
    }
    // The last pieces may have been the helpers': the end is told too.
    if (carried && carryOn && done.load() == count && told != count) {
        carried = carryOn(count);
    }
    return carried && done.load() == count;
}

}  // namespace scv
