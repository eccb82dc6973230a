// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/out_of_memory.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <vector>

#include "model/exceptions.h"

namespace {

// What says that memory ran out, and what does not: the program's own failures and the
// library's others keep their words.
TEST(OutOfMemory, TheFailuresOfMemoryAreToldFromTheOthers) {
    const auto caught = [](auto fail) -> bool {
        try {
            fail();
        } catch (const std::exception& error) {
            return scv::IsOutOfMemory(error);
        }
        ADD_FAILURE() << "nothing was thrown";
        return false;
    };
    EXPECT_TRUE(caught([] { throw std::bad_alloc(); }));
    EXPECT_TRUE(caught([] { throw std::bad_array_new_length(); }));
    EXPECT_TRUE(caught([] {
        std::vector<double> values;
        values.reserve(values.max_size() + std::size_t{1});
    }));
    EXPECT_FALSE(
        caught([] { throw scv::Exception("'a.csv': 選んだ行に C > 0 の点がありません"); }));
    EXPECT_FALSE(caught([] { throw std::runtime_error("piece 10"); }));
    EXPECT_FALSE(caught([] { (void)std::vector<int>().at(1); }));
}

}  // namespace
