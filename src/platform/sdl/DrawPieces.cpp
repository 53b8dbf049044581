// The drawing of one piece at a place: a sprite (tinted, greyed, scaled), a plain fill, the
// logo's pulse, a Label's lines, a field with its text and caret, the slider, the focus ring.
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

const Sprite* Renderer::Themed(const Sprite* sprite) const {
    if (!sprite || theme_.empty()) return sprite;
    for (const auto& [theme, look] : sprite->themed)
        if (theme == theme_) return look;
    return sprite;
}

void Renderer::DrawImage(const Sprite* sprite, Color color, const SDL_Rect& dst, bool dim, int texW,
                         int texH) {
    sprite = Themed(sprite);
    if (!sprite || sprite->name.empty() || color.a == 0) return;
    const bool scaled = texW > 0 && texH > 0;
    // A board mark is content, not a control face: a taken cell shows its mark at full
    // strength, while a disabled control is washed out.
    if (dim && sprite->mark) dim = false;
    auto mod = [dim](std::uint8_t c) { return static_cast<std::uint8_t>(dim ? c * 0.85 : c); };
    const Color modulation{mod(color.r), mod(color.g), mod(color.b),
                           dim ? static_cast<std::uint8_t>(color.a * 0.55) : color.a};
    if (dim && !scaled && BlendModulatedDirect(sprite, modulation, dst)) return;
    SDL_Texture* t = SpriteTexture(sprite->name, scaled ? texW : dst.w, scaled ? texH : dst.h);
    if (!t) return;
    SDL_SetTextureColorMod(t, modulation.r, modulation.g, modulation.b);
    SDL_SetTextureAlphaMod(t, modulation.a);
    // A full-screen background is opaque: copying it without blending is several times faster
    // on the software renderer.
    const bool plain =
        !scaled && !dim && color.a == 255 && sprites_.IsOpaque(sprite->name, dst.w, dst.h);
    SDL_SetTextureBlendMode(t, plain ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, scaled ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_RenderCopy(renderer_, t, nullptr, &dst);
}

bool Renderer::BlendModulatedDirect(const Sprite* sprite, Color mod, const SDL_Rect& dst) {
    SDL_Surface* out = DirectSurface();
    if (!out || out->format->format != SDL_PIXELFORMAT_RGB888) return false;
    // Unmodulated, SDL blends with another blit of its own, rounding otherwise.
    if (mod.r == 255 && mod.g == 255 && mod.b == 255 && mod.a == 255) return false;
    char tag[16];
    std::snprintf(tag, sizeof tag, "_mod:%02x%02x%02x%02x:", mod.r, mod.g, mod.b, mod.a);
    const SpriteKey key{tag + sprite->name, dst.w, dst.h};
    SpriteCache::Entry* kept = sprites_.Find(key);
    if (!kept) {
        const std::size_t n = static_cast<std::size_t>(dst.w) * static_cast<std::size_t>(dst.h);
        sprites_.Trim(2 * n * 4);
        cairo_surface_t* surface = art::RenderSprite(sprite->name, dst.w, dst.h);
        if (!surface) return false;
        Straighten(surface);
        std::vector<std::uint32_t> pixels(n);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        for (int y = 0; y < dst.h; ++y)
            Modulate(reinterpret_cast<const std::uint32_t*>(data + y * stride),
                     &pixels[static_cast<std::size_t>(y) * dst.w], static_cast<std::size_t>(dst.w),
                     mod.r, mod.g, mod.b, mod.a);
        cairo_surface_destroy(surface);
        kept = &sprites_.KeepPixels(key, std::move(pixels));
    }
    // Within the clip, as SDL's blit would be.
    SDL_Rect clip{0, 0, 0, 0}, in;
    SDL_RenderGetClipRect(renderer_, &clip);
    if (SDL_RectEmpty(&clip)) clip = SDL_Rect{0, 0, out->w, out->h};
    const SDL_Rect all{0, 0, out->w, out->h};
    if (!SDL_IntersectRect(&clip, &all, &clip) || !SDL_IntersectRect(&dst, &clip, &in)) return true;
    SDL_RenderFlush(renderer_);
    if (SDL_LockSurface(out) != 0) return false;
    const std::vector<std::uint32_t>& pixels = kept->pixels;
    for (int y = in.y; y < in.y + in.h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(out->pixels) +
                                                     std::size_t(y) * out->pitch);
        BlendOver(&pixels[static_cast<std::size_t>(y - dst.y) * dst.w + (in.x - dst.x)], row + in.x,
                  static_cast<std::size_t>(in.w));
    }
    SDL_UnlockSurface(out);
    return true;
}

