// What the calculator reads into an answer beyond the plain number: common
// fractions, the way a machinist writes drill and bar sizes, and a decimal
// comma, which the plain reading would cut short without a word.
#pragma once

#include <string>

enum class FractionReading { NotAFraction, Value, ZeroDenominator };

// "N/D", "W N/D" or "W-N/D" after leading blanks, with an optional sign and
// digits only: its value, computed as one division of two integers held
// exactly.  What follows the fraction is ignored, as after any number.
FractionReading read_fraction(const std::string& answer, double& value);

// A number directly followed by "," and a digit, as in "7,5".
bool has_decimal_comma(const std::string& answer);
