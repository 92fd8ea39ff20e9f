#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The SVG as a browser prints it: headless Chromium prints the demonstration's
FLYWHEEL.SVG (in inches and in millimetres) with its default settings, no
margins and no scale given, on Letter and on A4; each print must be one page
whose check bars measure 1 in (25 mm) within 0.2 % when pdftoppm renders it.
Letter is printed both by the plain command line (--print-to-pdf) and, as A4,
through the DevTools protocol over a pipe, which sets the paper alone.  A
sheet too large for that says so and names the PDF.

    check_svg_print.py FLYWHEEL_EXE FLYWHEEL_DRAW_EXE CHROMIUM PDFINFO PDFTOPPM
"""
import base64
import fcntl
import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_pdf import check_bars, pdf_pages, sheet_bars  # noqa: E402
from script_checks import DEMO_ANSWERS, SVG, check, failures, run  # noqa: E402

# Chromium's default print margin, each side, as draw/paper_size.h has it.
BROWSER_MARGIN = 0.385
PAPERS = {"letter": (8.5, 11.0), "a4": (210 / 25.4, 297 / 25.4)}
WAIT = 120  # seconds for the browser to answer


def chromium_args(chromium, profile):
    args = [chromium, "--headless=new", "--disable-gpu", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--user-data-dir=" + profile]
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        args.append("--no-sandbox")  # Chromium will not start as root without it
    return args


def print_command_line(chromium, svg, pdf):
    """The plain command line: Chromium's own paper (Letter) and margins."""
    profile = tempfile.mkdtemp()
    try:
        subprocess.run(chromium_args(chromium, profile) +
                       ["--print-to-pdf=" + pdf, "file://" + os.path.abspath(svg)],
                       capture_output=True, timeout=WAIT)
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def above_4(fd):
    """The descriptor moved above 4, so that placing the browser's ends at 3
    and 4 overwrites neither."""
    moved = fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, 5)
    os.close(fd)
    return moved


class Pipe:
    """The DevTools protocol over --remote-debugging-pipe: Chromium reads
    messages from its descriptor 3 and writes to 4, each ended by a NUL."""

    def __init__(self, chromium, profile):
        to_browser, self.to_write = (above_4(f) for f in os.pipe())
        self.to_read, from_browser = (above_4(f) for f in os.pipe())

        def place():
            os.dup2(to_browser, 3)
            os.dup2(from_browser, 4)

        self.process = subprocess.Popen(
            chromium_args(chromium, profile) + ["--remote-debugging-pipe", "about:blank"],
            preexec_fn=place, close_fds=False, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(to_browser)
        os.close(from_browser)
        self.pending, self.last = b"", 0

    def send(self, method, params=None, session=None):
        self.last += 1
        message = {"id": self.last, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.to_write, json.dumps(message).encode() + b"\0")
        return self.last

    def receive(self, until):
        """Messages until one that `until` accepts, which is returned."""
        while True:
            while b"\0" not in self.pending:
                ready, _, _ = select.select([self.to_read], [], [], WAIT)
                chunk = os.read(self.to_read, 1 << 20) if ready else b""
                if not chunk:
                    raise RuntimeError("the browser stopped answering")
                self.pending += chunk
            line, self.pending = self.pending.split(b"\0", 1)
            message = json.loads(line)
            if until(message):
                return message

    def call(self, method, params=None, session=None):
        sent = self.send(method, params, session)
        answer = self.receive(lambda m: m.get("id") == sent)
        if "error" in answer:
            raise RuntimeError("%s: %s" % (method, answer["error"]))
        return answer["result"]

    def close(self):
        try:
            self.send("Browser.close")
            self.process.wait(timeout=30)
        except (OSError, subprocess.TimeoutExpired):
            self.process.kill()
            self.process.wait()
        os.close(self.to_write)
        os.close(self.to_read)


def print_protocol(chromium, svg, pdf, paper):
    """Printed as Chromium's print to PDF does, with only the paper given."""
    profile = tempfile.mkdtemp()
    pipe = Pipe(chromium, profile)
    try:
        target = pipe.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = pipe.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        pipe.call("Page.enable", {}, session)
        pipe.send("Page.navigate", {"url": "file://" + os.path.abspath(svg)}, session)
        pipe.receive(lambda m: m.get("method") == "Page.loadEventFired")
        width, height = PAPERS[paper]
        data = pipe.call("Page.printToPDF", {"paperWidth": width, "paperHeight": height},
                         session)["data"]
        with open(pdf, "wb") as f:
            f.write(base64.b64decode(data))
    except RuntimeError as e:
        check(False, "%s on %s: %s" % (os.path.basename(svg), paper, e))
    finally:
        pipe.close()
        shutil.rmtree(profile, ignore_errors=True)


def check_print(pdf, paper, svg, per_inch, bar, pdfinfo, pdftoppm, what):
    if not os.path.exists(pdf):
        check(False, "%s: Chromium printed nothing" % what)
        return
    pages, size = pdf_pages(pdfinfo, pdf)
    check(pages == 1, "%s: one page, not %d" % (what, pages))
    want = [72 * v for v in PAPERS[paper]]
    check(abs(size[0] - want[0]) < 1 and abs(size[1] - want[1]) < 1,
          "%s: printed on %s, not %s" % (what, size, paper))
    # The browser sets the sheet at its margin.
    along, down = sheet_bars(ET.parse(svg).getroot(), per_inch, BROWSER_MARGIN)
    check_bars(pdftoppm, pdf, 1, along, down, bar, what)


def main():
    flywheel, draw, chromium, pdfinfo, pdftoppm = sys.argv[1:6]
    flywheel, draw = os.path.abspath(flywheel), os.path.abspath(draw)
    with tempfile.TemporaryDirectory() as d:
        for name, calculator, per_inch, bar in (("FLYWHEEL.SVG", [flywheel], 1.0, 1.0),
                                                 ("MM.SVG", [flywheel, "--mm"], 25.4, 25 / 25.4)):
            run(calculator, d, DEMO_ANSWERS)
            r = run([draw, "-o", name], d)
            check(r.returncode == 0, "%s: drawn (%s)" % (name, r.stderr.decode()))
            svg = os.path.join(d, name)
            texts = "".join(ET.parse(svg).getroot().itertext())
            check("print the PDF" not in texts, "%s: fits, so does not send to the PDF" % name)
            pdf = os.path.join(d, "plain.pdf")
            print_command_line(chromium, svg, pdf)
            check_print(pdf, "letter", svg, per_inch, bar, pdfinfo, pdftoppm,
                        "%s, chromium --print-to-pdf" % name)
            for paper in PAPERS:
                pdf = os.path.join(d, paper + ".pdf")
                print_protocol(chromium, svg, pdf, paper)
                check_print(pdf, paper, svg, per_inch, bar, pdfinfo, pdftoppm,
                            "%s printed on %s" % (name, paper))
        # A 20-in wheel: no browser prints it on one page at 1:1.
        run([flywheel], d, b"8\n12\n20\n1\n1.5\n\n5\n")
        run([draw, "-o", "LARGE.SVG"], d)
        texts = ["".join(t.itertext()) for t in ET.parse(os.path.join(d, "LARGE.SVG")).getroot()
                 .iter(SVG + "text")]
        check("Too large to print from a browser at 1:1: print the PDF (flywheel-draw --pdf) "
              "instead." in texts, "a 20-in wheel: the sheet says to print the PDF")
    print("svg print: %s" % ("ok" if not failures else "%d failures" % len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
