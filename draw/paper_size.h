// Paper and the pages a template is printed on.  Lengths are in inches.
#pragma once

#include <string>
#include <vector>

struct Paper {
    const char* name;
    double width, height; // portrait, inches
};

inline constexpr Paper kLetter = {"letter", 8.5, 11.0};
inline constexpr Paper kA4 = {"a4", 210 / 25.4, 297 / 25.4};

// The paper a name stands for ("letter", "a4", any case); false for others.
bool paper_named(const std::string& name, Paper& paper);

// The system's paper: libpaper's choice (PAPERSIZE, PAPERCONF,
// /etc/papersize), Letter when none is set or it is neither Letter nor A4.
Paper system_paper();

// What is printed on a page, at least this far from every edge.
inline constexpr double kPageMargin = 0.5;
// Neighbouring tiles show this much of the drawing twice, to line them up by.
inline constexpr double kTileOverlap = 0.5;

// One page's part of a drawing too large for one page: the rectangle of the
// drawing it shows, in the drawing's inches from its top left corner.
struct Tile {
    int column, row; // from 0; the column is the letter of "B2", the row its number
    double x, y, width, height;
};

// The tiles that cover a drawing of `width` by `height` inches, row by row:
// each shows the page's printable area, and neighbours overlap by
// kTileOverlap.  One tile when the drawing fits.
std::vector<Tile> plan_tiles(double width, double height, const Paper& paper);

// "B2": the tile's column letter (A to Z, then AA...) and row number.
std::string tile_name(const Tile& t);
