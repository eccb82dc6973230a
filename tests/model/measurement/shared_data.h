// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The published measurement files, read where they are shared and never copied here.
inline const std::string kRealData = SCV_CV_DATA;

// Whether they are there; if not, the failure says where they were looked for and how to say
// where they are.
inline ::testing::AssertionResult SharedDataIsThere() {
    if (std::filesystem::is_directory(kRealData)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the shared measurement files are not at " << kRealData
                                         << "; set SCV_CV_DATA to their folder and configure again";
}
