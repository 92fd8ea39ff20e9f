// The checks a machinist would make before cutting: the hole circles nested,
// the spokes wider than nothing, the holes of a web space apart, and the
// rotation verified on its own rather than taken from the search.
#include "check.h"

#include <cmath>
#include <numbers>

#include "geometry.h"
#include "report_format.h"

namespace {

using ext = long double;

// The window in which a table rotation is looked for, degrees.
constexpr double kLeastRotation = -90.0;
constexpr double kMostRotation = 90.0;

void add(Findings& f, FindingKind kind, double a = 0, double b = 0, double c = 0, double d = 0) {
    if (f.count < Findings::capacity) f.items[f.count++] = Finding{kind, {a, b, c, d}};
}

bool all_printed_values_finite(const FlywheelLayout& layout) {
    for (const ReportLine& line : kSectionLines)
        if (line.field != nullptr && !std::isfinite(layout.*line.field)) return false;
    return true;
}

// Hole centres in the spoke's frame: an angle from the spoke CL on a circle.
double centre_distance(const FlywheelLayout& L) {
    const double x1 = L.R1 * sin_deg(L.theta1), y1 = L.R1 * sin_deg(ext(90) - L.theta1);
    const double x2 = L.R2 * sin_deg(L.theta2), y2 = L.R2 * sin_deg(ext(90) - L.theta2);
    return std::hypot(x1 - x2, y1 - y2);
}

// An angle in degrees brought into (-180, 180].
double wrapped(double degrees) {
    double t = std::fmod(degrees, 360.0);
    if (t > 180.0) t -= 360.0;
    if (t <= -180.0) t += 360.0;
    return t;
}

// The root of the computed gap near `t`, to the last bit: where the gap
// changes sign between neighbouring doubles.  A root where the gap only
// touches zero is left as the closed form gave it.
double polished(const FlywheelLayout& layout, double t) {
    constexpr double kBracket = 1e-6; // degrees, far wider than the closed form's error
    double lo = t - kBracket, hi = t + kBracket;
    double g_lo = edge_gap(layout, lo), g_hi = edge_gap(layout, hi);
    if (!(g_lo < 0 && g_hi > 0) && !(g_lo > 0 && g_hi < 0)) return t;
    for (int i = 0; i < 200; ++i) {
        const double mid = lo + (hi - lo) / 2;
        if (mid <= lo || mid >= hi) break;
        const double g = edge_gap(layout, mid);
        if (g == 0) return mid;
        if ((g < 0) == (g_lo < 0)) {
            lo = mid;
            g_lo = g;
        } else {
            hi = mid;
            g_hi = g;
        }
    }
    return std::fabs(g_lo) <= std::fabs(g_hi) ? lo : hi;
}

} // namespace

// The gap is R1 sin(a1 + u) - R2 sin(a2 + u) + (r2 - r1) with u the rotation
// in radians: A sin u + B cos u + C, or M sin(u + delta) + C.  Its roots are
// where sin(u + delta) = -C / M.
bool true_rotation(const FlywheelLayout& L, double near, double& phi) {
    const double a1 = L.theta1 * DEG_TO_RAD, a2 = L.theta2 * DEG_TO_RAD;
    const double A = L.R1 * std::cos(a1) - L.R2 * std::cos(a2);
    const double B = L.R1 * std::sin(a1) - L.R2 * std::sin(a2);
    const double C = L.r2 - L.r1;
    const double M = std::hypot(A, B);
    if (!std::isfinite(M) || !std::isfinite(C) || !std::isfinite(near)) return false;
    if (M == 0) {
        if (C != 0) return false;
        phi = std::fmin(std::fmax(near, kLeastRotation), kMostRotation); // every rotation fits
        return true;
    }
    const double s = -C / M;
    if (std::fabs(s) > 1) return false;
    const double delta = std::atan2(B, A), base = std::asin(s);
    const double candidates[2] = {wrapped((base - delta) / DEG_TO_RAD),
                                  wrapped((std::numbers::pi - base - delta) / DEG_TO_RAD)};
    bool found = false;
    for (double t : candidates) {
        if (t < kLeastRotation || t > kMostRotation) continue;
        if (!found || std::fabs(t - near) < std::fabs(phi - near)) phi = t;
        found = true;
    }
    if (found) phi = polished(L, phi);
    return found;
}

Findings check_layout(const FlywheelLayout& L, LengthUnit unit) {
    Findings f{};
    if (!all_printed_values_finite(L)) {
        add(f, FindingKind::NotFinite);
        return f;
    }
    if (L.R1 >= L.R2) add(f, FindingKind::CirclesInverted, L.R1, L.R2);
    if (L.inner_spoke_width <= 0) add(f, FindingKind::NoInnerWidth, L.inner_spoke_width);
    if (L.outer_spoke_width <= 0) add(f, FindingKind::NoOuterWidth, L.outer_spoke_width);
    if (L.outer_pair_angle <= 0) add(f, FindingKind::OuterHolesCross, L.outer_pair_angle);
    if (centre_distance(L) <= ext(L.r1) + L.r2) add(f, FindingKind::HolesOverlap);
    double phi;
    if (!true_rotation(L, L.phi, phi)) {
        add(f, FindingKind::NoRotation);
        return f;
    }
    const double miss = std::fabs(edge_gap(L, L.phi));
    // How far the cut may miss the outer hole's edge and still count as tangent.
    if (miss > unit_info(unit).tolerance)
        add(f, FindingKind::RotationMisses, L.phi, miss, phi, table_offset(L, phi));
    return f;
}

bool has_warning(const Findings& findings) {
    for (int i = 0; i < findings.count; ++i)
        if (form_of(findings.items[i].kind).warning) return true;
    return false;
}

std::string finding_text(const Finding& finding, LengthUnit unit) {
    std::string out;
    int next = 0;
    for (const char* p = form_of(finding.kind).text; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == 'v' && next < 4) {
            out += printed_decimal(finding.values[next++]);
            ++p;
        } else if (p[0] == '%' && p[1] == 'u') {
            out += unit_name(unit);
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}
