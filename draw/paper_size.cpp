// SPDX-License-Identifier: MIT
#include "paper_size.h"

#include <cctype>
#include <cstdlib>

#ifdef FLYWHEEL_HAVE_LIBPAPER
#include <paper.h>
#endif

namespace {

std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// On false, `paper` keeps its old value.
bool paper_named(const std::string& name, Paper& paper) {
    const std::string n = lower(name);
    if (n == "letter")
        paper = kLetter;
    else if (n == "a4")
        paper = kA4;
    else
        return false;
    return true;
}

Paper system_paper() {
    Paper paper = kLetter;
#ifdef FLYWHEEL_HAVE_LIBPAPER
    paperinit();
    if (char* name = systempapername()) {
        // The result can be ignored: an unknown name leaves the Letter set above.
        paper_named(name, paper);
        std::free(name);
    }
    paperdone();
#endif
    return paper;
}
