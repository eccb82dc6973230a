// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include "model/numeric_settings.h"

// Runs each test with "." and "," as the number marks, whatever the machine's locale,
// and puts back what was there before.
class NumericMarkTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedDecimal_ = scv::DecimalMark;
        savedThousands_ = scv::ThousandsMark;
        scv::DecimalMark = '.';
        scv::ThousandsMark = ',';
    }
    void TearDown() override {
        scv::DecimalMark = savedDecimal_;
        scv::ThousandsMark = savedThousands_;
    }

private:
    char savedDecimal_ = '.';
    char savedThousands_ = ',';
};
