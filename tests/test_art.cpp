// The game's drawings: every sprite name draws, the themes differ, the marks are opaque tiles.
#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "art/SpriteArt.h"

namespace {

using namespace vx::art;

struct Mean {
    double r = 0, g = 0, b = 0;
};
double Distance(Mean a, Mean b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) +
                     (a.b - b.b) * (a.b - b.b));
}

// Mean colour of a sprite composited over mid grey, so transparent parts count the same for all.
Mean SpriteMean(const std::string& name, int w, int h) {
    cairo_surface_t* s = RenderSprite(name, w, h);
    EXPECT_NE(s, nullptr) << name;
    Mean m;
    if (!s) return m;
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
            double a = (p >> 24) / 255.0;
            m.r += ((p >> 16) & 0xff) + 128 * (1 - a);
            m.g += ((p >> 8) & 0xff) + 128 * (1 - a);
            m.b += (p & 0xff) + 128 * (1 - a);
        }
    }
    cairo_surface_destroy(s);
    const double n = double(w) * h;
    return {m.r / n, m.g / n, m.b / n};
}

TEST(SpriteArt, ThemesLookVisiblyDifferent) {
    const std::array<std::string, 3> themes{"default", "dark", "purple"};
    for (const std::string base : {"menuBackground_", "cell_", "gameBackground_", "star_",
                                   "winnerFrame3_", "winnerFrame4_"}) {
        std::array<Mean, 3> means;
        for (std::size_t i = 0; i < 3; ++i) means[i] = SpriteMean(base + themes[i], 108, 192);
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = i + 1; j < 3; ++j)
                EXPECT_GT(Distance(means[i], means[j]), 12.0)
                    << base << themes[i] << " vs " << base << themes[j];
    }
    // The default theme is the light one, the dark one dark.
    Mean light = SpriteMean("menuBackground_default", 108, 192);
    Mean dark = SpriteMean("menuBackground_dark", 108, 192);
    EXPECT_GT(light.r + light.g + light.b, 600);
    EXPECT_LT(dark.r + dark.g + dark.b, 200);
}

TEST(SpriteArt, EveryNameDrawsAndUnknownNamesDoNot) {
    std::vector<std::string> names{
        "cross",        "nought",       "starWon",         "winX3",       "winO3",    "winX4",
        "winO4",        "logo",         "introBackground", "soundOn",     "soundOff", "button",
        "buttonSmall",  "popup",        "header",          "playerX",     "playerO",  "videoLoaded",
        "videoLoading", "themeDefault", "themeDark",       "themePurple", "input"};
    for (const char* t : {"default", "dark", "purple"})
        for (const char* b : {"menuBackground_", "gameBackground_", "winnerFrame3_",
                              "winnerFrame4_", "cell_", "star_"})
            names.push_back(std::string(b) + t);
    for (const std::string& name : names) {
        cairo_surface_t* s = RenderSprite(name, 64, 48);
        ASSERT_NE(s, nullptr) << name;
        const unsigned char* d = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        int opaque = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                opaque += (reinterpret_cast<const std::uint32_t*>(d + y * stride)[x] >> 24) > 0;
        EXPECT_GT(opaque, 64 * 48 / 20) << name << " is almost empty";
        cairo_surface_destroy(s);
    }
    // A marked cell is an opaque tile: nothing of what lies under it shows through.
    for (const char* mark : {"cross", "nought"}) {
        cairo_surface_t* s = RenderSprite(mark, 100, 100);
        ASSERT_NE(s, nullptr);
        const unsigned char* d = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        for (int y = 20; y < 80; y += 3)
            for (int x = 20; x < 80; x += 3)
                ASSERT_EQ(reinterpret_cast<const std::uint32_t*>(d + y * stride)[x] >> 24, 255u)
                    << mark << " is see-through at " << x << "," << y;
        cairo_surface_destroy(s);
    }
    EXPECT_EQ(RenderSprite("menuBackground_green", 64, 48), nullptr);
    EXPECT_EQ(RenderSprite("", 64, 48), nullptr);
    // Themed pieces and marks of the two players must not be confused.
    EXPECT_GT(Distance(SpriteMean("cross", 60, 60), SpriteMean("nought", 60, 60)), 20);
}

}  // namespace
