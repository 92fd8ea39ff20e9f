#include "pages.h"

#include <cctype>
#include <cmath>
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

// How many pages of `printable` showing `overlap` twice cover `length`.
int pages_along(double length, double printable) {
    if (length <= printable + 1e-9) return 1;
    const double step = printable - kTileOverlap;
    return 1 + static_cast<int>(std::ceil((length - printable) / step - 1e-9));
}

} // namespace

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
        paper_named(name, paper);
        std::free(name);
    }
    paperdone();
#endif
    return paper;
}

std::vector<Tile> plan_tiles(double width, double height, const Paper& paper) {
    const double pw = paper.width - 2 * kPageMargin, ph = paper.height - 2 * kPageMargin;
    const int columns = pages_along(width, pw), rows = pages_along(height, ph);
    std::vector<Tile> tiles;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            tiles.push_back({c, r, c * (pw - kTileOverlap), r * (ph - kTileOverlap), pw, ph});
    return tiles;
}

std::string tile_name(const Tile& t) {
    std::string letters;
    for (int c = t.column + 1; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letters + std::to_string(t.row + 1);
}
