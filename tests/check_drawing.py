#!/usr/bin/env python3
"""The drawing as a user gets it: flywheel writes the demonstration report,
flywheel-draw turns it into FLYWHEEL.SVG, which must be well-formed XML at
real scale, and which a real browser must render with the holes in place.

    check_drawing.py FLYWHEEL_EXE FLYWHEEL_DRAW_EXE [--picture PNG]

With --picture, the demonstration drawing is also rendered to PNG for the
README.  Exits 77 (skipped) when no Chromium is found and a picture or the
browser check needs one.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

SVG = "{http://www.w3.org/2000/svg}"
HOLE_COLOUR = (0x1F, 0x5F, 0xAE)
PX_PER_IN = 96
DEMO_ANSWERS = b"\n\n\n\n\n\n7\n"

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def run(args, cwd, stdin=b""):
    return subprocess.run(args, cwd=cwd, input=stdin, capture_output=True, timeout=60)


def inches(text):
    assert text.endswith("in"), text
    return float(text[:-2])


def parse_svg(path):
    root = ET.parse(path).getroot()  # a real XML parser: raises on anything ill-formed
    check(root.tag == SVG + "svg", "the root element is svg")
    width, height = inches(root.get("width")), inches(root.get("height"))
    view = [float(v) for v in root.get("viewBox").split()]
    check(view == [0, 0, width, height], "the viewBox is in inches, one unit an inch")
    return root, width, height


def line_length(group):
    first = group.find(SVG + "line")
    return abs(float(first.get("x2")) - float(first.get("x1"))) + abs(
        float(first.get("y2")) - float(first.get("y1")))


def check_demo_svg(path):
    root, width, height = parse_svg(path)
    circles = root.iter(SVG + "circle")
    holes = [c for c in circles if "hole" in (c.get("class") or "").split()]
    inner = [c for c in holes if "inner" in c.get("class").split()]
    check(len(inner) == 6 and len(holes) == 18, "6 inner and 12 outer holes")
    # The report prints the diameters to three decimals: 0.188 in.
    check(all(abs(float(c.get("r")) - 0.094) < 1e-6 for c in holes), "holes of 0.188 in")
    groups = {g.get("id"): g for g in root.iter(SVG + "g")}
    check(abs(line_length(groups["check-x"]) - 1) < 1e-6, "the x check bar is 1 in")
    check(abs(line_length(groups["check-y"]) - 1) < 1e-6, "the y check bar is 1 in")
    texts = ["".join(t.itertext()) for t in root.iter(SVG + "text")]
    check(sum(t == "must measure 1 in" for t in texts) == 2, "both bars say they must measure 1 in")
    check(any("Print at actual size (100 %)" in t for t in texts), "the print note")
    check("0" in texts and "30.000" in texts and "353.000" in texts, "the 0 mark and settings")
    return root, width, height


def check_strict_reading(draw, work):
    def attempt(args, what, cwd):
        r = run([draw] + args, cwd)
        check(r.returncode == 1, what + ": status 1")
        leftovers = [f for f in os.listdir(cwd) if f.startswith(".flywheel-draw-")]
        check(not leftovers, what + ": no temporary file left")
        return r.stderr.decode()

    d = tempfile.mkdtemp(dir=work)
    msg = attempt([], "missing report", d)
    check("FLYWHEEL.OUT" in msg, "missing report: named")
    check(not os.path.exists(os.path.join(d, "FLYWHEEL.SVG")), "missing report: no drawing")

    with open(os.path.join(d, "FLYWHEEL.OUT"), "wb") as f:
        f.write(b"Number of spokes = 6\r\nRadius of something\r\n")
    with open(os.path.join(d, "FLYWHEEL.SVG"), "wb") as f:
        f.write(b"previous drawing")
    msg = attempt([], "not a report", d)
    check("FLYWHEEL.OUT:2:" in msg, "not a report: file and line named, got " + msg)
    with open(os.path.join(d, "FLYWHEEL.SVG"), "rb") as f:
        check(f.read() == b"previous drawing", "not a report: the earlier drawing is kept")

    os.mkdir(os.path.join(d, "REPORT.DIR"))
    attempt(["REPORT.DIR", "-o", "DIR.SVG"], "a directory", d)
    check(not os.path.exists(os.path.join(d, "DIR.SVG")), "a directory: no drawing")
    attempt(["--bogus"], "an unknown option", d)


def find_chromium():
    for name in (os.environ.get("CHROMIUM"), "chromium", "chromium-browser", "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    return None


def render(chromium, svg, png, width_px, height_px, scale=1.0):
    profile = tempfile.mkdtemp()
    args = [chromium, "--headless", "--disable-gpu", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--hide-scrollbars", "--user-data-dir=" + profile,
            "--force-device-scale-factor=%g" % scale,
            "--window-size=%d,%d" % (width_px, height_px), "--screenshot=" + png,
            "file://" + os.path.abspath(svg)]
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        args.insert(1, "--no-sandbox")  # Chromium will not start as root without it
    try:
        subprocess.run(args, capture_output=True, timeout=120)
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def decode_png(path):
    """Width, height and rows of (r, g, b) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, "unexpected PNG form"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = prev[i]
            upleft = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - upleft
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - upleft)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else upleft
                line[i] = (line[i] + pred) & 0xFF
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        prev = line
    return width, height, rows


