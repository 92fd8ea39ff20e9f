// SPDX-License-Identifier: MIT
// A length typed on the command line the way a machinist writes drill and
// cutter sizes: a decimal ("0.125"), a fraction ("1/8") or a mixed number
// ("1 1/8", "1-1/8"), and at most its unit after it ("in", "mm").
#pragma once

#include "layout/units.h"

// The length in `unit`; false when the text is not one positive length.
bool read_typed_length(const char* text, LengthUnit unit, double& value);
