// Screenshots for the headless driver: the scene drawn by the window's renderer into a surface
// in memory, with SDL's software renderer, so `screenshot` works without opening a window.
//
// Supports: a PNG of the scene as a 540x960 window would show it, the stand-in SDK's test ads
// included. Limits: no animation state (the logo is drawn at rest, a test video's countdown at
// its start: the driver pays a video out only when told), no input overlay. Depends on: SDL2 (no
// video subsystem), SDL2_ttf, cairo, fontconfig.
#pragma once

#include <memory>
#include <string>

struct SDL_Surface;
struct SDL_Renderer;

namespace vx {
class Scene;
class StandInAdsSdk;
}  // namespace vx

namespace vx::sdl {

class TextCache;
class Renderer;
class AdOverlay;

class OffscreenShooter {
  public:
    OffscreenShooter(int width = 540, int height = 960);
    ~OffscreenShooter();
    OffscreenShooter(const OffscreenShooter&) = delete;
    OffscreenShooter& operator=(const OffscreenShooter&) = delete;

    // Draws `scene`, and the test ads of `ads` when given, and writes it to `path`; false with
    // a sentence in `error` on failure.
    bool Shoot(const Scene& scene, const std::string& path, std::string& error,
               StandInAdsSdk* ads = nullptr);

  private:
    bool Open(std::string& error);
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<TextCache> text_;
    std::unique_ptr<Renderer> drawer_;
    std::unique_ptr<AdOverlay> ads_;
    // The SDK the overlay follows: kept across shots, so a banner belongs to the scene that made it
    // as in the window.
    StandInAdsSdk* attached_ = nullptr;
    bool everAttached_ = false;
};

}  // namespace vx::sdl
