// The frozen picture of what lies under a popup while it comes in: drawn once, then each frame
// shown darkened by how far the dim layer has come in (a texture copy with the layer, plain pixels
// darkened in one pass drawing direct), and the popup drawn over it.
#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "art/SpriteArt.h"
#include "platform/scene.h"
#include "platform/sdl/PixelBlend.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/RendererShared.h"

namespace vx::sdl {

using namespace shared;

bool Renderer::DrawUnderPopup(const Scene& scene, const Overlay& overlay, const FrameKey& key) {
    // While a popup comes in, what lies under its dim layer is still: it is drawn once into a
    // picture of its own, and each frame shows it darkened by the layer's share of the way in
    // (a plain copy, where blending a dim layer over the whole screen costs many times more),
    // then draws the popup.
    if (Animating(scene)) return false;
    const auto& elements = scene.elements();
    std::size_t at = elements.size();
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (elements[i]->visible() &&
            (animations_.ComingIn(elements[i]) || (direct_ && elements[i] == underLayer_)))
            at = i;
    if (at == elements.size()) return false;
    const Element* layer = elements[at];
    const SDL_Rect whole{0, 0, layout_.outW, layout_.outH};
    if (direct_) {
        if (!DimUnderDirect(scene, overlay, key, at)) return false;
        drawFrom_ = at;
        DrawTree(scene, overlay, whole);
        drawFrom_ = 0;
        return true;
    }
    if (!under_ || underW_ != layout_.outW || underH_ != layout_.outH) {
        for (SDL_Texture* t : {under_, underDim_})
            if (t) SDL_DestroyTexture(t);
        // Without an alpha channel a faded copy takes the renderer's fast path.
        under_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                   layout_.outW, layout_.outH);
        underDim_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                      layout_.outW, layout_.outH);
        underW_ = layout_.outW;
        underH_ = layout_.outH;
        underLayer_ = nullptr;
    }
    if (!under_ || !underDim_) return false;
    const Color dim = static_cast<const Panel*>(layer)->image.color;
    if (underLayer_ != layer || !(underKey_ == key) || underMoving_) {
        SDL_Texture* target = SDL_GetRenderTarget(renderer_);
        if (SDL_SetRenderTarget(renderer_, under_) != 0) return false;
        drawTo_ = at;
        DrawTree(scene, overlay, whole);
        drawTo_ = static_cast<std::size_t>(-1);
        // The same, under the whole dim layer: each frame shows it faded in over the first.
        if (SDL_SetRenderTarget(renderer_, underDim_) == 0) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            SDL_SetTextureBlendMode(under_, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(renderer_, under_, nullptr, nullptr);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, dim.r, dim.g, dim.b, dim.a);
            SDL_RenderFillRect(renderer_, nullptr);
        }
        SDL_SetRenderTarget(renderer_, target);
        underLayer_ = layer;
        underKey_ = key;
        underMoving_ = MovesUnder(scene, at, overlay.seconds);
    }
    const double p = animations_.PopupProgress(layer, overlay.seconds);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetTextureBlendMode(under_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, under_, nullptr, nullptr);
    SDL_SetTextureBlendMode(underDim_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(underDim_, static_cast<std::uint8_t>(std::lround(255 * p)));
    SDL_RenderCopy(renderer_, underDim_, nullptr, nullptr);
    drawFrom_ = at;
    DrawTree(scene, overlay, whole);
    drawFrom_ = 0;
    return true;
}

SDL_Surface* Renderer::DirectSurface() const {
    if (!direct_) return nullptr;
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    SDL_Surface* out = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!out || out->format->BytesPerPixel != 4 || out->w != layout_.outW ||
        out->h != layout_.outH || SDL_GetRenderTarget(renderer_))
        return nullptr;
    return out;
}

std::uint32_t Renderer::DimTint(const SDL_Surface* out, Color color, std::uint32_t a) {
    auto part = [a](std::uint8_t c) { return static_cast<Uint8>(c * a / 255); };
    return SDL_MapRGB(out->format, part(color.r), part(color.g), part(color.b));
}

bool Renderer::DimUnderDirect(const Scene& scene, const Overlay& overlay, const FrameKey& key,
                              std::size_t at) {
    // Drawn straight into the window's surface, what lies under the dim layer is kept as plain
    // pixels, and each frame writes them darkened into the surface in one pass: the renderer's
    // own blending of a whole screen costs several times more, and no second picture is held.
    SDL_Surface* out = DirectSurface();
    if (!out) return false;
    const Element* layer = scene.elements()[at];
    const std::size_t w = static_cast<std::size_t>(out->w), h = static_cast<std::size_t>(out->h);
    auto row = [out](std::size_t y) {
        return reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(out->pixels) +
                                                y * static_cast<std::size_t>(out->pitch));
    };
    if (underLayer_ != layer || !(underKey_ == key) || underMoving_ ||
        underPixels_.size() != w * h) {
        drawTo_ = at;
        DrawTree(scene, overlay, SDL_Rect{0, 0, out->w, out->h});
        drawTo_ = static_cast<std::size_t>(-1);
        SDL_RenderFlush(renderer_);
        underPixels_.resize(w * h);
        if (SDL_LockSurface(out) != 0) return false;
        for (std::size_t y = 0; y < h; ++y) std::memcpy(&underPixels_[y * w], row(y), w * 4);
        SDL_UnlockSurface(out);
        underLayer_ = layer;
        underKey_ = key;
        underMoving_ = MovesUnder(scene, at, overlay.seconds);
    }
    SDL_RenderFlush(renderer_);
    // The dim colour over the picture at the layer's share of the way in.
    const Color dim = static_cast<const Panel*>(layer)->image.color;
    // The same arithmetic as the layer drawn at rest (DrawFill), so the last frame of the
    // coming in is the picture at rest.
    const auto a = static_cast<std::uint32_t>(std::clamp(
        std::lround(dim.a * animations_.PopupProgress(layer, overlay.seconds)), 0L, 255L));
    const std::uint32_t tint = DimTint(out, dim, a);
    if (SDL_LockSurface(out) != 0) return false;
    for (std::size_t y = 0; y < h; ++y) Darken(&underPixels_[y * w], row(y), w, a, tint);
    SDL_UnlockSurface(out);
    return true;
}

bool Renderer::MovesUnder(const Scene& scene, std::size_t at, double now) const {
    if (animations_.PopupComingInBefore(scene.elements(), at, now)) return true;
    if (!animations_.Popping(now).empty()) return true;
    if (!animations_.LineGrowing(now)) return false;
    const WinLine line = FindWinLine(scene);
    return line.cells > 0 && LineAfter(scene, line) < at;
}

}  // namespace vx::sdl
