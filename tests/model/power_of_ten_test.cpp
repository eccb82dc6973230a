// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/power_of_ten.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

TEST(ScaleByPowerOfTen, SmallPowersAreExact) {
    long double power = 1;
    for (int n = 0; n <= 27; ++n) {
        EXPECT_EQ(scv::ScaleByPowerOfTen(1, n), power) << "1e" << n;
        power *= 10;
    }
    EXPECT_EQ(scv::ScaleByPowerOfTen(123.0L, -2), 123.0L / 100);
}

TEST(ScaleByPowerOfTen, LargePowersAreCorrectlyRoundedToTheExtendedFormat) {
    // strtold rounds decimal text correctly to the 64-bit significand.
    for (const int n : {28, 32, 64, 100, 308, 320, 512, 1000, 2048, 4608, 4931}) {
        char text[16];
        std::snprintf(text, sizeof text, "1e%d", n);
        const long double expected = std::strtold(text, nullptr);
        if (n % 32 == 0 || n == 28) {
            // A single table entry: exactly the correctly rounded power.
            EXPECT_EQ(scv::ScaleByPowerOfTen(1, n), expected) << text;
        } else {
            // Products of entries: within two units of the last place.
            EXPECT_NEAR(static_cast<double>(scv::ScaleByPowerOfTen(1, n) / expected), 1.0, 2e-19)
                << text;
        }
    }
}

TEST(ScaleByPowerOfTen, SaturatesOutsideTheTables) {
    EXPECT_EQ(scv::ScaleByPowerOfTen(2.5L, 0), 2.5L);
    EXPECT_TRUE(std::isinf(scv::ScaleByPowerOfTen(1, 5120)));
    EXPECT_EQ(scv::ScaleByPowerOfTen(1, -5120), 0.0L);
    EXPECT_TRUE(std::isinf(scv::ScaleByPowerOfTen(1e300L, 4700)));  // overflow gives infinity
}

// The decimal exponent as glibc's exact printf sees it: d.ddd…e(X) means E = X + 1.
int PrintedDecimalExponent(double a) {
    char text[64];
    std::snprintf(text, sizeof text, "%.40e", a);
    return std::atoi(std::strchr(text, 'e') + 1) + 1;
}

TEST(DecimalExponentOf, IsExactAroundEveryPowerOfTen) {
    for (int k = -323; k <= 308; ++k) {
        const auto nearest = static_cast<double>(std::pow(10.0L, k));
        for (double a : {nearest, std::nextafter(nearest, 0.0),
                         std::nextafter(nearest, std::numeric_limits<double>::infinity())}) {
            if (a == 0 || std::isinf(a)) {
                continue;
            }
            EXPECT_EQ(scv::DecimalExponentOf(a), PrintedDecimalExponent(a)) << a;
        }
    }
}

TEST(DecimalExponentOf, CoversTheEndsOfTheDoubleRange) {
    EXPECT_EQ(scv::DecimalExponentOf(std::numeric_limits<double>::denorm_min()), -323);
    EXPECT_EQ(scv::DecimalExponentOf(std::numeric_limits<double>::max()), 309);
    EXPECT_EQ(scv::DecimalExponentOf(1.0), 1);
    EXPECT_EQ(scv::DecimalExponentOf(0.1), 0);  // the double 0.1 lies just above 1/10
    EXPECT_EQ(scv::DecimalExponentOf(9.999999999999999e22), 23);  // just below 1e23
}

}  // namespace
