#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The calculator against a model of its arithmetic made with exact rational
numbers: every operation is rounded explicitly to a 64-bit significand, and
every stored value to a double.  The model is written independently of the
C++ code, so an expression slipped into plain double arithmetic, a changed
order of operations or a search that steps differently shows up as a report
that differs from the model's, byte for byte.  About one layout in fifty
prints differently in all-double arithmetic, mostly a W or a width that lies
at a halfway point.

    check_extended_precision.py FLYWHEEL_EXE [COUNT] [SEED]
"""
import math
import os
import random
import subprocess
import sys
import tempfile
from fractions import Fraction as F

def rnd(x, bits):
    """Round Fraction x to `bits` significant bits, ties to even (x87 precision control)."""
    if x == 0 or not isinstance(x, F): return x
    sign = -1 if x < 0 else 1
    a = abs(x)
    e = a.numerator.bit_length() - a.denominator.bit_length()
    # scale so that a*2^-e in [1,2)
    if F(2)**e > a: e -= 1
    if F(2)**(e+1) <= a: e += 1
    scale = F(2)**(bits-1-e)
    m = a*scale
    q, r = divmod(m.numerator, m.denominator)
    rem = F(r, m.denominator)
    if rem > F(1,2) or (rem == F(1,2) and q % 2 == 1): q += 1
    return sign*F(q)/scale

def X(x): return rnd(F(x), 64)           # to extended
def D(x): return float(rnd(F(x), 53)) if isinstance(x, F) else float(x)  # to double (normal numbers)

def add(a,b): return X(F(a)+F(b))
def sub(a,b): return X(F(a)-F(b))
def mul(a,b): return X(F(a)*F(b))
def div(a,b): return X(F(a)/F(b))

DEG_TO_RAD = 0.017453292519943334
RAD_TO_DEG = 57.295779513082195

def sin_deg(a): return math.sin(D(mul(a, DEG_TO_RAD)))

def edge_gap(L, t):
    i = sub(mul(L['R1'], sin_deg(add(L['theta1'], t))), L['r1'])
    o = sub(mul(L['R2'], sin_deg(add(L['theta2'], t))), L['r2'])
    return D(sub(i, o))

def search(L):
    prev, lo, hi, step = 0.0, 0.0, 20.0, 1.0
    while True:
        best = 1e9; t = lo
        while t <= hi:
            g = abs(edge_gap(L, t))
            if g < best: best = g; L['phi'] = t
            t = D(add(t, step))
        if abs(sub(L['phi'], prev)) <= F(0.01): return
        prev = L['phi']; lo = D(sub(L['phi'], step)); hi = D(add(L['phi'], step)); step = D(div(step, 10.0))

def widths(L):
    L['iw'] = D(mul(2, sub(mul(L['R1'], sin_deg(L['theta1'])), L['r1'])))
    L['ow'] = D(mul(2, sub(mul(L['R2'], sin_deg(L['theta2'])), L['r2'])))

def exact(L):
    L['r1'] = D(mul(L['D1'], 0.5)); L['r2'] = D(mul(L['D2'], 0.5))
    L['theta1'] = D(div(180, L['spokes']))
    if L['theta2'] == 0.0:
        q = D(div(L['d2'], L['R2']))
        if abs(q) >= 1: q = 1.0 if q > 0 else -1.0
        L['theta2'] = D(mul(math.asin(q), RAD_TO_DEG))
    else:
        L['d2'] = D(mul(L['R2'], sin_deg(L['theta2'])))
    L['W'] = D(add(add(sub(L['R2'], L['R1']), L['r1']), L['r2']))
    L['phi'] = 0.0
    search(L)
    L['x'] = D(sub(mul(L['R1'], sin_deg(add(L['theta1'], L['phi']))), L['r1']))
    L['pair'] = D(mul(2, sub(L['theta1'], L['theta2'])))
    widths(L)

def nearest(L):
    L['theta2'] = math.floor(D(add(L['theta2'], 0.5)))*1.0
    L['phi'] = math.floor(D(add(L['phi'], 0.5)))*1.0
    num = mul(add(sin_deg(add(L['theta2'], L['phi'])), div(sub(L['r1'], L['r2']), L['R2'])), L['R2'])
    L['R1'] = D(div(num, sin_deg(add(L['theta1'], L['phi']))))
    L['W'] = D(add(add(sub(L['R2'], L['R1']), L['r1']), L['r2']))
    L['x'] = D(sub(mul(L['R1'], sin_deg(add(L['theta1'], L['phi']))), L['r1']))
    L['pair'] = D(mul(2, sub(L['theta1'], L['theta2'])))
    L['d2'] = D(mul(L['R2'], sin_deg(L['theta2'])))
    widths(L)

def section(L):
    f = lambda v: "%.3f" % v
    out = ["Number of spokes = %d" % L['spokes'],
      "Radius on which inner holes are located (R1) = %s in" % f(L['R1']),
      "Radius on which outer holes are located (R2) = %s in" % f(L['R2']),
      "Diameter of inner holes (2*r1) = %s in" % f(L['D1']),
      "Diameter of outer holes (2*r2) = %s in" % f(L['D2']),
      "Distance from spoke CL to outer hole center (d2) = %s in" % f(L['d2']), "",
      "Angle from spoke CL to inner hole center (theta1) = %s deg" % f(L['theta1']),
      "Angle from spoke CL to outer hole center (theta2) = %s deg" % f(L['theta2']),
      "Angle btw two outer holes in same web space = %s deg" % f(L['pair']),
      "Inner spoke width = %s in" % f(L['iw']), "Outer spoke width = %s in" % f(L['ow']),
      "Minimum radial web length (W) = %s in" % f(L['W']), "",
      "Assuming that a spoke CL is initially aligned with the mill y axis,",
      "the rotary table must be rotated (phi=) %s deg to bring the spoke edge" % f(L['phi']),
      "parallel to the mill y axis.",
      "The table must then be offset by (x=) %s in plus half the cutter diameter." % f(L['x']), "",
      "The rotary table settings (deg) for the inner holes are:"]
    s = L['theta1']; step = 2*F(L['theta1'])
    while s < 360: out.append(f(s)); s = D(add(s, step))
    out += ["", "The rotary table settings (deg) for the outer holes are:"]
    s = L['theta2']; same = True
    while s < 360:
        out.append(f(s)); s = D(add(s, L['pair'] if same else 2*F(L['theta2']))); same = not same
    out.append("")
    return "\r\n".join(out) + "\r\n"

def report(spokes, R1, R2, D1, D2, d2, theta2, rounded_phi=None):
    """`rounded_phi`: the rotation the whole-degree solution rounds when the
    layout check found the search's wrong (the report names it), else None."""
    L = dict(spokes=spokes, R1=R1, R2=R2, D1=D1, D2=D2, d2=d2, theta2=theta2)
    exact(L); a = section(L)
    if rounded_phi is not None: L['phi'] = rounded_phi
    nearest(L); b = section(L)
    return a + "\r\n***** NEAREST INTEGRAL ANGLE SOLUTION *****\r\n\r\n" + b