void Renderer::DrawFill(Color color, const SDL_Rect& dst) {
    if (color.a == 0) return;
    // A layer over the whole canvas (a popup's dim layer) covers the bars beside it too.
    // Drawing direct, it darkens the surface in place with the same arithmetic as the frames of
    // its coming in, so the picture at rest is the last of those to the pixel.
    if (SDL_RectEquals(&dst, &canvas_) && color.a != 255) {
        if (SDL_Surface* out = DirectSurface()) {
            SDL_Rect in;
            const SDL_Rect all{0, 0, out->w, out->h};
            if (!SDL_IntersectRect(&area_, &all, &in)) return;
            SDL_RenderFlush(renderer_);
            if (SDL_LockSurface(out) != 0) return;
            const std::uint32_t a = color.a, tint = DimTint(out, color, a);
            for (int y = in.y; y < in.y + in.h; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(out->pixels) +
                                                             std::size_t(y) * out->pitch) +
                            in.x;
                Darken(row, row, static_cast<std::size_t>(in.w), a, tint);
            }
            SDL_UnlockSurface(out);
            return;
        }
    }
    if (SDL_RectEquals(&dst, &canvas_)) {
        SDL_RenderSetClipRect(renderer_, &area_);
        SDL_SetRenderDrawBlendMode(renderer_,
                                   color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRect(renderer_, &area_);
        SDL_RenderSetClipRect(renderer_, &clip_);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_,
                               color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(renderer_, &dst);
}

void Renderer::DrawLogo(const Sprite* sprite, Color color, const SDL_Rect& dst, double seconds) {
    // A slow breathing pulse with a slight sway: alive, but calm enough for a menu.
    const double pulse = 1 + 0.035 * std::sin(seconds * 2.2);
    const double angle = 2.5 * std::sin(seconds * 1.3);
    const int w = Round(static_cast<float>(dst.w * pulse)),
              h = Round(static_cast<float>(dst.h * pulse));
    // Drawn at the base size and scaled slightly: re-drawing the logo with cairo every frame
    // would cost more than the pulse is worth.
    SDL_Texture* t = SpriteTexture(sprite->name, dst.w, dst.h);
    if (!t) return;
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    SDL_SetTextureColorMod(t, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(t, color.a);
    SDL_Rect r{dst.x + (dst.w - w) / 2, dst.y + (dst.h - h) / 2, w, h};
    SDL_RenderCopyEx(renderer_, t, nullptr, &r, angle, nullptr, SDL_FLIP_NONE);
}

void Renderer::DrawLabel(const Label& label, const SDL_Rect& dst, Color ink) {
    if (label.text().empty() || label.color.a == 0) return;
    const FittedText& fit = FitLabel(label);
    // Only what lies inside the box is drawn, even when the text had to be cut to fit at all.
    SDL_Rect box;
    if (!SDL_IntersectRect(&dst, &clip_, &box)) return;
    SDL_RenderSetClipRect(renderer_, &box);
    int y = dst.y + (dst.h - fit.height) / 2;
    for (std::size_t i = 0; i < fit.lines.size(); ++i, y += fit.lineHeight) {
        if (y >= box.y + box.h) break;
        if (y + fit.lineHeight <= box.y) continue;
        const TextCache::Text* t = text_.Line(fit.lines[i], fit.px, label.bold, ink);
        if (!t || !t->texture) continue;
        SDL_Rect r{dst.x, y, t->w, t->h};
        if (label.align == TextAlign::Center)
            r.x = dst.x + (dst.w - t->w) / 2;
        else if (label.align == TextAlign::Right)
            r.x = dst.x + dst.w - t->w;
        SDL_SetTextureAlphaMod(t->texture, label.color.a);
        SDL_RenderCopy(renderer_, t->texture, nullptr, &r);
    }
    SDL_RenderSetClipRect(renderer_, &clip_);
}

void Renderer::DrawTextInput(const TextInput& input, const SDL_Rect& dst, const Overlay& overlay,
                             bool hasBackdrop, const Sprite* backdrop) {
    static const Sprite field{"input"}, locked{"inputLocked"};
    const bool usable = input.interactable();
    if (!hasBackdrop) DrawImage(usable ? &field : &locked, Color{}, dst, false);
    const bool editing = overlay.editing == &input;
    int px = std::max(1, Round(std::min(input.fontSize * layout_.scale, dst.h * 0.62f)));
    const int pad = std::max(2, dst.h / 4);
    SDL_Rect inner{dst.x + pad, dst.y, std::max(0, dst.w - 2 * pad), dst.h};
    SDL_Rect innerClip;
    if (!SDL_IntersectRect(&inner, &clip_, &innerClip)) innerClip = SDL_Rect{0, 0, 0, 0};
    const bool empty = input.text().empty();
    const std::string& shown = empty ? input.hint : input.text();
    // A long name shrinks to fit the field down to a floor, and scrolls beyond it.
    const int room = std::max(1, inner.w - 4);
    if (!shown.empty()) {
        const int full = text_.Width(shown, px, false);
        if (full > room) {
            const int floorPx = std::max(1, Round(px * kShrinkFloor));
            int fitPx = std::max(floorPx, px * room / full);
            while (fitPx > floorPx && text_.Width(shown, fitPx, false) > room) --fitPx;
            px = fitPx;
        }
    }
    int textW = 0, caretX = 0, scroll = 0;
    if (!shown.empty() && innerClip.w > 0) {
        SDL_RenderSetClipRect(renderer_, &innerClip);
        const Color ink = empty ? kHintColor : usable ? kTextColor : kLockedTextColor;
        if (const TextCache::Text* t = text_.Line(shown, px, false, ink); t && t->texture) {
            textW = empty ? 0 : t->w;
            // The caret sits after the text before it; at the end, the whole text's width.
            const std::size_t at = std::min(overlay.caret, input.text().size());
            caretX = !editing || empty || at >= input.text().size()
                         ? textW
                         : text_.Width(input.text().substr(0, at), px, false);
            // A long text scrolls left so the caret stays in view.
            scroll = std::max(0, caretX + 4 - inner.w);
            int x = inner.x - scroll;
            SDL_Rect r{x, dst.y + (dst.h - t->h) / 2, t->w, t->h};
            SDL_SetTextureAlphaMod(t->texture, 255);
            SDL_RenderCopy(renderer_, t->texture, nullptr, &r);
        }
        SDL_RenderSetClipRect(renderer_, &clip_);
    }
    if (editing) {
        // Drawn after the cached layer, so a blink does not redraw the tree.
        const int lineH = text_.LineHeight(px, false);
        const int x = inner.x + std::min(caretX - scroll, inner.w - 4);
        caret_ = SDL_Rect{x + 1, dst.y + (dst.h - lineH) / 2, std::max(2, px / 14), lineH};
        DrawFocusRing(dst, hasBackdrop ? (backdrop ? backdrop->name : std::string())
                           : usable    ? field.name
                                       : locked.name);
    }
}

void Renderer::DrawSlider(const Slider& slider, const SDL_Rect& dst) {
    if (SDL_Texture* track = SpriteTexture("_sliderTrack", dst.w, dst.h))
        SDL_RenderCopy(renderer_, track, nullptr, &dst);
    const float v = std::clamp(slider.value(), 0.0f, 1.0f);
    if (v <= 0) return;
    // The fill is the full bar's shape cut at the value, so its end stays rounded at 100%.
    SDL_Rect clip{dst.x, dst.y, std::max(dst.h, Round(dst.w * v)), dst.h};
    SDL_Rect both;
    if (!SDL_IntersectRect(&clip, &clip_, &both)) return;
    SDL_RenderSetClipRect(renderer_, &both);
    if (SDL_Texture* fill = SpriteTexture("_sliderFill", dst.w, dst.h))
        SDL_RenderCopy(renderer_, fill, nullptr, &dst);
    SDL_RenderSetClipRect(renderer_, &clip_);
}

int Renderer::RingThickness() const {
    // Wide enough that its dark core stays a whole pixel or more at the smallest window.
    return std::max(4, Round(9 * layout_.scale));
}

void Renderer::DrawFocusRing(const SDL_Rect& dst, const std::string& shape) {
    const int t = RingThickness();
    SpriteKey key{"_ring:" + shape + ":" + std::to_string(t), dst.w, dst.h};
    SDL_Texture* ring = nullptr;
    if (SpriteCache::Entry* kept = sprites_.Find(key)) {
        ring = kept->texture;
    } else if (cairo_surface_t* s =
                   art::RenderFocusRing(dst.w, dst.h, art::SpriteOutline(shape), t, t)) {
        ring = sprites_.Upload(s, key);
    }
    if (!ring) return;
    SDL_Rect r{dst.x - t, dst.y - t, dst.w + 2 * t, dst.h + 2 * t};
    SDL_RenderCopy(renderer_, ring, nullptr, &r);
}

}  // namespace vx::sdl
