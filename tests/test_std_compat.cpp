// The stand-ins for floating-point <charconv> (used by the browser build, whose libc++ lacks
// it) against <charconv> itself, on values where the shortest text, the choice between fixed
// and exponent forms, or a range error is easy to get wrong.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/std_compat.h"

namespace vx {
namespace {

template <typename T>
std::string ToChars(T v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

TEST(StdCompat, ShortestTextMatchesToChars) {
    // Ties between the two forms ("0.001" and "1e-03", "10000" and "1e+04") go to the fixed one.
    const float floats[] = {0.0f,
                            -0.0f,
                            1.0f,
                            0.5f,
                            0.1f,
                            1.0f / 3,
                            1e-3f,
                            1e-4f,
                            1e-5f,
                            1e4f,
                            1e5f,
                            123456.0f,
                            1234567.0f,
                            1e20f,
                            -2.5f,
                            16777216.0f,
                            0.3f,
                            100.0f,
                            1e7f,
                            1.5e-7f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min()};
    for (float f : floats) EXPECT_EQ(compat::ShortestTextPrintf(f), ToChars(f)) << ToChars(f);
    const double doubles[] = {0.0,
                              1.0,
                              0.1,
                              0.3,
                              1.0 / 3,
                              1e-4,
                              1e22,
                              1e23,
                              -1e-300,
                              5e-324,
                              123456789.0,
                              0.1 + 0.2,
                              1e16,
                              12345678901234567.0,
                              std::numeric_limits<double>::max()};
    for (double d : doubles) EXPECT_EQ(compat::ShortestTextPrintf(d), ToChars(d)) << ToChars(d);
}

TEST(StdCompat, ReadDoubleMatchesFromChars) {
    // text, read or refused
    const struct {
        const char* text;
        bool ok;
    } cases[] = {{"7", true},      {"0.5", true},   {".5", true},     {"2e3", true},
                 {"1.5E-2", true}, {"1e308", true}, {"1e309", false}, {"1e-400", false},
                 {"", false},      {"1x", false},   {"1 ", false},    {"0.1", true}};
    for (const auto& c : cases) {
        double viaStrtod = -1, viaFromChars = -1;
        const bool ok = compat::ReadDoubleStrtod(c.text, viaStrtod);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (!ok) {
            EXPECT_EQ(viaStrtod, -1) << c.text << " changed the output";
            continue;
        }
        const std::string s = c.text;
        std::from_chars(s.data(), s.data() + s.size(), viaFromChars);
        EXPECT_EQ(viaStrtod, viaFromChars) << c.text;
    }
}

}  // namespace
}  // namespace vx
