// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/parallel_pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Every item is done exactly once, whatever the count and the piece, and the end is told.
TEST(ParallelPieces, EveryItemIsDoneOnceAndTheEndIsTold) {
    for (const auto& [count, piece] : {std::pair<std::size_t, std::size_t>{0, 4},
                                       {1, 4},
                                       {7, 1},
                                       {1000, 3},
                                       {1000, 1000},
                                       {1000, 0}}) {
        SCOPED_TRACE(::testing::Message() << count << " items in pieces of " << piece);
        std::vector<std::atomic<int>> done(count);
        std::vector<std::size_t> told;
        EXPECT_TRUE(scv::InParallelPieces(
            count, piece,
            [&](std::size_t from, std::size_t to) {
                for (std::size_t k = from; k < to; ++k) {
                    ++done[k];
                }
            },
            [&](std::size_t n) {
                told.push_back(n);
                return true;
            }));
        for (std::size_t k = 0; k < count; ++k) {
            ASSERT_EQ(done[k].load(), 1) << "item " << k;
        }
        EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
        if (count > 0) {
            ASSERT_FALSE(told.empty());
            EXPECT_EQ(told.back(), count);
        }
    }
}

// A stop is obeyed: nothing more is asked, and the call says the work is not all done. A
// failure in any piece reaches the caller.
TEST(ParallelPieces, AStopOrAFailureEndsTheGivingOut) {
    int asked = 0;
    EXPECT_FALSE(scv::InParallelPieces(
        100000, 1, [](std::size_t, std::size_t) {},
        [&](std::size_t) {
            ++asked;
            return false;
        }));
    EXPECT_EQ(asked, 1);
    EXPECT_THROW(scv::InParallelPieces(100000, 1,
                                       [](std::size_t from, std::size_t) {
                                           if (from == 10) {
                                               throw std::runtime_error("piece 10");
                                           }
                                       }),
                 std::runtime_error);
}

// Memory that runs out on a thread other than the caller's reaches the caller as it was thrown,
// and the other pieces stop being given out.
TEST(ParallelPieces, MemoryThatRunsOutOnAnotherThreadReachesTheCaller) {
    if (std::thread::hardware_concurrency() < 2) {
        GTEST_SKIP() << "one core: no thread beside the caller's";
    }
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> elsewhere{false};
    std::atomic<std::size_t> done{0};
    // The caller's pieces wait for another thread's, 30 s in all at most.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const auto work = [&](std::size_t, std::size_t) {
        if (std::this_thread::get_id() != caller) {
            elsewhere = true;
            throw std::bad_alloc();
        }
        while (!elsewhere && std::chrono::steady_clock::now() < until) {
            std::this_thread::yield();
        }
        ++done;
    };
    EXPECT_THROW(scv::InParallelPieces(1000, 1, work), std::bad_alloc);
    EXPECT_TRUE(elsewhere.load());
    EXPECT_LT(done.load(), 1000u);
}

}  // namespace
