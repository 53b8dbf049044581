// Numbers read from text that a person or a script typed (driver commands, options): plain
// decimals only, so that "1e", "0x10", "inf", "nan" or trailing junk are refused instead of
// being read as something nobody meant.
#pragma once

#include <string_view>

namespace vx {

// Digits with an optional fraction and an optional exponent ("7", "0.5", ".5", "2e3",
// "1.5E-2"), no sign, no spaces; true when `text` is one and its value is finite.
bool ParseDecimal(std::string_view text, double& out);
// Digits only, no sign, no spaces, fitting a long long.
bool ParseWhole(std::string_view text, long long& out);

}  // namespace vx
