// Contrast as the accessibility guidelines measure it, on 0xRRGGBB pixels: a colour's relative
// luminance, the ratio of two luminances, the most contrasting of some pixels against a ground,
// and the most common colour of some pixels (to four bits a channel, put back in the middle of
// its step), which the tests take as a ground.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace vx_test {

inline double Luminance(std::uint32_t p) {
    auto lin = [](std::uint32_t c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin((p >> 16) & 0xff) + 0.7152 * lin((p >> 8) & 0xff) + 0.0722 * lin(p & 0xff);
}

inline double ContrastRatio(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The ratio of the pixel that stands out most from a ground of luminance `ground`; 1 for none.
inline double MostContrast(const std::vector<std::uint32_t>& pixels, double ground) {
    double best = 1;
    for (std::uint32_t p : pixels) best = std::max(best, ContrastRatio(Luminance(p), ground));
    return best;
}

inline std::uint32_t MostCommon(const std::vector<std::uint32_t>& pixels) {
    std::map<std::uint32_t, int> n;
    for (std::uint32_t p : pixels) ++n[p & 0xf0f0f0];
    std::uint32_t best = 0;
    int most = -1;
    for (auto [c, k] : n)
        if (k > most) best = c, most = k;
    return best | 0x080808;
}

}  // namespace vx_test
