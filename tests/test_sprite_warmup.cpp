// Sprites made ready ahead of a screen: pictures prepared for the layout of a screen with another
// banner inset than the one up now are the very pictures that screen draws, so it draws none
// anew.
#ifdef VX_HAVE_WINDOW

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "art/SpriteArt.h"
#include "platform/scene.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/TextCache.h"
#include "window_game_fixture.h"

namespace {

using namespace vx;
using namespace vx::sdl;

class SpriteWarmUp : public WindowGameTest {
  protected:
    void SetUp() override { Launch("vx_warmup", false, 60 * 8); }
};

TEST_F(SpriteWarmUp, PicturesPreparedForAnotherInsetAreTheOnesThatLayoutDraws) {
    struct Case {
        int w, h, inset;
    };
    // A tall phone (the canvas fits the width: only where it sits moves), a 9:16 window and a
    // wide tablet (the banner's room makes the canvas smaller: every size changes).
    const Case cases[] = {{390, 844, 61}, {540, 960, 84}, {820, 1180, 128}};
    const std::vector<Renderer::SpriteUse> uses = Renderer::SpriteUses(app_->scene());
    ASSERT_FALSE(uses.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr);
        {
            TextCache text(sdl);
            Renderer r(sdl, text);
            r.SetSpriteKeeping(1000, 0);  // nothing goes for want of room
            // Up now: a screen without the banner; made ready: the banner's screens.
            r.UpdateLayout();
            for (const auto& use : uses) r.PrepareSprite(use, c.inset);
            const std::size_t prepared = r.cachedSprites();
            r.SetTopInset(c.inset);
            r.UpdateLayout();
            for (const auto& use : uses) EXPECT_FALSE(r.PrepareSprite(use)) << use.name;
            EXPECT_EQ(r.cachedSprites(), prepared);
            // And the screen without the banner, had it been drawn, needs pictures of its own
            // (where it sits at least, for the background carried into the bars).
            bool other = false;
            for (const auto& use : uses) other = r.PrepareSprite(use, 0) || other;
            EXPECT_TRUE(other);
        }
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
}

// Drawing the prepared pictures once, aside, leaves nothing of them in the output and the
// output as the target: the frame after it is the very frame a renderer that prepared nothing
// draws.
TEST_F(SpriteWarmUp, DrawingThePreparedPicturesAsideLeavesTheNextFrameAsItWouldBe) {
    const int w = 390, h = 844;
    auto frame = [&](bool prepare) {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        std::vector<Uint32> pixels;
        bool targetKept = true;
        if (sdl) {
            {
                TextCache text(sdl);
                Renderer r(sdl, text);
                r.SetSpriteKeeping(1000, 0);
                r.UpdateLayout();
                if (prepare) {
                    for (const auto& use : Renderer::SpriteUses(app_->scene()))
                        r.PrepareSprite(use, 0);
                    r.DrawPreparedOnce();
                    targetKept = SDL_GetRenderTarget(sdl) == nullptr;
                }
                r.Draw(app_->scene(), Overlay{});
                SDL_RenderPresent(sdl);
                const auto* p = static_cast<const Uint32*>(surface->pixels);
                pixels.assign(p, p + static_cast<std::size_t>(surface->pitch / 4) * h);
            }
            SDL_DestroyRenderer(sdl);
        }
        if (surface) SDL_FreeSurface(surface);
        EXPECT_TRUE(targetKept);
        return pixels;
    };
    const std::vector<Uint32> plain = frame(false);
    ASSERT_FALSE(plain.empty());
    EXPECT_TRUE(frame(true) == plain);
}

// A background painted a band of rows at a time is the picture painted whole, to the byte: on
// its own surface and carried around its box into the bars beside it, small and at a phone's
// full size (the bands the warm-up paints there).
TEST(SpritePainting, ABackgroundPaintedInBandsIsThePicturePaintedWhole) {
    auto same = [](cairo_surface_t* a, cairo_surface_t* b) {
        const int h = cairo_image_surface_get_height(a), stride = cairo_image_surface_get_stride(a);
        return stride == cairo_image_surface_get_stride(b) &&
               std::memcmp(cairo_image_surface_get_data(a), cairo_image_surface_get_data(b),
                           static_cast<std::size_t>(stride) * h) == 0;
    };
    struct Case {
        int w, h, areaW, areaH, x, y;
        std::vector<int> bands;
    };
    const Case cases[] = {
        {97, 61, 97, 61, 0, 0, {1, 7, 64}},       // its own size, odd
        {90, 160, 131, 203, 20, 29, {1, 7, 64}},  // a box inside a wider, taller area
        {1170, 2080, 1170, 2532, 0, 226, {28}},   // a phone at 3x, below the banner
    };
    std::vector<std::string> names;
    for (const std::string& name : art::SceneSpriteNames())
        if (name.find("Background") != std::string::npos) names.push_back(name);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        for (const Case& c : cases) {
            SCOPED_TRACE(name + " at " + std::to_string(c.w) + "x" + std::to_string(c.h) + " in " +
                         std::to_string(c.areaW) + "x" + std::to_string(c.areaH));
            cairo_surface_t* whole =
                c.areaW == c.w && c.areaH == c.h
                    ? art::RenderSprite(name, c.w, c.h)
                    : art::RenderSpriteAround(name, c.w, c.h, c.areaW, c.areaH, c.x, c.y);
            ASSERT_NE(whole, nullptr);
            for (int band : c.bands) {
                cairo_surface_t* banded =
                    cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.areaW, c.areaH);
                for (int top = 0; top < c.areaH; top += band)
                    ASSERT_TRUE(art::PaintSpriteRows(banded, name, c.w, c.h, c.x, c.y, top,
                                                     std::min(band, c.areaH - top)));
                EXPECT_TRUE(same(whole, banded)) << "in bands of " << band << " rows";
                cairo_surface_destroy(banded);
            }
            cairo_surface_destroy(whole);
        }
    }
}

