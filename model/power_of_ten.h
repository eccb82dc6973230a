// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace scv {

// x * 10^n in the extended format, from three tables of correctly rounded powers of ten:
// 10^(n mod 32), 10^(32 * ((n div 32) mod 16)) and 10^(512 * (n div 512)), applied in that
// order (divided for negative n). n >= 5120 gives infinity, n <= -5120 gives zero.
long double ScaleByPowerOfTen(long double x, int n);

// The exact decimal exponent of a positive finite double a: the E with 10^(E-1) <= a < 10^E.
int DecimalExponentOf(double a);

}  // namespace scv
