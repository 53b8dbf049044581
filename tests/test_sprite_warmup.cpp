// Sprites made ready ahead of a screen: pictures prepared for the layout of a screen with another
// banner inset than the one up now are the very pictures that screen draws, so it draws none
// anew.
#ifdef VX_HAVE_WINDOW

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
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
    // The pixels of the scene's frame as a fresh renderer at w x h draws it after `before` ran
    // on it (nothing is dropped for want of room); empty when no renderer could be made.
    std::vector<Uint32> FrameAfter(int w, int h,
                                   const std::function<void(Renderer&, SDL_Renderer*)>& before) {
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
                before(r, sdl);
                r.Draw(app_->scene(), Overlay{});
                SDL_RenderPresent(sdl);
                const auto* p = static_cast<const Uint32*>(surface->pixels);
                pixels.assign(p, p + static_cast<std::size_t>(surface->pitch / 4) * h);
            }
            SDL_DestroyRenderer(sdl);
        }
        if (surface) SDL_FreeSurface(surface);
        return pixels;
    }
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
    const std::vector<Uint32> plain = FrameAfter(390, 844, [](Renderer&, SDL_Renderer*) {});
    ASSERT_FALSE(plain.empty());
    bool targetKept = false;
    const std::vector<Uint32> prepared = FrameAfter(390, 844, [&](Renderer& r, SDL_Renderer* sdl) {
        for (const auto& use : Renderer::SpriteUses(app_->scene())) r.PrepareSprite(use, 0);
        r.DrawPreparedOnce();
        targetKept = SDL_GetRenderTarget(sdl) == nullptr;
    });
    EXPECT_TRUE(targetKept);
    EXPECT_TRUE(prepared == plain);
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
    const int inset = 61;
    const std::vector<Renderer::SpriteUse> uses = Renderer::SpriteUses(app_->scene());
    int calls = 0;
    // Made ready for the banner's screens, then up on one of them: nothing left to draw.
    auto prepare = [&](bool steps) {
        return [&, steps](Renderer& r, SDL_Renderer*) {
            for (const auto& use : uses) {
                if (!steps) {
                    r.PrepareSprite(use, inset);
                    continue;
                }
                int tries = 0;
                while (!r.PrepareSpriteInSteps(use, inset, [] { return true; }) && ++tries < 10000)
                    ++calls;
                EXPECT_LT(tries, 10000) << use.name;
            }
            r.DrawPreparedOnce();
            r.SetTopInset(inset);
            r.UpdateLayout();
            for (const auto& use : uses) EXPECT_FALSE(r.PrepareSprite(use)) << use.name;
        };
    };
    const std::vector<Uint32> whole = FrameAfter(390, 844, prepare(false));
    ASSERT_FALSE(whole.empty());
    EXPECT_TRUE(FrameAfter(390, 844, prepare(true)) == whole);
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
