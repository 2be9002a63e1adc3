#pragma once
// Reading numbers held in text: directory fields, the trailer, project values, command arguments.

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrova {

// The leading number of a text. Blanks, tabs and line feeds anywhere are ignored; an optional sign,
// digits, a decimal point with digits and an exponent (E or D) are read up to the first other
// character. "&h" reads hexadecimal and "&o" octal digits (either case). No leading number gives 0.
double NumberValue(std::string_view text);

// A real number rounded to a 32-bit signed integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
// Out of range (or not a number) is a failure the caller must handle.
std::optional<int32_t> CLng(double value);

// CLng with a fallback for callers whose rule is "a number that does not fit reads as fallback".
int32_t CLngOr(double value, int32_t fallback);

}  // namespace kestrova
