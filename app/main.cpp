// flywheel: the web spaces of a spoked flywheel, laid out for the rotary table.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/driver.h"
#include "console/screen.h"
#include "console/tone.h"

namespace {

constexpr const char* kReportFile = "FLYWHEEL.OUT";

constexpr const char* kUsage =
    "Usage: flywheel\n"
    "\n"
    "Lays out the web spaces of a spoked flywheel for milling on a rotary table.\n"
    "It asks for the number of spokes, the radii of the inner and outer hole\n"
    "circles, the two hole diameters, and the outer hole's offset from the spoke\n"
    "centre line or its angle from it; an empty answer takes the default shown\n"
    "in brackets.  The results go to FLYWHEEL.OUT in the current directory: the\n"
    "exact solution, then the nearest whole-degree solution.\n"
    "\n"
    "Lengths may be given as fractions (3/16, 1 3/16, 1-3/16).  The layout is\n"
    "checked: a WARNING names a layout that cannot be machined as given, a NOTE\n"
    "gives the rotation and offset for a cut tangent to both holes when the\n"
    "search did not find them exactly.\n"
    "\n"
    "Exit status: 0 when the report is complete, 1 when FLYWHEEL.OUT could not be\n"
    "opened or written, 2 when the input ended before the offset or angle was given,\n"
    "3 when the report is complete but a WARNING says the layout cannot be machined.\n";

} // namespace

int main(int argc, char** argv) {
    // Asking for help must not empty an existing report, so these come first.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("flywheel %s\n", FLYWHEEL_VERSION);
            return 0;
        }
    }
    screen_init();
    DriverEnv env{&prompt_console(), kReportFile, alert_tone};
    std::exit(run_flywheel(env));
}
