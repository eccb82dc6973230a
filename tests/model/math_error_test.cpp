// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/math_error.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "model/fpu_environment.h"
#include "model/program_file.h"

namespace {

// Checks how a math error travels from scv::sqrt or ReportMathError to its outcome. The installed
// handler sees it first and may settle it, in which case its result is returned and nothing is
// shown; otherwise the presenter gets a text and a caption, and errno is set. The fixture installs
// the default handler and a presenter that stores each message as a Report, then puts the earlier
// pair back.
struct Report {
    std::string text;
    std::string caption;
};

// Captures what would be shown in the math-error box.
class MathErrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        scv::EstablishFpuEnvironment();
        // Handler and presenter are global, and each install call returns the one it replaced.
        // Both are kept, because the new presenter points into this fixture and must not outlive
        // it.
        previousHandler_ = scv::InstallMathErrorHandler(scv::DefaultMathErrorHandler);
        previousPresenter_ = scv::InstallMathErrorPresenter(
            [this](const std::string& text, const std::string& caption) {
                reports_.push_back({text, caption});
            });
    }
    void TearDown() override {
        scv::InstallMathErrorHandler(previousHandler_);
        scv::InstallMathErrorPresenter(previousPresenter_);
    }

    std::vector<Report> reports_;

private:
    scv::TMathErrorHandler previousHandler_ = nullptr;
    scv::TMathErrorPresenter previousPresenter_;
};

TEST_F(MathErrorTest, SquareRootOfANegativeNumberIsReportedAndGivesTheQuietNaN) {
    // Successful calls need not reset errno, so it is cleared to tie EDOM to this call.
    errno = 0;
    const long double result = scv::sqrt(-1.0);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0].text, "sqrt: DOMAIN error");
    EXPECT_EQ(reports_[0].caption, "model_tests");  // the program file's name
    EXPECT_EQ(errno, EDOM);
    // A NaN is unequal even to itself, so its bits are compared, after narrowing to the 64-bit
    // double that bit_cast needs here.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(result)), 0x7FF8002000000000u);
}

TEST_F(MathErrorTest, SquareRootOfNonNegativeNumbersIsExactAndSilent) {
    const long double negativeZero = scv::sqrt(-0.0);
    EXPECT_EQ(negativeZero, 0.0L);
    // -0.0 == 0.0 holds, so only the sign bit shows that the negative zero came through.
    EXPECT_TRUE(std::signbit(negativeZero));
    EXPECT_FALSE(std::signbit(scv::sqrt(0.0)));
    EXPECT_EQ(scv::sqrt(4.0), 2.0L);
    // The smallest subnormal is 2^-1074, whose square root 2^-537 is exact.
    EXPECT_EQ(scv::sqrt(std::numeric_limits<double>::denorm_min()), std::ldexp(1.0L, -537));
    // 64-bit significand: sqrt(2) carries more than a double's precision.
    EXPECT_NE(scv::sqrt(2.0), static_cast<long double>(std::sqrt(2.0)));
    EXPECT_EQ(scv::sqrt(2.0), std::sqrt(2.0L));
    EXPECT_TRUE(reports_.empty());
}

TEST_F(MathErrorTest, DefaultHandlerSettlesOnlyUnderflowAndTotalLoss) {
    const struct {
        int kind;
        const char* text;  // nullptr: settled, nothing shown
        int errnoValue;
        double result;
    } cases[] = {
        {scv::DomainError, "f: DOMAIN error", EDOM, 7.0},
        {scv::SingularityError, "f: SING error", ERANGE, 7.0},
        {scv::OverflowError, "f: OVERFLOW error", ERANGE, 7.0},
        {scv::UnderflowError, nullptr, 0, 0.0},
        {scv::TotalLossError, nullptr, 0, 7.0},
        {scv::PartialLossError, "f: PLOSS error", EDOM, 7.0},
    };
    for (const auto& c : cases) {
        reports_.clear();
        errno = 0;
        scv::TMathErrorInfo info;
        info.Kind = c.kind;
        info.FunctionName = "f";
        info.Result = 7.0;
        EXPECT_EQ(scv::ReportMathError(info), c.result) << "kind " << c.kind;
        EXPECT_EQ(errno, c.errnoValue) << "kind " << c.kind;
        if (c.text == nullptr) {
            EXPECT_TRUE(reports_.empty()) << "kind " << c.kind;
        } else {
            // Stops here on a wrong count, since reading reports_[0] from an empty vector is
            // undefined.
            ASSERT_EQ(reports_.size(), 1u) << "kind " << c.kind;
            EXPECT_EQ(reports_[0].text, c.text);
        }
    }
}

TEST_F(MathErrorTest, AnInstalledHandlerCanSettleWithItsOwnResult) {
    // The handler gets the info by reference, so 42 written here becomes the root's return value
    // once it returns true.
    scv::InstallMathErrorHandler([](scv::TMathErrorInfo& info) {
        info.Result = 42.0;
        return true;
    });
    EXPECT_EQ(scv::sqrt(-9.0), 42.0L);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(MathErrorTest, FlagsRaisedWhileTheReportIsShownDoNotLeakIntoTheComputation) {
    scv::InstallMathErrorPresenter([](const std::string&, const std::string&) {
        // volatile keeps the division at run time; folded by the compiler, it would raise no flag.
        volatile double zero = 0.0;
        volatile double flagged = 1.0 / zero;  // a repaint that divides by zero, say
        (void)flagged;
    });
    scv::ClearFpuFlags();
    (void)scv::sqrt(-1.0);
    // A flag left over here would make the next RaiseOnFpuFault blame the computation for a
    // division it never did.
    EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO), 0);
}

}  // namespace