def random_answers():
    """One random layout's answers, and its inputs as the model takes them."""
    spokes = random.choice([3,4,5,6,7,8,9,10,12,13,16,24,36, random.randint(2,60)])
    R2 = round(random.uniform(0.5, 20), random.choice([1,2,3,4]))
    R1 = round(random.uniform(0.1, R2), random.choice([1,2,3,4]))
    D1 = round(random.uniform(0.05, 1.5), random.choice([3,4])); D2 = round(random.uniform(0.05, 1.5), random.choice([3,4]))
    if random.random() < 0.5:
        d2 = round(random.uniform(-0.999*R2, 0.999*R2), 3) or 0.1; theta2 = 0.0
    else:
        d2 = 0.0; theta2 = round(random.uniform(-20, 60), random.choice([0,1,2,3])) or 7.0
    ans = "%d\n%r\n%r\n%r\n%r\n%r\n" % (spokes, R1, R2, D1, D2, d2)
    if d2 == 0.0: ans += "%r\n" % theta2
    return ans, (spokes, R1, R2, D1, D2, d2, theta2)


def without_findings(report):
    """The report with the layout check's lines (and the empty line after
    them) taken out of both sections, and whether there were any."""
    lines = report.split("\r\n")
    out, found, i = [], False, 0
    while i < len(lines):
        starts_section = i == 0 or (i >= 2 and lines[i - 2].startswith("*****"))
        if starts_section and lines[i].startswith(("WARNING: ", "NOTE: ")):
            while lines[i].startswith(("WARNING: ", "NOTE: ")):
                i += 1
            i += 1  # the empty line after them
            found = True
            continue
        out.append(lines[i])
        i += 1
    return "\r\n".join(out), found


ROUNDS = "NOTE: This solution rounds the rotation for a cut tangent to both holes (phi = "


def rounded_rotation(report):
    """The spoke edge's rotation that the whole-degree solution rounds, as its
    NOTE prints it; None when it rounds the search's.  Three decimals decide
    the whole degree unless the rotation lies within 0.0005 of a half."""
    for line in report.split("\r\n"):
        if line.startswith(ROUNDS):
            return float(line[len(ROUNDS):].split(" ")[0])
    return None


def show_difference(ans, got, want):
    print("DIFF for", ans.replace("\n", " "))
    gl, wl = got.split("\r\n"), want.split("\r\n")
    for k in range(max(len(gl), len(wl))):
        g = gl[k] if k < len(gl) else None; w = wl[k] if k < len(wl) else None
        if g != w: print("  line", k+1, "got", g, "want", w)


def main():
    exe = sys.argv[1]
    n = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    random.seed(int(sys.argv[3]) if len(sys.argv) > 3 else 1)
    bad = checked = 0
    with tempfile.TemporaryDirectory() as d:
        for _ in range(n):
            ans, inputs = random_answers()
            subprocess.run([exe], input=ans.encode(), cwd=d, capture_output=True)
            with open(os.path.join(d, "FLYWHEEL.OUT"), "rb") as f:
                text = f.read().decode()
            got, found = without_findings(text)
            checked += found
            want = report(*inputs, rounded_rotation(text))
            if got != want:
                bad += 1
                if bad <= 3: show_difference(ans, got, want)
    print("compared", n, "layouts (%d with findings), differences" % checked, bad)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
