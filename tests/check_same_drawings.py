#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Two builds of the calculator and of flywheel-draw against each other,
byte for byte: random layouts (check_extended_precision.py's generator),
every other one in millimetres, each answered to both calculators, and each
report drawn as SVG by both drawing programs: the exact solution, the
nearest integral angle solution, and one of them with a cutter's path.
Every FLYWHEEL.OUT and every SVG is compared whole, with the exit statuses.

    check_same_drawings.py [--batch] FLYWHEEL FLYWHEEL_DRAW OTHER_FLYWHEEL
                           OTHER_DRAW COUNT [SEED]

OTHER_FLYWHEEL and OTHER_DRAW are split on spaces (an emulator, its options,
the program), so that a cross build for another processor, or WebAssembly
under Node, is proven to write this machine's bytes.  With --batch,
OTHER_FLYWHEEL is a batch driver (cmake/same_bytes_batch.cpp) that answers
and draws many layouts in one start, a list file at a time, and OTHER_DRAW
is ignored: an emulator's or Node's start then costs nothing per layout.
With --batch and FLYWHEEL_DRAW given as -, FLYWHEEL is this machine's
build of the batch driver, for a long run.
"""
import concurrent.futures
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_extended_precision import random_answers  # noqa: E402
from check_same_reports import INCH_PER_MM, mm_answers  # noqa: E402

# The drawings of each report: the file each is written to and its options.
DRAWINGS = (("exact.svg", []), ("nearest.svg", ["--nearest"]), ("cutter.svg", None))
# The date in the title block, the same for every run (noon, so that no
# time zone moves it to another day).
ENVIRONMENT = dict(os.environ, SOURCE_DATE_EPOCH="1766404800", TZ="UTC")
# Layouts per start of the batch driver, and per scratch directory.
BATCH_SIZE = 250
CHUNK = 2000


def cutter_of(inputs, mm):
    """A cutter somewhat narrower than the smaller hole, as it is typed."""
    smaller = min(inputs[3], inputs[4]) * (INCH_PER_MM if mm else 1)
    return "%.2f" % (smaller * 0.6) if mm else "%.3f" % (smaller * 0.6)


def make_cases(count, seed):
    random.seed(seed)
    cases = []
    for k in range(count):
        answers, inputs = random_answers()
        mm = k % 2 == 1
        # The cutter's path on the exact drawing and the nearest by turns.
        cutter = ["--cutter", cutter_of(inputs, mm)] + (["--nearest"] if k % 4 >= 2 else [])
        cases.append({"answers": mm_answers(inputs) if mm else answers,
                      "options": ["--mm"] if mm else [], "cutter": cutter})
    return cases


def drawing_options(case):
    return [(name, case["cutter"] if options is None else options) for name, options in DRAWINGS]


def run_case(flywheel, draw, case, folder):
    """Answers one layout and draws its report in `folder`: the statuses, a
    line of numbers written to the folder's `statuses` file as well."""
    done = subprocess.run(flywheel + case["options"], input=case["answers"].encode(),
                          cwd=folder, capture_output=True, timeout=300, env=ENVIRONMENT)
    statuses = [done.returncode]
    for name, options in drawing_options(case):
        if not os.path.exists(os.path.join(folder, "FLYWHEEL.OUT")):
            statuses.append(-1)
            continue
        done = subprocess.run(draw + options + ["-o", name], cwd=folder,
                              capture_output=True, timeout=300, env=ENVIRONMENT)
        statuses.append(done.returncode)
    with open(os.path.join(folder, "statuses"), "w") as f:
        f.write(" ".join(str(s) for s in statuses) + "\n")


def write_batch_list(cases, folders, path):
    """The batch driver's list: a layout a line, its folder, unit and the
    options of each drawing; the answers in the folder's `answers` file."""
    with open(path, "w") as f:
        for case, folder in zip(cases, folders):
            with open(os.path.join(folder, "answers"), "w") as a:
                a.write(case["answers"])
            fields = [folder, "mm" if case["options"] else "in"]
            for name, options in drawing_options(case):
                fields.append(name + " " + " ".join(options))
            f.write("\t".join(fields) + "\n")


def read(path):
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def differences(case, want, got):
    """How the two folders differ, a line each."""
    found = []
    for name in ["statuses", "FLYWHEEL.OUT"] + [n for n, _ in DRAWINGS]:
        a, b = read(os.path.join(want, name)), read(os.path.join(got, name))
        if a != b:
            found.append("%s differs for %r %s (drawn with %s)" % (
                name, case["answers"], case["options"], " ".join(case["cutter"])))
    return found


def drawn(folder):
    """How many drawings the folder holds (a report that cannot be drawn
    has none, the same from both builds)."""
    return sum(os.path.exists(os.path.join(folder, n)) for n, _ in DRAWINGS)


def batch_jobs(driver, cases, folders, scratch, name):
    """The batch driver's runs over the layouts, a list file each."""
    jobs = []
    for start in range(0, len(cases), BATCH_SIZE):
        listed = os.path.join(scratch, "%s-list%d" % (name, start))
        write_batch_list(cases[start:start + BATCH_SIZE], folders[start:start + BATCH_SIZE],
                         listed)
        jobs.append((subprocess.run, driver + [listed]))
    return jobs


def compare_chunk(cases, programs, batch, scratch):
    """One chunk of layouts through both builds, in folders of `scratch`;
    the lines that say how they differ."""
    flywheel, draw, other_flywheel, other_draw = programs
    want = [os.path.join(scratch, "want%d" % k) for k in range(len(cases))]
    got = [os.path.join(scratch, "got%d" % k) for k in range(len(cases))]
    for folder in want + got:
        os.mkdir(folder)
    if batch and draw == ["-"]:
        jobs = batch_jobs(flywheel, cases, want, scratch, "want")
    else:
        jobs = [(run_case, flywheel, draw, c, f) for c, f in zip(cases, want)]
    if batch:
        jobs += batch_jobs(other_flywheel, cases, got, scratch, "got")
    else:
        jobs += [(run_case, other_flywheel, other_draw, c, f) for c, f in zip(cases, got)]
    # A machine shared with other builds: six at a time at most.
    workers = max(2, min(6, os.cpu_count() or 2))
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        futures = []
        for job in jobs:
            if job[0] is subprocess.run:
                futures.append(pool.submit(subprocess.run, job[1], check=True,
                                           capture_output=True, timeout=3600,
                                           env=ENVIRONMENT))
            else:
                futures.append(pool.submit(*job))
        for f in futures:
            f.result()
    found = []
    for case, a, b in zip(cases, want, got):
        found += differences(case, a, b)
    return found, sum(drawn(f) for f in want)


def main():
    args = sys.argv[1:]
    batch = bool(args) and args[0] == "--batch"
    if batch:
        args = args[1:]
    if len(args) < 5:
        print(__doc__)
        return 64
    programs = ([os.path.abspath(args[0])], [args[1] if args[1] == "-" else os.path.abspath(args[1])],
                args[2].split(" "), args[3].split(" "))
    count = int(args[4])
    cases = make_cases(count, int(args[5]) if len(args) > 5 else 1)
    found, drawings = [], 0
    # A chunk at a time, so that a long run keeps only one chunk's files.
    for start in range(0, count, CHUNK):
        with tempfile.TemporaryDirectory() as scratch:
            lines, n = compare_chunk(cases[start:start + CHUNK], programs, batch, scratch)
            found += lines
            drawings += n
    for line in found[:10]:
        print(line)
    print("compared", count, "layouts (%d in mm) and %d drawings of them, differences"
          % (count // 2, drawings), len(found))
    if drawings < count:
        print("too few of the layouts could be drawn")
        return 1
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
