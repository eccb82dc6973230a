// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/fpu_environment.h"

#include <cfenv>

#include "model/exceptions.h"

namespace scv {
namespace {

// All six x87 exception masks: faults are detected from the flags, never trapped.
constexpr std::uint16_t kAllX87Masks = 0x003F;
// SSE control: all exceptions masked, round to nearest, no flush-to-zero or denormals-are-zero.
constexpr std::uint32_t kSseControl = 0x1F80;

constexpr int kFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

}  // namespace

void EstablishFpuEnvironment() {
    const std::uint16_t control = DefaultFpuControlWord | kAllX87Masks;
    const std::uint32_t sse = kSseControl;
    asm volatile("fnclex\n\tfldcw %0" : : "m"(control) : "memory");
    asm volatile("ldmxcsr %0" : : "m"(sse) : "memory");
}

void ClearFpuFlags() {
    std::feclearexcept(FE_ALL_EXCEPT);
}

void RaiseOnFpuFault() {
    const int raised = std::fetestexcept(kFaults);
    if (raised == 0) {
        return;
    }
    EstablishFpuEnvironment();
    if (raised & FE_INVALID) {
        throw EInvalidOp();
    }
    if (raised & FE_DIVBYZERO) {
        throw EZeroDivide();
    }
    throw EOverflow();
}

}  // namespace scv
