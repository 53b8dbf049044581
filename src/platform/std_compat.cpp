// Floating-point text, through <charconv> where the library has it and through the C library's
// %e and strtod (in the "C" locale the game never leaves) where it does not.
#include "platform/std_compat.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace vx {

namespace compat {

namespace {
// The fewest significant digits that read back as `value`, written in %e form.
template <typename T>
std::string ShortestScientific(T value, int maxDigits) {
    char buf[64];
    for (int p = 1; p <= maxDigits; ++p) {
        std::snprintf(buf, sizeof buf, "%.*e", p - 1, static_cast<double>(value));
        T back;
        if constexpr (sizeof(T) == sizeof(float))
            back = std::strtof(buf, nullptr);
        else
            back = std::strtod(buf, nullptr);
        if (back == value) break;
    }
    return buf;
}

template <typename T>
std::string Shortest(T value, int maxDigits) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    const std::string sci = ShortestScientific(value, maxDigits);
    // "-d.ddde+XX": the sign, the digits and the exponent, laid out again without an exponent.
    std::size_t i = 0;
    std::string sign;
    if (sci[0] == '-') sign = "-", i = 1;
    const std::size_t ePos = sci.find('e');
    std::string digits;
    for (std::size_t k = i; k < ePos; ++k)
        if (sci[k] != '.') digits += sci[k];
    const int exp = std::atoi(sci.c_str() + ePos + 1);
    const int n = static_cast<int>(digits.size());
    std::string fixed;
    if (exp >= n - 1)
        fixed = digits + std::string(static_cast<std::size_t>(exp - n + 1), '0');
    else if (exp < 0)
        fixed = "0." + std::string(static_cast<std::size_t>(-exp - 1), '0') + digits;
    else
        fixed = digits.substr(0, static_cast<std::size_t>(exp + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exp + 1));
    fixed = sign + fixed;
    // As to_chars: the shorter of the two, the fixed form on a tie.
    return sci.size() < fixed.size() ? sci : fixed;
}
}  // namespace

std::string ShortestTextPrintf(float value) {
    return Shortest(value, 9);
}
std::string ShortestTextPrintf(double value) {
    return Shortest(value, 17);
}

bool ReadDoubleStrtod(std::string_view text, double& out) {
    if (text.empty()) return false;
    const std::string copy(text);  // strtod reads up to a NUL
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(copy.c_str(), &end);
    if (errno == ERANGE || end != copy.c_str() + copy.size()) return false;
    out = value;
    return true;
}

}  // namespace compat

std::string ShortestText(float value) {
#if defined(__cpp_lib_to_chars)
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
#else
    return compat::ShortestTextPrintf(value);
#endif
}

std::string ShortestText(double value) {
#if defined(__cpp_lib_to_chars)
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
#else
    return compat::ShortestTextPrintf(value);
#endif
}

bool ReadDouble(std::string_view text, double& out) {
#if defined(__cpp_lib_to_chars)
    if (text.empty()) return false;
    double value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
    out = value;
    return true;
#else
    return compat::ReadDoubleStrtod(text, out);
#endif
}

}  // namespace vx