def check_in_browser(chromium, svg, root, width, height, work):
    png = os.path.join(work, "drawing.png")
    w_px, h_px = int(width * PX_PER_IN + 1), int(height * PX_PER_IN + 1)
    render(chromium, svg, png, w_px, h_px)
    check(os.path.exists(png), "the browser wrote a screenshot")
    if not os.path.exists(png):
        return
    pw, ph, rows = decode_png(png)
    pixels = [p for row in rows for p in row]
    ink = sum(1 for p in pixels if p != (255, 255, 255))
    check(ink > 0.02 * len(pixels), "the rendered drawing is not blank (%d inked)" % ink)
    first = next(c for c in root.iter(SVG + "circle") if "inner" in (c.get("class") or ""))
    x, y = float(first.get("cx")) * PX_PER_IN, float(first.get("cy")) * PX_PER_IN
    seen = rows[int(y)][int(x)]
    check(all(abs(a - b) <= 24 for a, b in zip(seen, HOLE_COLOUR)),
          "the hole colour at the first inner hole (%d, %d): saw %s" % (x, y, seen))


def main():
    args = sys.argv[1:]
    picture = None
    if "--picture" in args:
        i = args.index("--picture")
        picture = os.path.abspath(args[i + 1])
        del args[i:i + 2]
    flywheel, draw = (os.path.abspath(a) for a in args)
    work = tempfile.mkdtemp()
    try:
        r = run([flywheel], work, DEMO_ANSWERS)
        check(r.returncode == 0, "flywheel wrote the demonstration report")
        r = run([draw], work)
        check(r.returncode == 0, "flywheel-draw drew it: " + r.stderr.decode())
        svg = os.path.join(work, "FLYWHEEL.SVG")
        root, width, height = check_demo_svg(svg)
        r = run([draw, "FLYWHEEL.OUT", "-o", "NEAREST.SVG", "--nearest"], work)
        check(r.returncode == 0, "the nearest solution is drawn too")
        parse_svg(os.path.join(work, "NEAREST.SVG"))
        for flag in ("--help", "--version"):
            check(run([draw, flag], work).returncode == 0, flag)
        check_strict_reading(draw, work)

        chromium = find_chromium()
        if chromium is None:
            print("no Chromium found (set CHROMIUM): the browser check is skipped")
            return 77 if not failures else 1
        check_in_browser(chromium, svg, root, width, height, work)
        if picture:
            # Half size: the window is in CSS pixels, the picture comes out scaled.
            render(chromium, svg, picture, int(width * PX_PER_IN + 1), int(height * PX_PER_IN + 1), 0.75)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("drawing: %s" % ("ok" if not failures else "%d failures" % len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
