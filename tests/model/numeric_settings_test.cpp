// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/numeric_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Checks how the two number marks are chosen: first the rule that turns one locale string into a
// char or a fallback, then the whole load under a locale set through LC_ALL. The marks are globals
// and LC_ALL belongs to the process, so the fixture saves all three before a test and puts them
// back after it.
TEST(NumericSettings, OnlyASingleByteSeparatorIsTaken) {
    EXPECT_EQ(scv::SingleByteSeparatorOr(",", '.'), ',');
    EXPECT_EQ(scv::SingleByteSeparatorOr(".", ','), '.');
    EXPECT_EQ(scv::SingleByteSeparatorOr("'", ','), '\'');
    EXPECT_EQ(scv::SingleByteSeparatorOr("", ','), ',');
    EXPECT_EQ(scv::SingleByteSeparatorOr("\xE2\x80\xAF", ','), ',');  // narrow no-break space
    EXPECT_EQ(scv::SingleByteSeparatorOr(nullptr, '.'), '.');
}

// Sets LC_ALL for one test and restores it afterwards.
class LocaleEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* value = std::getenv("LC_ALL")) {
            // Copied, because a later setenv may invalidate the pointer getenv returned.
            saved_ = value;
        }
        savedDecimal_ = scv::DecimalMark;
        savedThousands_ = scv::ThousandsMark;
    }
    void TearDown() override {
        // An empty optional means LC_ALL was unset, which differs from being set to an empty text.
        if (saved_) {
            setenv("LC_ALL", saved_->c_str(), 1);
        } else {
            unsetenv("LC_ALL");
        }
        scv::DecimalMark = savedDecimal_;
        scv::ThousandsMark = savedThousands_;
    }

private:
    std::optional<std::string> saved_;
    char savedDecimal_ = '.';
    char savedThousands_ = ',';
};

TEST_F(LocaleEnvironment, ALocaleWithoutUsableSeparatorsGivesTheDefaults) {
    // C has no thousands separator at all; an unknown locale cannot be loaded.
    for (const char* locale : {"C", "xx_NOWHERE.UTF-8"}) {
        setenv("LC_ALL", locale, 1);
        // Neither default is '?', so a load that left the marks untouched would fail here.
        scv::DecimalMark = '?';
        scv::ThousandsMark = '?';
        scv::LoadNumericSettings();
        EXPECT_EQ(scv::DecimalMark, '.') << locale;
        EXPECT_EQ(scv::ThousandsMark, ',') << locale;
    }
}

}  // namespace
