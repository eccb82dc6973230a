// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/junction_sweep.h"

#include "model/fpu_environment.h"
#include "model/math_error.h"

namespace scv {
namespace {

// Evaluates one bias step. Each rounding to double is a point where a fault is raised.
TSweepPoint ComputePoint(const TJunctionInput& input, double voltage) {
    const long double denominator =
        (static_cast<long double>(input.DiffusionPotential) - voltage) * 2;
    const long double numerator =
        ((static_cast<long double>(input.DonorDensity) * input.RelativePermittivity) *
         ElementaryCharge) *
        VacuumPermittivity;
    const double radicand = Settled(static_cast<double>(numerator / denominator));
    RaiseOnFpuFault();
    const double capacitance = Settled(static_cast<double>(sqrt(radicand) * input.ElectrodeArea));
    RaiseOnFpuFault();
    const double inverseSquare =
        Settled(static_cast<double>(1.0L / (static_cast<long double>(capacitance) * capacitance)));
    RaiseOnFpuFault();
    return {voltage, capacitance, inverseSquare};
}

}  // namespace

void ComputeSweep(const TJunctionInput& input, const TSweepDelivery& deliver) {
    EstablishFpuEnvironment();
    for (double voltage = SweepStart; voltage < 0; voltage = Settled(voltage + SweepStep)) {
        // Whatever the delivery did (painting, say) must not count as a fault of this step.
        ClearFpuFlags();
        deliver(ComputePoint(input, voltage));
    }
}

}  // namespace scv
