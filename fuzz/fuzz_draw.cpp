// SPDX-License-Identifier: MIT
// flywheel-draw from end to end, in memory: three leading bytes choose the
// options (--nearest, the paper, --cutter, --ratio) and the rest is the
// report.  Whatever is read and drawn must be written as SVG and, unless the
// pages are refused, as PDF, each complete, in bounded time and memory.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "draw/drawing.h"
#include "draw/pagination.h"
#include "draw/paper_size.h"
#include "draw/svg.h"
#include "draw/typed_length.h"
#include "fuzz_input.h"
#ifdef FLYWHEEL_HAVE_PDF
#include "draw/pdf.h"
#endif

namespace {

// The cutters as typed: none, the usual fractions and decimals, odd sizes, a
// length in the other unit, one wider than most holes and a needle.
constexpr const char* kCutters[] = {nullptr, "0.125", "1/8",   "0.113",  "3/32", "0.1875",
                                    "3 mm",  "1-1/8", "0.0005", "2.5",   "0.5 in"};
// The worm ratios: none, a table that turns once a turn, the odd and the
// common ones, and the largest flywheel-draw takes.
constexpr int kRatios[] = {0, 1, 13, 40, 72, 90, 360, 10000};

constexpr std::uint8_t kNearestBit = 1;
constexpr std::uint8_t kA4Bit = 2;

struct DrawOptions {
    bool nearest;
    Paper paper;
    const char* cutter;
    int ratio;
};

DrawOptions take_options(FuzzInput& in) {
    std::uint8_t bytes[3];
    take_bytes(in, bytes, sizeof bytes);
    return DrawOptions{(bytes[0] & kNearestBit) != 0, (bytes[0] & kA4Bit) != 0 ? kA4 : kLetter,
                       kCutters[bytes[1] % std::size(kCutters)],
                       kRatios[bytes[2] % std::size(kRatios)]};
}

// The writer's whole output, as a file would hold it.
struct Written {
    std::string bytes;
    bool ok;
};

template <typename Write>
Written write_to_memory(Write write) {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&data, &size);
    if (out == nullptr) std::abort();
    const bool ok = write(out);
    const bool closed = std::fclose(out) == 0;
    Written w{std::string(data, size), ok && closed};
    std::free(data);
    return w;
}

bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in{data, size};
    const DrawOptions o = take_options(in);
    const std::string report(reinterpret_cast<const char*>(in.data), in.size);
    ReportSection section;
    std::string error;
    if (!parse_report(report, "REPORT", o.nearest, section, error)) {
        if (error.rfind("REPORT:", 0) != 0) __builtin_trap();
        return 0;
    }
    // The cutter is read in the report's unit, as flywheel-draw reads it.
    double cutter = 0;
    if (o.cutter != nullptr && !read_typed_length(o.cutter, section.unit, cutter))
        __builtin_trap();
    Drawing drawing;
    if (!compute_drawing(section, cutter, drawing, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    const SheetInfo info{"REPORT", "2026-12-22", o.ratio};
    const Written svg = write_to_memory([&](std::FILE* out) { return write_svg(out, drawing, info); });
    if (!svg.ok || !ends_with(svg.bytes, "</svg>\n")) __builtin_trap();
#ifdef FLYWHEEL_HAVE_PDF
    if (!pages_refusal(drawing, info, o.paper).empty()) return 0;
    const Written pdf =
        write_to_memory([&](std::FILE* out) { return write_pdf(out, drawing, info, o.paper); });
    if (!pdf.ok || pdf.bytes.rfind("%PDF-", 0) != 0 || !ends_with(pdf.bytes, "%%EOF\n"))
        __builtin_trap();
#endif
    return 0;
}
