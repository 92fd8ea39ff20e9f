#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Two builds of the calculator against each other, byte for byte: random
layouts (check_extended_precision.py's generator), each answered to both
programs, in inches and with --mm, and every FLYWHEEL.OUT compared whole,
with the exit status.  The second program may be a command with an
emulator in front, so that a cross build for another processor (whose
long double is not the x87's) is proven to write this machine's bytes.

    check_same_reports.py NATIVE_EXE OTHER_COMMAND COUNT [SEED]

OTHER_COMMAND is split on spaces (an emulator, its options, the program).
"""
import concurrent.futures
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_extended_precision import random_answers  # noqa: E402

INCH_PER_MM = 25.4


def mm_answers(inputs):
    """The same layout in millimetres, as a machinist would type it: two
    decimals, the angle as it was."""
    spokes, r1, r2, d1, d2, offset, theta = inputs
    lengths = [round(x * INCH_PER_MM, 2) for x in (r1, r2, d1, d2, offset)]
    ans = "%d\n" % spokes + "".join("%r\n" % x for x in lengths)
    if lengths[4] == 0.0:
        ans += "%r\n" % theta
    return ans


def report(command, answers, folder):
    """The report's bytes and the exit status; None for a missing report."""
    path = os.path.join(folder, "FLYWHEEL.OUT")
    if os.path.exists(path):
        os.remove(path)
    done = subprocess.run(command, input=answers.encode(), cwd=folder,
                          capture_output=True, timeout=120)
    if not os.path.exists(path):
        return None, done.returncode
    with open(path, "rb") as f:
        return f.read(), done.returncode


def compare(native, other, case):
    """One layout to both programs; a line saying how they differ, or None."""
    answers, options = case
    with tempfile.TemporaryDirectory() as folder:
        want = report([native] + options, answers, folder)
        got = report(other + options, answers, folder)
    if want[0] is None:
        return "no report from the native program for %r %s" % (answers, options)
    if got != want:
        return "different report for %r %s: exit %s, want %s" % (
            answers, options, got[1], want[1])
    return None


def main():
    if len(sys.argv) < 4:
        print(__doc__)
        return 64
    native, other, count = sys.argv[1], sys.argv[2].split(" "), int(sys.argv[3])
    random.seed(int(sys.argv[4]) if len(sys.argv) > 4 else 1)
    cases = []
    for k in range(count):
        answers, inputs = random_answers()
        # Every other layout in millimetres: the unit's conversions and its
        # report format are as much in question as the solution.
        cases.append((mm_answers(inputs), ["--mm"]) if k % 2 else (answers, []))
    workers = max(2, os.cpu_count() or 2)
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        differences = [d for d in pool.map(lambda c: compare(native, other, c), cases) if d]
    for line in differences[:10]:
        print(line)
    print("compared", count, "layouts (%d in mm), differences" % (count // 2), len(differences))
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
