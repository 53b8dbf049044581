// Sprites made ready ahead of a screen: pictures prepared for the layout of a screen with another
// banner inset than the one up now are the very pictures that screen draws, so it draws none
// anew.
#ifdef VX_HAVE_WINDOW

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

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
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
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
