#include "solution.h"

#include "solver.h"

// The whole-degree solution starts from the exact one: it rounds the angles
// the exact solution found and keeps its hole radii and theta1.
Solutions solve_layout(const FlywheelLayout& inputs, LengthUnit unit) {
    Solutions s{};
    s.exact = inputs;
    solve_exact(s.exact);
    s.exact_findings = check_layout(s.exact, unit);
    s.nearest = s.exact;
    solve_nearest_integral(s.nearest);
    s.nearest_findings = check_layout(s.nearest, unit);
    return s;
}

bool has_warning(const Solutions& solutions) {
    return has_warning(solutions.exact_findings) || has_warning(solutions.nearest_findings);
}
