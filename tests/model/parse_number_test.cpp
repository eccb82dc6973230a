// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/parse_number.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <string>

#include "model/exceptions.h"
#include "model/fpu_environment.h"
#include "model/quoted_text.h"
#include "tests/model/numeric_mark_fixture.h"

namespace {

class ParseNumberTest : public NumericMarkTest {};

TEST_F(ParseNumberTest, ReadsNumbersInEveryAcceptedForm) {
    const struct {
        std::string text;
        double value;
    } cases[] = {
        {"1e15", 1e15},
        {"10", 10},
        {"0.6", 0.6},
        {"1e-6", 1e-6},
        {" 1e15 ", 1e15},
        {"   -2.5   ", -2.5},
        {"+.5", 0.5},
        {".", 0},
        {".e5", 0},
        {"1e", 1},
        {"1E+", 1},
        {"1e-", 1},
        {"1.", 1},
        {"000123.4500", 123.45},
        {"1e308", 1e308},
        {"1.7976931348623158e308", 1.7976931348623157e308},
        {"1e-400", 0},
        {"1e-4999", 0},
        {"4.9406564584124654e-324", 4.9406564584124654e-324},
        // Building digit by digit in extended and scaling is not always correctly rounded.
        {"6.61e85", 6.610000000000001e85},
        {"123456789012345678901234567890", 1.2345678901234568e29},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scv::ParseNumber(c.text), c.value) << "[" << c.text << "]";
    }
}

TEST_F(ParseNumberTest, SignOfZeroIsKept) {
    EXPECT_TRUE(std::signbit(scv::ParseNumber("-.")));
    EXPECT_TRUE(std::signbit(scv::ParseNumber("-0")));
    EXPECT_FALSE(std::signbit(scv::ParseNumber("0")));
}

TEST_F(ParseNumberTest, RejectsTextThatIsNotANumberNamingTheText) {
    // The last text overflows the extended range while its digits are accumulated.
    // clang-format off
    const std::string rejected[] = {
        "", " ", "e5", "++1", "1 e5", "1e 5", "1.5.5", "1,000", "1 000", "0x10", "INF", "NAN",
        "1d5", "+", "-", "- 1", "\t1", "１２", "1\u3000", "1e5000", "1e-5000", "1e4933",
        std::string(5000, '9'),  // overflows the extended range while accumulating
        // ... and stays rejected when a scale of 10^-5120 or less would turn it into zero
        "1" + std::string(4940, '0') + "." + std::string(5200, '0'),
        "0." + std::string(5200, '0') + std::string(5000, '9'),
        std::string(5000, '9') + "." + std::string(5200, '9') + "e-499",
    };
    // clang-format on
    for (const auto& text : rejected) {
        std::feclearexcept(FE_ALL_EXCEPT);
        try {
            scv::ParseNumber(text);
            ADD_FAILURE() << "accepted [" << text << "]";
        } catch (const scv::EConvertError& error) {
            // Whole when short; a long text is cut to its start and its length.
            const std::string quoted =
                text.size() <= scv::kQuotedWhole ? "'" + text + "'" : scv::Quoted(text);
            EXPECT_EQ(error.Message(), quoted + " は浮動小数点数ではありません");
        }
        EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT & ~FE_INEXACT), 0)
            << "a flag outlived the rejection of [" << text.substr(0, 20) << "...]";
    }
}

TEST_F(ParseNumberTest, ANumberTooLargeForADoubleOverflows) {
    for (const char* text : {"1.8e308", "1e500", "1e4931", "1e0000000500", "-1e309"}) {
        EXPECT_THROW(scv::ParseNumber(text), scv::EOverflow) << text;
    }
    // After the overflow the next conversion runs in the normal environment.
    EXPECT_EQ(scv::ParseNumber("2"), 2.0);
}

TEST_F(ParseNumberTest, StaleFlagsAreNotTakenForAnOverflow) {
    volatile double huge = 1e308;
    volatile double flagged = huge * 10;  // raises the overflow flag on the way in
    (void)flagged;
    EXPECT_EQ(scv::ParseNumber("1.5"), 1.5);
}

TEST_F(ParseNumberTest, OnlyTheLocaleDecimalMarkIsAccepted) {
    scv::DecimalMark = ',';
    EXPECT_EQ(scv::ParseNumber("2,5"), 2.5);
    EXPECT_THROW(scv::ParseNumber("2.5"), scv::EConvertError);
    EXPECT_THROW(scv::ParseNumber("0.6"), scv::EConvertError);
}

}  // namespace
