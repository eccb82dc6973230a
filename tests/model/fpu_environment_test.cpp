// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/fpu_environment.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>

#include "model/exceptions.h"

namespace {

// Inputs the compiler cannot fold away.
volatile double tiny = 1e-200;
volatile double huge = 1e200;
volatile double zero = 0.0;
volatile double one = 1.0;

// The x87 control word as stored, less reserved bit 6, which the processor reports as set.
std::uint16_t X87ControlWord() {
    std::uint16_t word = 0;
    asm volatile("fnstcw %0" : "=m"(word));
    return static_cast<std::uint16_t>(word & ~0x40u);
}

double ProductStoredAsDouble(double a, double b) {
    const long double product = static_cast<long double>(a) * b;
    const double stored = scv::Settled(static_cast<double>(product));
    scv::RaiseOnFpuFault();
    return stored;
}

double Quotient(double a, double b) {
    const double quotient = scv::Settled(a / b);
    scv::RaiseOnFpuFault();
    return quotient;
}

class FpuEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override { scv::EstablishFpuEnvironment(); }
};

TEST_F(FpuEnvironmentTest, EstablishesExtendedPrecisionRoundToNearestWithTrapsMasked) {
    // The documented word with the six exception masks set: faults come from the flags.
    EXPECT_EQ(X87ControlWord(), scv::DefaultFpuControlWord | 0x3F);
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
}

TEST_F(FpuEnvironmentTest, UnderflowIsSilentButOverflowOfAStoredDoubleRaises) {
    EXPECT_EQ(ProductStoredAsDouble(tiny, tiny), 0.0);
    // 1e400 fits the extended format; it is the store into a double that overflows.
    EXPECT_THROW(ProductStoredAsDouble(huge, huge), scv::EOverflow);
}

TEST_F(FpuEnvironmentTest, DivisionFaultsRaiseTheirClassesWithTheirMessages) {
    try {
        Quotient(one, zero);
        FAIL() << "1/0 did not raise";
    } catch (const scv::EZeroDivide& error) {
        EXPECT_EQ(error.Message(), "0 による浮動小数点数除算");
    }
    try {
        Quotient(zero, zero);
        FAIL() << "0/0 did not raise";
    } catch (const scv::EInvalidOp& error) {
        EXPECT_EQ(error.Message(), "不正な浮動小数点数演算命令");
    }
}

TEST_F(FpuEnvironmentTest, AFaultLeavesTheStartUpEnvironmentBehind) {
    std::fesetround(FE_UPWARD);
    EXPECT_THROW(Quotient(one, zero), scv::EZeroDivide);
    EXPECT_EQ(X87ControlWord(), scv::DefaultFpuControlWord | 0x3F);
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
    EXPECT_EQ(Quotient(one, 4.0), 0.25);
}

TEST_F(FpuEnvironmentTest, MathErrorClassesShareTheirBase) {
    EXPECT_THROW(throw scv::EOverflow(), scv::EMathError);
    EXPECT_THROW(throw scv::EUnderflow(), scv::EExternal);
    EXPECT_EQ(scv::EOverflow().Message(), "浮動小数点数のオーバーフロー");
    EXPECT_EQ(scv::EUnderflow().Message(), "浮動小数点数のアンダーフロー");
}

}  // namespace
