// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "model/exceptions.h"

// The message of the Exception that `work` throws, or "(no failure)" when it throws none.
template <class Work>
std::string FailureOf(Work work) {
    try {
        work();
    } catch (const scv::Exception& error) {
        return error.Message();
    }
    return "(no failure)";
}
