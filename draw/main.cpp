// flywheel-draw: a full-size SVG template of the layout in a flywheel report.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/exit_cleanup.h"
#include "console/process.h"
#include "console/replace_file.h"
#include "draw/drawing.h"
#include "draw/svg.h"

namespace {

constexpr const char* kUsage =
    "Usage: flywheel-draw [REPORT] [-o FILE] [--nearest]\n"
    "\n"
    "Draws the layout in a report written by flywheel (default FLYWHEEL.OUT) as a\n"
    "full-size SVG template (default FLYWHEEL.SVG): the holes with their table\n"
    "settings, the spoke cuts and the web space openings.  --nearest draws the\n"
    "nearest integral angle solution instead of the exact one.  Print it at actual\n"
    "size (100 %) and check that both bars measure 1 in.\n"
    "\n"
    "The layout check's WARNING and NOTE lines are shown in a box at the top.\n"
    "\n"
    "Exit status: 0 when the drawing is written, 1 when the report cannot be read\n"
    "or drawn or the drawing cannot be written (no file is left behind then), 3\n"
    "when it is written but the layout has a WARNING: it cannot be machined as given.\n";

constexpr int kLayoutWarning = 3;

struct Options {
    const char* report = "FLYWHEEL.OUT";
    const char* output = "FLYWHEEL.SVG";
    bool nearest = false;
};

int complain(const std::string& message) {
    std::fprintf(stderr, "flywheel-draw: %s\n", message.c_str());
    return 1;
}

// Writes the drawing beside its final place and renames it there, so that a
// failed run leaves neither half a drawing nor a damaged earlier one.  A
// symbolic link is written through; a device or a FIFO is not a drawing.
int write_drawing(const Drawing& d, const char* path) {
    Replacement r;
    if (!begin_replacement(path, SpecialFiles::Refuse, r)) {
        const char* why = errno == ENODEV ? "not a regular file" : std::strerror(errno);
        return complain(std::string("cannot write ") + path + ": " + why);
    }
    std::FILE* out = fdopen(r.fd, "w");
    bool ok = out != nullptr && write_svg(out, d);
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
    return complain(std::string("cannot write ") + path + ": " + std::strerror(saved));
}

} // namespace

int main(int argc, char** argv) {
    open_standard_streams();
    install_exit_cleanup();
    Options o;
    bool have_report = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") {
            std::fputs(kUsage, stdout);
            return console_written("flywheel-draw") ? 0 : 1;
        }
        if (a == "--version") {
            std::printf("flywheel-draw %s\n", FLYWHEEL_VERSION);
            return console_written("flywheel-draw") ? 0 : 1;
        }
        if (a == "--nearest") {
            o.nearest = true;
        } else if (a == "-o") {
            if (++i == argc) return complain("-o needs a file name");
            o.output = argv[i];
        } else if (!a.empty() && a[0] == '-') {
            return complain("unknown option " + a + " (see --help)");
        } else if (!have_report) {
            o.report = argv[i];
            have_report = true;
        } else {
            return complain("only one report can be drawn at a time (see --help)");
        }
    }
    ReportSection section;
    std::string error;
    if (!read_report(o.report, o.nearest, section, error)) return complain(error);
    Drawing drawing;
    if (!compute_drawing(section, drawing, error))
        return complain(std::string(o.report) + ": " + error);
    const int status = write_drawing(drawing, o.output);
    // Drawn, but the layout cannot be machined as the report gives it.
    if (status == 0 && section.has_warning) return kLayoutWarning;
    return status;
}
