// Screenshots for the headless driver, drawn in memory.
#include "platform/sdl/Offscreen.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "platform/scene.h"
#include "platform/sdl/AdOverlay.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/TextCache.h"

namespace vx::sdl {

OffscreenShooter::OffscreenShooter(int width, int height) : width_(width), height_(height) {}

// Teardown runs against the order of creation: ads_ and drawer_ were built on *text_, text_ on
// renderer_, and renderer_ draws into surface_, so each goes before what it was given.
OffscreenShooter::~OffscreenShooter() {
    ads_.reset();
    drawer_.reset();
    text_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

// drawer_ is set only once the steps before it have succeeded, so it marks a finished setup: later
// shots return at once and reuse the same surface, renderer and text cache.
bool OffscreenShooter::Open(std::string& error) {
    if (drawer_) return true;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("The text renderer could not start: ") + TTF_GetError();
        return false;
    }
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        error = std::string("No software renderer is available: ") + SDL_GetError();
        return false;
    }
    try {
        text_ = std::make_unique<TextCache>(renderer_);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    drawer_ = std::make_unique<Renderer>(renderer_, *text_);
    ads_ = std::make_unique<AdOverlay>(*text_);
    return true;
}

bool OffscreenShooter::Shoot(const Scene& scene, const std::string& path, std::string& error,
                             StandInAdsSdk* ads) {
    if (!Open(error)) return false;
    // attached_ starts out null, so a first shot without ads would look like no change;
    // everAttached_ makes Attach() run that once too.
    if (!everAttached_ || ads != attached_) {
        ads_->Attach(ads);
        attached_ = ads;
        everAttached_ = true;
    }
    const auto& free = scene.bannerFree();
    ads_->SeeScene(scene.serial(), std::any_of(free.begin(), free.end(),
                                               [](const Element* e) { return e->visible(); }));
    // The inset goes in before UpdateLayout(), which places the canvas below it.
    drawer_->SetTopInset(ads_->TopInset(width_, height_));
    drawer_->UpdateLayout();
    Overlay still;
    still.atRest = true;  // no clock runs here: every animation is shown ended
    drawer_->Draw(scene, still);
    // Draw() takes note of the backdrop, so darkBackdrop() is asked after it; WritePng() reads
    // back the renderer's pixels, so the ads must be drawn by then.
    ads_->SetDark(drawer_->darkBackdrop());
    ads_->Draw(renderer_);
    return drawer_->WritePng(path, error);
}

}  // namespace vx::sdl
