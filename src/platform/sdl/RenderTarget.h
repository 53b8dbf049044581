// Where the renderer's frames are drawn, behind one small interface: a layer texture that each
// frame updates where the scene changed and copies to the output (any renderer), or the
// window's own surface, which keeps its pixels between frames and is drawn into direct (SDL's
// software renderer: no layer to copy, and only the changed rectangles are shown).
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/sdl/Renderer.h"

namespace vx::sdl {

class Renderer::Target {
  public:
    explicit Target(Renderer& r) : r_(r) {}
    virtual ~Target() = default;
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    // The target is there at the output's size, holding the picture of the last frame drawn
    // into it (false: the next frame draws it whole).
    virtual bool Keeps() const = 0;
    // Makes it the place drawn into; false when it cannot be.
    virtual bool Begin() = 0;
    virtual void End() = 0;
    // Puts the picture it holds on the output.
    virtual void Show() = 0;
    // The caret over the finished picture, and what the frame changed on the output (`drawn`:
    // the areas drawn again).
    virtual void Finish(const Scene& scene, const Overlay& overlay,
                        const std::vector<SDL_Rect>& drawn) = 0;

  protected:
    Renderer& r_;
};

class Renderer::LayerTarget final : public Target {
  public:
    using Target::Target;
    ~LayerTarget() override { Drop(); }
    bool Keeps() const override;
    bool Begin() override;
    void End() override;
    void Show() override;
    void Finish(const Scene& scene, const Overlay& overlay,
                const std::vector<SDL_Rect>& drawn) override;
    void Drop();

  private:
    SDL_Texture* layer_ = nullptr;
    int w_ = 0, h_ = 0;
};

class Renderer::SurfaceTarget final : public Target {
  public:
    using Target::Target;
    bool Keeps() const override { return true; }
    bool Begin() override { return true; }
    void End() override {}
    void Show() override {}
    void Finish(const Scene& scene, const Overlay& overlay,
                const std::vector<SDL_Rect>& drawn) override;

  private:
    // Where the caret is painted on the surface.
    SDL_Rect shownCaret_{0, 0, 0, 0};
};

}  // namespace vx::sdl