// Made ready a band at a time, one band per call, the pictures are the ones made whole: the
// calls say when a use is ready, nothing is left to draw after them, and the frame drawn then
// is the frame of a renderer that made them whole.
TEST_F(SpriteWarmUp, PicturesMadeInStepsAreThePicturesMadeWhole) {
    const int w = 390, h = 844, inset = 61;
    const std::vector<Renderer::SpriteUse> uses = Renderer::SpriteUses(app_->scene());
    auto frame = [&](bool steps, int& calls) {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        std::vector<Uint32> pixels;
        if (sdl) {
            {
                TextCache text(sdl);
                Renderer r(sdl, text);
                r.SetSpriteKeeping(1000, 0);
                r.UpdateLayout();
                for (const auto& use : uses) {
                    if (!steps) {
                        r.PrepareSprite(use, inset);
                        continue;
                    }
                    int tries = 0;
                    while (!r.PrepareSpriteInSteps(use, inset, [] { return true; })) {
                        ++calls;
                        if (++tries > 10000) break;
                    }
                    EXPECT_LE(tries, 10000) << use.name;
                }
                r.DrawPreparedOnce();
                r.SetTopInset(inset);
                r.UpdateLayout();
                for (const auto& use : uses) EXPECT_FALSE(r.PrepareSprite(use)) << use.name;
                r.Draw(app_->scene(), Overlay{});
                SDL_RenderPresent(sdl);
                const auto* p = static_cast<const Uint32*>(surface->pixels);
                pixels.assign(p, p + static_cast<std::size_t>(surface->pitch / 4) * h);
            }
            SDL_DestroyRenderer(sdl);
        }
        if (surface) SDL_FreeSurface(surface);
        return pixels;
    };
    int calls = 0;
    const std::vector<Uint32> whole = frame(false, calls);
    ASSERT_FALSE(whole.empty());
    EXPECT_TRUE(frame(true, calls) == whole);
    // The backgrounds, at least, took more than one call.
    EXPECT_GT(calls, 0);
}

TEST_F(SpriteWarmUp, EachUseNamesTheElementThatShowsIt) {
    const Scene& scene = app_->scene();
    for (const auto& use : Renderer::SpriteUses(scene)) {
        ASSERT_NE(use.element, nullptr) << use.name;
        const auto& all = scene.elements();
        EXPECT_NE(std::find(all.begin(), all.end(), use.element), all.end()) << use.name;
    }
}

}  // namespace

#endif  // VX_HAVE_WINDOW
