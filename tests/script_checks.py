# SPDX-License-Identifier: MIT
"""What the check scripts share: a list of failed checks, running a program
in a directory, and the demonstration's answers."""
import subprocess

SVG = "{http://www.w3.org/2000/svg}"
HOLE_COLOUR = (0x1F, 0x5F, 0xAE)
DEMO_ANSWERS = b"\n\n\n\n\n\n7\n"

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def run(args, cwd, stdin=b"", timeout=300):
    return subprocess.run(args, cwd=cwd, input=stdin, capture_output=True, timeout=timeout)
