// SPDX-License-Identifier: MIT
// The date a drawing is made, as its title block gives it.
#pragma once

#include <string>

// Today's local date as YYYY-MM-DD; SOURCE_DATE_EPOCH (seconds since 1970)
// fixes it, so that a reproducible build of the pictures and two builds
// compared byte for byte give the same title block.  Empty when the clock
// cannot be read as a date.
std::string today_date();
