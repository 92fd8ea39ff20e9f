// SPDX-License-Identifier: MIT
// Correctly rounded sine, cosine and arc sine: the double nearest the exact value,
// ties impossible, on every platform, so that no library's last-bit error
// can change a printed setting.
#pragma once

// sin(x), x in radians, rounded to nearest.
double exact_sin(double x);

// cos(x), x in radians, rounded to nearest.
double exact_cos(double x);

// asin(q) in radians for -1 <= q <= 1, rounded to nearest; NaN outside.
double exact_asin(double q);

// The same values by the slow path alone (256-bit fixed point), which the
// fast path falls back to when it cannot decide the rounding; for tests.
double exact_sin_slow(double x);
double exact_cos_slow(double x);
double exact_asin_slow(double q);
