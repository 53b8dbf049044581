// The layer texture and the window's surface as the places a frame is drawn.
#include "platform/sdl/RenderTarget.h"

namespace vx::sdl {

bool Renderer::LayerTarget::Keeps() const {
    return layer_ && w_ == r_.layout_.outW && h_ == r_.layout_.outH;
}

bool Renderer::LayerTarget::Begin() {
    if (!Keeps()) {
        Drop();
        // The window's own format makes showing the layer a plain copy.
        SDL_Window* w = SDL_RenderGetWindow(r_.renderer_);
        Uint32 format = w ? SDL_GetWindowPixelFormat(w) : Uint32{SDL_PIXELFORMAT_UNKNOWN};
        if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_INDEXED(format))
            format = SDL_PIXELFORMAT_ARGB8888;
        layer_ = SDL_CreateTexture(r_.renderer_, format, SDL_TEXTUREACCESS_TARGET, r_.layout_.outW,
                                   r_.layout_.outH);
        w_ = r_.layout_.outW;
        h_ = r_.layout_.outH;
    }
    return layer_ && SDL_SetRenderTarget(r_.renderer_, layer_) == 0;
}

void Renderer::LayerTarget::End() {
    SDL_SetRenderTarget(r_.renderer_, nullptr);
}

void Renderer::LayerTarget::Show() {
    SDL_RenderSetClipRect(r_.renderer_, nullptr);
    SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(r_.renderer_, layer_, nullptr, nullptr);
}

void Renderer::LayerTarget::Finish(const Scene&, const Overlay& overlay,
                                   const std::vector<SDL_Rect>&) {
    // The layer holds the tree without the caret, which goes over its copy.
    r_.changed_.assign(1, SDL_Rect{0, 0, r_.layout_.outW, r_.layout_.outH});
    if (overlay.editing && overlay.caretOn && r_.caret_.w > 0) r_.DrawCaret();
}

void Renderer::LayerTarget::Drop() {
    if (layer_) SDL_DestroyTexture(layer_);
    layer_ = nullptr;
    w_ = h_ = 0;
}

void Renderer::SurfaceTarget::Finish(const Scene& scene, const Overlay& overlay,
                                     const std::vector<SDL_Rect>& drawn) {
    std::vector<SDL_Rect>& changed = r_.changed_;
    changed = drawn;
    // The caret is painted over the tree: where it was must be drawn again once it blinks off
    // or moves, and where it is now must be shown.
    const bool show = overlay.editing && overlay.caretOn && r_.caret_.w > 0;
    const SDL_Rect now = show ? r_.caret_ : SDL_Rect{0, 0, 0, 0};
    const bool moved = !SDL_RectEquals(&shownCaret_, &now);
    if (shownCaret_.w > 0 && moved) {
        const SDL_Rect old = shownCaret_;
        r_.DrawTree(scene, overlay, old);
        changed.push_back(old);
    }
    if (show) {
        r_.caret_ = now;
        r_.DrawCaret();
        if (moved || !changed.empty()) changed.push_back(now);
    }
    shownCaret_ = now;
    // Only what lies inside the window is shown.
    const SDL_Rect whole{0, 0, r_.layout_.outW, r_.layout_.outH};
    std::vector<SDL_Rect> shown;
    for (const SDL_Rect& r : changed) {
        SDL_Rect in;
        if (SDL_IntersectRect(&r, &whole, &in)) shown.push_back(in);
    }
    changed.swap(shown);
}

}  // namespace vx::sdl
