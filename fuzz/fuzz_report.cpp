// SPDX-License-Identifier: MIT
// Any bytes as a report for flywheel-draw: reading must refuse what is not a
// report with a message, and whatever it accepts must draw, as SVG and as DXF.
#include <cstdint>
#include <string>

#include "draw/drawing.h"
#include "draw/dxf.h"
#include "fuzz_input.h"
#include "draw/svg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (bool nearest : {false, true}) {
        ReportSection section;
        std::string error;
        if (!parse_report(bytes, "REPORT", nearest, section, error)) {
            if (error.rfind("REPORT:", 0) != 0) __builtin_trap();
            continue;
        }
        Drawing drawing;
        if (!compute_drawing(section, 0, drawing, error)) continue;
        write_svg(null_output(), drawing, SheetInfo{"REPORT", "2026-12-22", 90});
        write_dxf(null_output(), drawing);
    }
    return 0;
}
