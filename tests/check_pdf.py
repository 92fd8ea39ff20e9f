#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The PDF template through real tools: pdfinfo gives the pages' size and
count, pdftoppm renders them, and the check bars are measured in pixels (1 in,
or 25 mm, within 0.2 %) on every page, of one-page and of tiled templates with
pages of the lists' rows alone, on Letter and A4, in inches and millimetres;
on the demonstration's single page a crosshair is found at the first inner
hole's centre.

    check_pdf.py FLYWHEEL_EXE FLYWHEEL_DRAW_EXE PDFINFO PDFTOPPM
"""
import os
import re
import resource
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from script_checks import DEMO_ANSWERS as DEMO, HOLE_COLOUR, SVG, check, failures, run  # noqa: E402

DPI = 600
PAPERS = {"letter": (612, 792), "a4": (595.276, 841.89)}


def pdf_pages(pdfinfo, path):
    out = run([pdfinfo, path], os.path.dirname(path)).stdout.decode()
    pages = int(re.search(r"Pages:\s+(\d+)", out).group(1))
    w, h = (float(v) for v in re.search(r"Page size:\s+([\d.]+) x ([\d.]+)", out).groups())
    return pages, (w, h)


def render(pdftoppm, path, page, x, y, w, h):
    """A region of a page at DPI, as rows of (r, g, b); x, y, w, h in inches."""
    args = [pdftoppm, "-r", str(DPI), "-f", str(page), "-l", str(page),
            "-x", str(int(x * DPI)), "-y", str(int(y * DPI)),
            "-W", str(int(w * DPI)), "-H", str(int(h * DPI)), path]
    data = subprocess.run(args, capture_output=True, timeout=300).stdout
    # Binary PPM: "P6", width, height, maxval, then the pixels.
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    at += 1
    width, height = int(fields[1]), int(fields[2])
    return [[tuple(data[at + 3 * (r * width + c):at + 3 * (r * width + c) + 3])
             for c in range(width)] for r in range(height)], (int(x * DPI), int(y * DPI))


# A grey pixel darker than this is ink.
DARK = bytes(1 if v < 128 else 0 for v in range(256))


def longest_run(pdftoppm, path, page, region, across):
    """The longest run of dark pixels along the rows (across) or down the
    columns of a region of a page (inches) at DPI."""
    x, y, w, h = region
    args = [pdftoppm, "-r", str(DPI), "-gray", "-f", str(page), "-l", str(page),
            "-x", str(int(x * DPI)), "-y", str(int(y * DPI)),
            "-W", str(int(w * DPI)), "-H", str(int(h * DPI)), path]
    data = subprocess.run(args, capture_output=True, timeout=300).stdout
    m = re.match(rb"P5\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    if not m:
        return 0
    width, height = int(m.group(1)), int(m.group(2))
    ink = data[m.end():].translate(DARK)
    lines = ([ink[r * width:(r + 1) * width] for r in range(height)] if across
             else [ink[c::width] for c in range(width)])
    return max((len(r) for line in lines for r in re.findall(b"\x01+", line)), default=0)


def check_bars(pdftoppm, path, page, along, down, bar_inches, what):
    """The bar along x in the region `along`, the bar along y in `down`."""
    want = bar_inches * DPI
    got = longest_run(pdftoppm, path, page, along, True)
    check(abs(got - want) <= 0.002 * want, "%s: the x bar is %d px, not %.1f" % (what, got, want))
    got = longest_run(pdftoppm, path, page, down, False)
    check(abs(got - want) <= 0.002 * want, "%s: the y bar is %d px, not %.1f" % (what, got, want))


def svg_of(draw, d, extra=()):
    run([draw, "-o", "SAME.SVG"] + list(extra), d)
    return ET.parse(os.path.join(d, "SAME.SVG")).getroot()


# The SVG sheet's blocks stand 0.125 in from its edge, for a browser's margins
# to stand round it; the PDF page's 0.5 in from the paper's.  The demo's page
# has the SVG's wheel and check bars this much further right and down.
SHEET_SHIFT = 0.5 - 0.125


def sheet_bars(root, per_inch, shift=SHEET_SHIFT):
    """Regions (inches) round the SVG's two bars on a page that sets the sheet
    `shift` in from its corner: where the single page has them by default."""
    groups = {g.get("id"): g for g in root.iter(SVG + "g")}
    regions = []
    for name in ("check-x", "check-y"):
        r = groups[name].find(SVG + "rect")
        x, y, w, h = (float(r.get(a)) / per_inch for a in ("x", "y", "width", "height"))
        regions.append((x + shift - 0.1, y + shift - 0.1, w + 0.2, h + 0.2))
    return regions


def check_demo(flywheel, draw, pdfinfo, pdftoppm, work):
    d = tempfile.mkdtemp(dir=work)
    run([flywheel], d, DEMO)
    for paper, size in PAPERS.items():
        r = run([draw, "--pdf", "--paper", paper], d)
        check(r.returncode == 0, "demo on %s: drawn (%s)" % (paper, r.stderr.decode()))
        path = os.path.join(d, "FLYWHEEL.PDF")
        pages, got = pdf_pages(pdfinfo, path)
        check(pages == 1, "demo on %s: one page, not %d" % (paper, pages))
        check(abs(got[0] - size[0]) < 0.5 and abs(got[1] - size[1]) < 0.5,
              "demo on %s: the page is %s" % (paper, got))
    # The handwheel's turns and a cutter widen the lists; one page still holds them.
    for extra in (["--ratio", "90"], ["--cutter", "0.125"], ["--ratio", "90", "--cutter", "0.125"]):
        for paper in PAPERS:
            what = "demo %s on %s" % (" ".join(extra), paper)
            r = run([draw, "--pdf", "--paper", paper, "-o", "LISTS.PDF"] + extra, d)
            check(r.returncode == 0, "%s: drawn (%s)" % (what, r.stderr.decode()))
            pages, _ = pdf_pages(pdfinfo, os.path.join(d, "LISTS.PDF"))
            check(pages == 1, "%s: one page, not %d" % (what, pages))
    root = svg_of(draw, d)
    along, down = sheet_bars(root, 1.0)
    check_bars(pdftoppm, path, 1, along, down, 1.0, "demo")
    # The first inner hole: its centre dot in the hole colour, the crosshair's
    # arms dark either side of it, and the hole itself clear between them.
    hole = next(c for c in root.iter(SVG + "circle") if "inner" in (c.get("class") or "").split())
    cx, cy, r = (float(hole.get(a)) for a in ("cx", "cy", "r"))
    cx, cy = cx + SHEET_SHIFT, cy + SHEET_SHIFT
    rows, (x0, y0) = render(pdftoppm, path, 1, cx - 0.2, cy - 0.2, 0.4, 0.4)
    def at(x, y):
        return rows[int(round(y * DPI)) - y0][int(round(x * DPI)) - x0]
    centre = at(cx, cy)
    check(all(abs(a - b) <= 40 for a, b in zip(centre, HOLE_COLOUR)),
          "demo: the centre mark at the first inner hole, saw %s" % (centre,))
    arms = [at(cx + 0.6 * r, cy), at(cx - 0.6 * r, cy), at(cx, cy + 0.6 * r), at(cx, cy - 0.6 * r)]
    check(all(sum(p) < 3 * 200 for p in arms), "demo: the crosshair's arms, saw %s" % (arms,))
    clear = at(cx + 0.45 * r, cy + 0.45 * r)
    check(sum(clear) > 3 * 230, "demo: the hole is an outline, not a disc, saw %s" % (clear,))
    # Millimetres: 25 mm bars.
    run([flywheel, "--mm"], d, DEMO)
    r = run([draw, "--pdf", "--paper", "a4", "-o", "MM.PDF"], d)
    check(r.returncode == 0, "mm demo: drawn (%s)" % r.stderr.decode())
    mm_path = os.path.join(d, "MM.PDF")
    pages, _ = pdf_pages(pdfinfo, mm_path)
    check(pages == 1, "mm demo: one page, not %d" % pages)
    along, down = sheet_bars(svg_of(draw, d), 25.4)
    check_bars(pdftoppm, mm_path, 1, along, down, 25 / 25.4, "mm demo")


def bar_labels(pdftotext, path, d, label):
    """Per page, the boxes (inches) of each check bar's label ("must measure
    1 in"), as [(x0, y0, x1, y1, upright)]: upright for one that runs down
    the page, beside a bar down it."""
    words = ("must", "measure") + tuple(label.split())
    out = run([pdftotext, "-bbox", path, "-"], d).stdout.decode()
    pages = []
    for page in re.split(r"<page\b", out)[1:]:
        found = [(float(m.group(1)) / 72, float(m.group(2)) / 72, float(m.group(3)) / 72,
                  float(m.group(4)) / 72, m.group(5))
                 for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" '
                                      r'yMax="([\d.]+)">([^<]*)</word>', page)]
        # The words of a label on one line, read by where they stand: text
        # the tiles' views clip away may come between them in the file.
        labels = []
        for first in (w for w in found if w[4] == words[0]):
            for upright in (False, True):
                along, line = (1, 0) if upright else (0, 1)
                run_of = [first]
                for text in words[1:]:
                    after = [w for w in found if w[4] == text
                             and abs(w[line] - first[line]) < 0.01
                             and 0 < w[along] - run_of[-1][along] < 0.5]
                    if not after:
                        break
                    run_of.append(min(after, key=lambda w: w[along]))
                if len(run_of) == len(words):
                    labels.append((min(w[0] for w in run_of), min(w[1] for w in run_of),
                                   max(w[2] for w in run_of), max(w[3] for w in run_of),
                                   upright))
        pages.append(labels)
    return pages


def check_every_page(flywheel, draw, pdfinfo, pdftoppm, work, case):
    """A template of several pages: the first with the title block, its check
    bars under the legend, then pages of the lists' rows alone and the tiles,
    each with a bar along its bottom margin and one down its left.  Every page
    has both bars, labelled, and each measures 1 in (25 mm)."""
    name, answers, mm, paper = case
    d = tempfile.mkdtemp(dir=work)
    run([flywheel] + (["--mm"] if mm else []), d, answers)
    r = run([draw, "--pdf", "--paper", paper], d)
    what = "%s on %s" % (name, paper)
    check(r.returncode == 0, "%s: drawn (%s)" % (what, r.stderr.decode()))
    path = os.path.join(d, "FLYWHEEL.PDF")
    pages, size = pdf_pages(pdfinfo, path)
    want = PAPERS[paper]
    check(abs(size[0] - want[0]) < 0.5 and abs(size[1] - want[1]) < 0.5,
          "%s: pages of %s" % (what, size))
    pdftotext = pdftoppm.replace("pdftoppm", "pdftotext")
    texts = run([pdftotext, "-layout", path, "-"], d).stdout.decode().split("\f")
    tiles = [n for n, t in enumerate(texts, 1) if re.search(r"\b[A-Z]+\d+, page \d+ of", t)]
    lists = [n for n in range(2, (tiles[0] if tiles else 1)) if "page %d of" % n in texts[n - 1]]
    check(tiles and tiles[-1] == pages and len(tiles) > 1,
          "%s: the last pages are tiles, saw %s of %d" % (what, tiles, pages))
    check(lists, "%s: pages of the lists' rows alone before the tiles" % what)
    bar = 25 / 25.4 if mm else 1.0
    labels = bar_labels(pdftotext, path, d, "25 mm" if mm else "1 in")
    check(len(labels) == pages, "%s: %d pages of text, %d pages" % (what, len(labels), pages))
    height = size[1] / 72
    for page, on_page in enumerate(labels, 1):
        across = [l for l in on_page if not l[4]]
        down = [l for l in on_page if l[4]]
        labelled = len(across) == 1 and len(down) == 1
        check(labelled, "%s, page %d: a label for each bar, saw %s" % (what, page, on_page))
        if not labelled:
            continue
        if page == 1:
            # Under the legend: the bar down the page 0.15 in left of its
            # label, from the label's top; the bar across 0.25 in above its
            # label, from its left end.
            a, b = across[0], down[0]
            regions = ((a[0] - 0.1, a[1] - 0.3, bar + 0.2, 0.25),
                       (b[0] - 0.3, b[1] - 0.1, 0.25, bar + 0.2))
        else:
            # In the margins: along the bottom from 1 in, down the left from 1 in.
            regions = ((0.9, height - 0.5, bar + 0.2, 0.25), (0.2, 0.9, 0.25, bar + 0.2))
        check_bars(pdftoppm, path, page, regions[0], regions[1], bar, "%s, page %d" % (what, page))


# Tiled templates whose lists go on to pages of their own.
EVERY_PAGE = [
    ("a 20-in wheel", b"8\n12\n20\n1\n1.5\n\n5\n", False, "letter"),
    ("24 spokes", b"24\n4\n6\n0.3\n0.4\n\n3\n", False, "letter"),
    ("24 spokes", b"24\n4\n6\n0.3\n0.4\n\n3\n", False, "a4"),
    ("24 spokes in mm", b"24\n100\n150\n8\n10\n\n3\n", True, "letter"),
    ("24 spokes in mm", b"24\n100\n150\n8\n10\n\n3\n", True, "a4"),
]


def check_tiled(flywheel, draw, pdfinfo, pdftoppm, work):
    for case in EVERY_PAGE:
        check_every_page(flywheel, draw, pdfinfo, pdftoppm, work, case)


MARK_COLOUR = (0x00, 0xA0, 0x50)  # the registration marks' ink, as draw/canvas.h has it
MARK_DPI = 200
SEAM = 0.01  # inches: how far the drawing may be off across a seam


def render_flat(pdftoppm, path, page, x, y, w, h, dpi):
    """A region of a page as (bytes, width, height); x, y, w, h in inches."""
    args = [pdftoppm, "-r", str(dpi), "-f", str(page), "-l", str(page),
            "-x", str(int(x * dpi)), "-y", str(int(y * dpi)),
            "-W", str(int(w * dpi)), "-H", str(int(h * dpi)), path]
    data = subprocess.run(args, capture_output=True, timeout=300).stdout
    m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    width, height = int(m.group(1)), int(m.group(2))
    return data[m.end():], width, height


def is_mark(p):
    return all(abs(a - b) <= 60 for a, b in zip(p, MARK_COLOUR)) and p[1] > p[0] + 60


def mark_centres(pixels, width, height):
    """The centre of each registration mark in a region, in pixels: the
    centroid of each cluster of pixels in the marks' colour."""
    points = []
    for i in range(width * height):
        p = pixels[3 * i:3 * i + 3]
        if is_mark(p):
            points.append((i % width, i // width))
    clusters = []
    for x, y in sorted(points, key=lambda q: q[1]):
        for c in clusters:
            if abs(c[-1][1] - y) < 0.4 * MARK_DPI and abs(c[0][0] - x) < 0.4 * MARK_DPI:
                c.append((x, y))
                break
        else:
            clusters.append([(x, y)])
    return [(sum(q[0] for q in c) / len(c), sum(q[1] for q in c) / len(c))
            for c in clusters if len(c) > 20]


def drawing_pixels(pixels, width, height):
    """The drawing's ink in a region: every pixel neither white nor a mark's."""
    out = set()
    for i in range(width * height):
        p = pixels[3 * i:3 * i + 3]
        if sum(p) < 3 * 200 and not is_mark(p):
            out.add((i % width, i // width))
    return out


def tile_pages(pdftotext, path, d):
    out = run([pdftotext, "-layout", path, "-"], d).stdout.decode()
    return {m.group(1): int(m.group(2))
            for m in re.finditer(r"\b([A-Z]+\d+), page (\d+) of \d+", out)}


def check_seam(pdftoppm, path, pages, earlier, later, across, paper):
    """Two tiles that share an overlap strip: each shows the strip's marks,
    and laying the later page's marks on the earlier's lines the drawing up
    to SEAM.  The strip is the earlier page's right (or bottom) 0.5 in of its
    printable area and the later page's left (or top) 0.5 in."""
    what = "tiles %s and %s" % (earlier, later)
    w, h = paper
    margin, strip = 0.5, 0.5
    if across:
        regions = [(w - margin - strip - 0.1, margin, strip + 0.2, h - 2 * margin),
                   (margin - 0.1, margin, strip + 0.2, h - 2 * margin)]
    else:
        regions = [(margin, h - margin - strip - 0.1, w - 2 * margin, strip + 0.2),
                   (margin, margin - 0.1, w - 2 * margin, strip + 0.2)]
    shots = [render_flat(pdftoppm, path, pages[name], *region, MARK_DPI)
             for name, region in zip((earlier, later), regions)]
    marks = [mark_centres(*shot) for shot in shots]
    check(len(marks[0]) == 3 and len(marks[1]) == 3,
          "%s: three marks in the strip on each page, saw %d and %d"
          % (what, len(marks[0]), len(marks[1])))
    if len(marks[0]) != len(marks[1]) or not marks[0]:
        return
    key = (lambda m: m[1]) if across else (lambda m: m[0])
    pairs = list(zip(sorted(marks[0], key=key), sorted(marks[1], key=key)))
    # The later page laid on the earlier one, mark on mark: a point of the
    # later region at q stands over the earlier region's q + shift.
    shift = (sum(a[0] - b[0] for a, b in pairs) / len(pairs),
             sum(a[1] - b[1] for a, b in pairs) / len(pairs))
    spread = max(max(abs(a[0] - b[0] - shift[0]), abs(a[1] - b[1] - shift[1])) for a, b in pairs)
    check(spread <= SEAM * MARK_DPI, "%s: the marks agree to %.1f px" % (what, spread))
    # In sheet inches the marks stand in the same place: the pages' regions
    # are offset by exactly the tiles' step, less the regions' own offset.
    ink = [drawing_pixels(*shot) for shot in shots]
    check(len(ink[0]) > 100, "%s: the strip holds some of the drawing (%d px)" % (what, len(ink[0])))
    def matched(dx, dy):
        later_ink = ink[1]
        return sum(1 for x, y in ink[0] if (round(x - dx), round(y - dy)) in later_ink)
    best = max(((dx, dy) for dx in range(-8, 9) for dy in range(-8, 9)),
               key=lambda o: matched(shift[0] + o[0], shift[1] + o[1]))
    seam = max(abs(best[0]), abs(best[1])) / MARK_DPI
    check(seam < SEAM, "%s: the drawing lines up %.3f in off the marks" % (what, seam))
    share = matched(*shift) / max(1, len(ink[0]))
    check(share > 0.6, "%s: %.0f %% of the strip's drawing meets its copy" % (what, 100 * share))


def check_registration(flywheel, draw, pdftoppm, work):
    """A large wheel's neighbouring tiles, side by side and one above the
    other, laid mark on mark."""
    d = tempfile.mkdtemp(dir=work)
    run([flywheel], d, b"8\n12\n20\n1\n1.5\n\n5\n")
    run([draw, "--pdf", "--paper", "letter"], d)
    path = os.path.join(d, "FLYWHEEL.PDF")
    pages = tile_pages(pdftoppm.replace("pdftoppm", "pdftotext"), path, d)
    for earlier, later, across in (("B2", "C2", True), ("B2", "B3", False)):
        check(earlier in pages and later in pages, "tiles %s and %s printed" % (earlier, later))
        if earlier in pages and later in pages:
            check_seam(pdftoppm, path, pages, earlier, later, across, (8.5, 11))


def limited(megabytes):
    """A child's address space held to `megabytes`."""
    def apply():
        size = megabytes << 20
        resource.setrlimit(resource.RLIMIT_AS, (size, size))
    return apply


def check_bounds(flywheel, draw, pdfinfo, work):
    """A template of more than 200 pages is refused, no file left; wheels
    whose labels would crowd the rim are drawn in bounded memory; and short
    of memory a run ends with a message and status 1, leaving nothing."""
    d = tempfile.mkdtemp(dir=work)
    run([flywheel], d, b"8\n40\n80\n1\n1.5\n\n5\n")
    r = run([draw, "--pdf", "--paper", "letter"], d)
    msg = r.stderr.decode()
    m = re.search(r"FLYWHEEL.OUT: the template would need (\d+) pages; the limit is 200\n", msg)
    check(r.returncode == 1 and m is not None and int(m.group(1)) > 200,
          "an 80-in wheel: refused with the page count, got %d %r" % (r.returncode, msg))
    check(sorted(os.listdir(d)) == ["FLYWHEEL.OUT"], "an 80-in wheel: no file left")
    if os.environ.get("FLYWHEEL_SANITIZED"):
        return  # a sanitized program cannot start under an address-space limit
    for answers in (b"\n\n\n\n\n\n29.4\n", b"2\n\n\n\n\n\n89.4\n", b"360\n500\n990\n1\n1\n\n0.2\n"):
        run([flywheel], d, answers)
        for extra in ([], ["--nearest"]):
            p = subprocess.run([draw, "--pdf", "-o", "B.PDF"] + extra, cwd=d, capture_output=True,
                               timeout=60, preexec_fn=limited(512))
            what = "%r %s" % (answers, " ".join(extra))
            if p.returncode == 1:
                check(b"the limit is 200" in p.stderr or b"cannot draw" in p.stderr,
                      "%s: refused for its size, not its memory: %r" % (what, p.stderr))
                check(not os.path.exists(os.path.join(d, "B.PDF")), "%s: no file left" % what)
            else:
                check(p.returncode in (0, 3), "%s: drawn in 512 MB (%r)" % (what, p.stderr))
                pages, _ = pdf_pages(pdfinfo, os.path.join(d, "B.PDF"))
                check(pages <= 200, "%s: %d pages" % (what, pages))
                os.remove(os.path.join(d, "B.PDF"))
    run([flywheel], d, b"8\n12\n20\n1\n1.5\n\n5\n")
    for megabytes in range(16, 40, 2):
        p = subprocess.run([draw, "--pdf", "-o", "M.PDF"], cwd=d, capture_output=True,
                           timeout=60, preexec_fn=limited(megabytes))
        left = sorted(f for f in os.listdir(d) if f != "FLYWHEEL.OUT")
        if p.returncode == 127:
            continue  # too little to load the program at all
        check(p.returncode in (0, 1, 3), "%d MB: ended with status %d" % (megabytes, p.returncode))
        if p.returncode == 1:
            check(p.stderr.startswith(b"flywheel-draw: "), "%d MB: a message" % megabytes)
            check(left == [], "%d MB: no file left, saw %s" % (megabytes, left))
        for f in left:
            os.remove(os.path.join(d, f))


def main():
    flywheel, draw, pdfinfo, pdftoppm = sys.argv[1:5]
    flywheel, draw = os.path.abspath(flywheel), os.path.abspath(draw)
    with tempfile.TemporaryDirectory() as work:
        check_demo(flywheel, draw, pdfinfo, pdftoppm, work)
        check_tiled(flywheel, draw, pdfinfo, pdftoppm, work)
        check_registration(flywheel, draw, pdftoppm, work)
        check_bounds(flywheel, draw, pdfinfo, work)
    print("pdf: %s" % ("ok" if not failures else "%d failures" % len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
