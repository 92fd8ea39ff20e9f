// SPDX-License-Identifier: MIT
// Trials of the rotation search, for counting their instructions: the
// demonstration wheel solved once, then its edge gap evaluated at COUNT
// rotations spread evenly over the first sweep's 0 to 20 degrees, which is
// the range every later sweep stays in.  Built against any version of the
// core that has edge_gap and solve_layout (tools/bench/arithmetic.sh), so that
// the same trials can be counted on the build before and after a change.
//
//     edge_gap_trials [COUNT]    (default 100000)
//
// Prints the sum of the gaps' magnitudes, so that no trial can be dropped.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "layout/geometry.h"
#include "layout/record.h"
#include "layout/solution.h"

namespace {

// The demonstration wheel's answers (inches).
constexpr int kSpokes = 6;
constexpr double kR1 = 0.44, kR2 = 1.367, kD1 = 0.1875, kD2 = 0.1875, kTheta2 = 7;
constexpr double kSweepDegrees = 20;

} // namespace

double trials(const FlywheelLayout& layout, long count) {
    double sum = 0;
    for (long i = 0; i < count; ++i)
        sum += std::fabs(edge_gap(layout, kSweepDegrees * static_cast<double>(i) /
                                              static_cast<double>(count)));
    return sum;
}

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::atol(argv[1]) : 100000;
    FlywheelLayout inputs{};
    inputs.spokes = kSpokes;
    inputs.R1 = kR1;
    inputs.R2 = kR2;
    inputs.D1 = kD1;
    inputs.D2 = kD2;
    inputs.theta2 = kTheta2;
    const FlywheelLayout layout = solve_layout(inputs).exact;
    std::printf("phi %.17g, sum of gaps %.17g\n", layout.phi, trials(layout, count));
    return 0;
}
