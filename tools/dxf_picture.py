#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The README's picture of the DXF output: the demonstration's layout written
by flywheel-draw --dxf and drawn by ezdxf's drawing add-on through matplotlib,
as a CAD or CAM program shows it, with a key to the layers' colours.

    /usr/bin/python3 tools/dxf_picture.py FLYWHEEL_EXE FLYWHEEL_DRAW_EXE docs/dxf.png

Debian's python3-ezdxf and python3-matplotlib, run by Debian's own python3.
"""
import os
import subprocess
import sys
import tempfile

DEMO_ANSWERS = b"\n\n\n\n\n\n7\n"
LAYERS = ("HOLES_INNER", "HOLES_OUTER", "CUTS", "OPENINGS", "CENTRE_LINES", "LABELS")
PIXELS = 600


def colour(aci):
    """A layer's colour as matplotlib takes it; 7 is black on a white page."""
    import ezdxf.colors
    return (0, 0, 0) if aci == 7 else tuple(c / 255 for c in ezdxf.colors.aci2rgb(aci))


def main():
    if len(sys.argv) != 4:
        print(__doc__.strip())
        return 64
    flywheel, draw, picture = (os.path.abspath(a) for a in sys.argv[1:])
    import ezdxf
    import logging
    import matplotlib
    matplotlib.use("Agg")
    # AutoCAD's own text font, txt, is not on this machine: a sans-serif stands in.
    logging.getLogger("matplotlib.font_manager").setLevel(logging.ERROR)
    import matplotlib.pyplot as plt
    from matplotlib.patches import Patch
    from ezdxf.addons.drawing import Frontend, RenderContext
    from ezdxf.addons.drawing.matplotlib import MatplotlibBackend

    with tempfile.TemporaryDirectory() as work:
        subprocess.run([flywheel], cwd=work, input=DEMO_ANSWERS, capture_output=True, check=True)
        subprocess.run([draw, "--dxf"], cwd=work, check=True)
        doc = ezdxf.readfile(os.path.join(work, "FLYWHEEL.DXF"))
    msp = doc.modelspace()
    # The wheel on the left, the key to the layers beside it.
    fig = plt.figure(figsize=(1.3 * PIXELS / 100, PIXELS / 100), dpi=100)
    ax = fig.add_axes([0, 0, 1 / 1.3, 1])
    ax.margins(0.04)
    ctx = RenderContext(doc)
    ctx.set_current_layout(msp)
    # Black on white, as colour 7 shows on a white page.
    page = ctx.current_layout_properties
    page.set_colors("#ffffff")
    Frontend(ctx, MatplotlibBackend(ax, adjust_figure=False)).draw_layout(
        msp, finalize=True, layout_properties=page)
    key = [Patch(color=colour(doc.layers.get(name).color), label=name) for name in LAYERS]
    fig.legend(handles=key, loc="center right", fontsize=10, frameon=False)
    fig.savefig(picture, dpi=100, facecolor="#ffffff")
    return 0


if __name__ == "__main__":
    sys.exit(main())
