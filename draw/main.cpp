// SPDX-License-Identifier: MIT
// flywheel-draw: a full-size template of the layout in a flywheel report, as
// SVG for a browser or as PDF pages of a real paper size.
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "files/exit_cleanup.h"
#include "files/process.h"
#include "files/replace_file.h"
#include "draw/drawing.h"
#include "draw/paper_size.h"
#include "draw/svg.h"
#include "layout/exit_status.h"
#ifdef FLYWHEEL_HAVE_PDF
#include "draw/pdf.h"
#endif

namespace {

// The help, in the order it is printed.  PDF output and the paper it is
// printed on are told of only by a build that writes PDF.
#ifdef FLYWHEEL_HAVE_PDF
constexpr const char* kUsageSynopsis =
    "Usage: flywheel-draw [REPORT] [-o FILE] [--pdf] [--paper letter|a4] [--nearest]\n"
    "                     [--cutter DIAMETER] [--ratio N]\n";
constexpr const char* kUsageOutput =
    "  -o FILE            write FILE (default FLYWHEEL.SVG, or FLYWHEEL.PDF with\n"
    "                     --pdf); a name ending in .pdf writes PDF\n"
    "  --pdf              write PDF pages: one page when the template fits, else\n"
    "                     tiles that overlap by 0.5 in with marks to line them up\n"
    "  --paper NAME       letter or a4 (default: the system's paper, else letter)\n";
constexpr const char* kUsageFindings = "lines are shown in a box at the top of the first page.\n";
#else
constexpr const char* kUsageSynopsis =
    "Usage: flywheel-draw [REPORT] [-o FILE] [--nearest] [--cutter DIAMETER]\n"
    "                     [--ratio N]\n";
constexpr const char* kUsageOutput = "  -o FILE            write FILE (default FLYWHEEL.SVG)\n";
constexpr const char* kUsageFindings = "lines are shown in a box at the top of the sheet.\n";
#endif

constexpr const char* kUsageDescription =
    "\n"
    "Draws the layout in a report written by flywheel (default FLYWHEEL.OUT) as a\n"
    "full-size template: every hole with a crosshair to centre-punch, its number in\n"
    "machining order and its table setting, the spoke cuts, the web space openings,\n"
    "the title block and the list of holes.\n"
    "\n";

constexpr const char* kUsageOptions =
    "  --nearest          draw the nearest integral angle solution\n"
    "  --cutter DIAMETER  draw the cutter's centre path and give the dial offset\n"
    "  --ratio N          the rotary table's worm ratio (90, 72, 40...): the hole\n"
    "                     list gives handwheel turns and the dial reading\n"
    "\n"
    "Print at actual size (100 %, not fit to page) and check that the bars measure\n"
    "1 in (25 mm for a report in millimetres).  The layout check's WARNING and NOTE\n";

constexpr const char* kUsageStatus =
    "\n"
    "Exit status: 0 when the drawing is written, 1 when the report cannot be read\n"
    "or drawn or the drawing cannot be written (no file is left behind then), 3\n"
    "when it is written but the layout has a WARNING: it cannot be machined as given.\n";

void print_usage() {
    for (const char* part : {kUsageSynopsis, kUsageDescription, kUsageOutput, kUsageOptions,
                             kUsageFindings, kUsageStatus})
        std::fputs(part, stdout);
}

struct Options {
    const char* report = "FLYWHEEL.OUT";
    const char* output = nullptr;
    bool pdf = false;
    bool nearest = false;
    double cutter = 0;
    int ratio = 0;
    Paper paper{};
    bool paper_given = false;
};

int complain(const std::string& message) {
    std::fprintf(stderr, "flywheel-draw: %s\n", message.c_str());
    return kReportNotWritten;
}

bool ends_with_pdf(const char* name) {
    const std::size_t n = std::strlen(name);
    return n >= 4 && strcasecmp(name + n - 4, ".pdf") == 0;
}

// A positive finite number, the whole argument.
bool read_positive(const char* text, double& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && errno == 0 && std::isfinite(value) && value > 0;
}

// The date the drawing is made; SOURCE_DATE_EPOCH fixes it for a
// reproducible build of the pictures.
std::string today() {
    std::time_t now = std::time(nullptr);
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"))
        now = std::strtoll(epoch, nullptr, 10);
    std::tm parts{};
    if (localtime_r(&now, &parts) == nullptr) return "";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

// Writes the drawing beside its final place and renames it there, so that a
// failed run leaves neither half a drawing nor a damaged earlier one.  A
// symbolic link is written through; a device or a FIFO is not a drawing.
int write_drawing(const Drawing& d, const Options& o, const SheetInfo& info) {
    Replacement r;
    if (!begin_replacement(o.output, SpecialFiles::Refuse, r)) {
        const char* why = errno == ENODEV ? "not a regular file" : std::strerror(errno);
        return complain(std::string("cannot write ") + o.output + ": " + why);
    }
    std::FILE* out = fdopen(r.fd, "w");
    errno = 0;
#ifdef FLYWHEEL_HAVE_PDF
    bool ok =
        out != nullptr && (o.pdf ? write_pdf(out, d, info, o.paper) : write_svg(out, d, info));
#else
    bool ok = out != nullptr && write_svg(out, d, info);
#endif
    int saved = errno;
    if (out != nullptr) {
        ok = std::fclose(out) == 0 && ok;
        if (!ok && saved == 0) saved = errno;
    } else {
        close(r.fd);
    }
    if (ok && finish_replacement(r)) return 0;
    if (ok) saved = errno;
    abandon_replacement(r);
    return complain(std::string("cannot write ") + o.output + ": " +
                    (saved != 0 ? std::strerror(saved) : "write failed"));
}

// Reads the options; a status to end with, or -1 to go on.
int read_options(int argc, char** argv, Options& o) {
    bool have_report = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "--help") {
            print_usage();
            return console_written("flywheel-draw") ? 0 : 1;
        }
        if (a == "--version") {
            std::printf("flywheel-draw %s\n", FLYWHEEL_VERSION);
            return console_written("flywheel-draw") ? 0 : 1;
        }
        if (a == "--nearest") {
            o.nearest = true;
        } else if (a == "--pdf") {
            o.pdf = true;
        } else if (a == "-o" || a == "--paper" || a == "--cutter" || a == "--ratio") {
            if (!has_value) return complain(a + " needs a value (see --help)");
            const char* v = argv[++i];
            if (a == "-o") {
                o.output = v;
            } else if (a == "--paper") {
                if (!paper_named(v, o.paper))
                    return complain("unknown paper " + std::string(v) + " (letter or a4)");
                o.paper_given = true;
            } else if (a == "--cutter") {
                if (!read_positive(v, o.cutter))
                    return complain("the cutter diameter must be a positive number, not " +
                                    std::string(v));
            } else {
                double ratio;
                if (!read_positive(v, ratio) || ratio != std::floor(ratio) || ratio > 10000)
                    return complain("the worm ratio must be a whole number, not " + std::string(v));
                o.ratio = static_cast<int>(ratio);
            }
        } else if (!a.empty() && a[0] == '-') {
            return complain("unknown option " + a + " (see --help)");
        } else if (!have_report) {
            o.report = argv[i];
            have_report = true;
        } else {
            return complain("only one report can be drawn at a time (see --help)");
        }
    }
    if (o.output == nullptr) o.output = o.pdf ? "FLYWHEEL.PDF" : "FLYWHEEL.SVG";
    if (ends_with_pdf(o.output)) o.pdf = true;
#ifndef FLYWHEEL_HAVE_PDF
    if (o.pdf) return complain("this flywheel-draw was built without PDF output (cairo)");
#endif
    if (!o.paper_given) o.paper = system_paper();
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    open_standard_streams();
    install_exit_cleanup();
    Options o;
    const int ended = read_options(argc, argv, o);
    if (ended >= 0) return ended;
    ReportSection section;
    std::string error;
    if (!read_report(o.report, o.nearest, section, error)) return complain(error);
    Drawing drawing;
    if (!compute_drawing(section, o.cutter, drawing, error))
        return complain(std::string(o.report) + ": " + error);
    const SheetInfo info{o.report, today(), o.ratio};
    const int status = write_drawing(drawing, o, info);
    // Drawn, but the layout cannot be machined as the report gives it.
    if (status == 0 && section.has_warning) return kLayoutWarning;
    return status;
}
