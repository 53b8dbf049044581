// Strict number reading for typed text.
#include "platform/number_text.h"

#include <charconv>
#include <cmath>

#include "platform/std_compat.h"

namespace vx {

namespace {
// A plain range test ignores the locale and takes a negative char, which std::isdigit must not be
// given.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
}  // namespace

// Walks the grammar by hand before converting anything; `out` keeps its old value on every
// refusal.
bool ParseDecimal(std::string_view text, double& out) {
    std::size_t i = 0, digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    // One count spans both sides of the point, so "5." and ".5" pass while "" and "." stop here.
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < text.size() && IsDigit(text[i])) ++i, ++expDigits;
        // Refuses "2e" and "2e+", where the exponent mark has no digits after it.
        if (expDigits == 0) return false;
    }
    if (i != text.size()) return false;
    double value = 0;
    // An exponent beyond a double's range reads as out of range: refused, not infinite.
    if (!ReadDouble(text, value) || !std::isfinite(value)) return false;
    out = value;
    return true;
}

bool ParseWhole(std::string_view text, long long& out) {
    if (text.empty()) return false;
    // This loop keeps out the minus sign that from_chars would accept.
    for (char c : text) {
        if (!IsDigit(c)) return false;
    }
    long long value = 0;
    // With only digits left, overflow is what can fail: 9223372036854775808 is one too many, while
    // "007" gives 7.
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
    out = value;
    return true;
}

}  // namespace vx
