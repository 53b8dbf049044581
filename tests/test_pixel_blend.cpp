// The window's hand-made blends against SDL's own blits of the same pixels: a picture drawn
// either way must be the same to the pixel, so a screen does not change when one of its parts
// takes the faster way.
#ifdef VX_HAVE_WINDOW

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/sdl/PixelBlend.h"

namespace {

using namespace vx::sdl;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

SurfacePtr Surface(int w, int h, Uint32 format, const std::vector<std::uint32_t>& pixels) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
    if (!s) return s;
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch, &pixels[std::size_t(y) * w],
                    std::size_t(w) * 4);
    return s;
}

std::vector<std::uint32_t> Pixels(const SDL_Surface* s) {
    std::vector<std::uint32_t> out(std::size_t(s->w) * s->h);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&out[std::size_t(y) * s->w],
                    static_cast<const Uint8*>(s->pixels) + y * s->pitch, std::size_t(s->w) * 4);
    return out;
}

// A sprite's straight-alpha pixels: every alpha from 0 to 255 with random colours, the
// transparent and opaque ones many times (a sprite's edges and insides).
std::vector<std::uint32_t> SpritePixels(std::size_t n, std::mt19937& rng) {
    std::vector<std::uint32_t> px(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t a = i < 256 ? static_cast<std::uint32_t>(i) : rng() & 0xff;
        if (i >= 256 && i % 3 == 0) a = (i % 2) ? 255 : 0;
        px[i] = (a << 24) | (rng() & 0xffffff);
    }
    return px;
}

// A greyed control (colour and alpha modulated, blended) over what lies under it, at widths
// that leave every remainder of the four-pixel steps. Without any modulation SDL takes another
// blit of its own, with other rounding; the hand-made blend is never used there.
TEST(WindowPixels, AModulatedBlendIsSdlsBlitToThePixel) {
    struct Case {
        const char* what;
        SDL_Color mod;
    };
    const Case cases[] = {
        {"a white control greyed", {216, 216, 216, 140}},
        {"a tinted control greyed", {216, 180, 97, 140}},
        {"colour only", {10, 200, 255, 255}},
        {"alpha only", {255, 255, 255, 77}},
        {"nothing left", {0, 0, 0, 0}},
    };
    std::mt19937 rng(7);
    for (const Case& c : cases) {
        for (const int w : {67, 64, 1, 3}) {
            const int h = 37;
            const std::size_t n = std::size_t(w) * h;
            const std::vector<std::uint32_t> sprite = SpritePixels(n, rng);
            std::vector<std::uint32_t> under(n);
            for (std::uint32_t& p : under) p = rng() & 0xffffff;
            SurfacePtr src = Surface(w, h, SDL_PIXELFORMAT_ARGB8888, sprite);
            SurfacePtr dst = Surface(w, h, SDL_PIXELFORMAT_RGB888, under);
            ASSERT_TRUE(src && dst) << SDL_GetError();
            SDL_SetSurfaceBlendMode(src.get(), SDL_BLENDMODE_BLEND);
            SDL_SetSurfaceColorMod(src.get(), c.mod.r, c.mod.g, c.mod.b);
            SDL_SetSurfaceAlphaMod(src.get(), c.mod.a);
            ASSERT_EQ(SDL_BlitSurface(src.get(), nullptr, dst.get(), nullptr), 0);
            const std::vector<std::uint32_t> want = Pixels(dst.get());

            std::vector<std::uint32_t> ready(n), got = under;
            Modulate(sprite.data(), ready.data(), n, c.mod.r, c.mod.g, c.mod.b, c.mod.a);
            BlendOver(ready.data(), got.data(), n);
            std::size_t differ = 0, first = n;
            for (std::size_t i = 0; i < n; ++i)
                if ((got[i] & 0xffffff) != (want[i] & 0xffffff) && differ++ == 0) first = i;
            EXPECT_EQ(differ, 0u) << c.what << ", " << w << " wide: first at " << first << std::hex
                                  << ", sprite " << (first < n ? sprite[first] : 0) << " over "
                                  << (first < n ? under[first] : 0) << " gave "
                                  << (first < n ? got[first] : 0) << ", SDL "
                                  << (first < n ? want[first] : 0);
        }
    }
}

}  // namespace

#endif  // VX_HAVE_WINDOW
