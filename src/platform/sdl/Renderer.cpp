// Drawing the element tree with SDL textures made by cairo (sprites) and SDL2_ttf (text).
#include "platform/sdl/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "art/SpriteArt.h"
#include "platform/scene.h"
#include "platform/sdl/PixelBlend.h"

namespace vx::sdl {

namespace {
const SDL_Color kLetterbox{18, 20, 26, 255};
const SDL_Color kCanvasBase{236, 240, 246, 255};
// Texts in fields stand out from the field by 4.5:1 at least, the hint included.
const Color kHintColor{104, 110, 122, 255};
const Color kTextColor{45, 52, 64, 255};
const Color kLockedTextColor{84, 92, 106, 255};

bool Inside(const Rect& in, const Rect& out) {
    return in.x >= out.x - 1 && in.y >= out.y - 1 && in.x + in.w <= out.x + out.w + 1 &&
           in.y + in.h <= out.y + out.h + 1;
}

int Round(float v) {
    return static_cast<int>(std::lround(v));
}

// Overshoots a little and settles: a mark that lands.
double EaseOutBack(double t) {
    const double c = 1.7, u = t - 1;
    return 1 + (c + 1) * u * u * u + c * u * u;
}

bool IsMark(const Sprite* s) {
    return s && s->mark != 0;
}

// The logo moves when its own element or a containing one carries an enabled animation.
bool LogoAnimated(const Scene& scene, const Element* e) {
    for (; e; e = e->parent()) {
        if (const LogoAnimation* a = scene.AnimationOf(e); a && a->enabled) return true;
    }
    return false;
}

const Sprite* ImageSprite(const Element& e, Color& color) {
    switch (e.kind()) {
        case ElementKind::Panel: {
            const auto& p = static_cast<const Panel&>(e);
            color = p.image.color;
            return p.image.sprite;
        }
        case ElementKind::Picture: {
            const auto& p = static_cast<const Picture&>(e);
            color = p.color();
            return p.sprite();
        }
        default:
            return nullptr;
    }
}
}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, TextCache& text)
    : renderer_(renderer), text_(text), sprites_(renderer), line_(renderer, sprites_) {
    UpdateLayout();
}

Renderer::~Renderer() {
    if (layer_) SDL_DestroyTexture(layer_);
    if (under_) SDL_DestroyTexture(under_);
    if (underDim_) SDL_DestroyTexture(underDim_);
    for (auto& [key, s] : shadeArt_)
        if (s) cairo_surface_destroy(s);
}

void Renderer::ClearCaches() {
    line_.Release();
    sprites_.Clear();
    text_.Clear();
    layerKey_ = LayerKey{};
    directValid_ = false;
}

void Renderer::SetDirect(bool direct) {
    direct_ = direct;
    directValid_ = false;
    layerKey_ = LayerKey{};
    if (direct_ && layer_) {
        SDL_DestroyTexture(layer_);
        layer_ = nullptr;
        layerW_ = layerH_ = 0;
    }
}

void Renderer::SetTopInset(int pixels) {
    if (pixels == topInset_) return;
    topInset_ = pixels;
    // The canvas moves as a whole and uncovers letterbox: the next frame redraws everything.
    layerKey_ = LayerKey{};
}

bool Renderer::UpdateLayout() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const int inset = std::clamp(topInset_, 0, std::max(0, h - 1));
    Layout l = Layout::Fit(w, h - inset);
    l.outH = h;
    l.offsetY += inset;
    if (l == layout_) return false;
    layout_ = l;
    sprites_.SetOutputSize(l.outW, l.outH);
    canvas_ = layout_.ToPixels(Rect{0, 0, kCanvasW, kCanvasH});
    return true;
}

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

int Renderer::OwnFitPx(const Label& label) {
    const SDL_Rect dst = layout_.ToPixels(label.rect);
    const int px = std::max(1, Round(label.fontSize * layout_.scale));
    return text_.Fit(label.text(), px, label.bold, dst.w, dst.h).px;
}

const FittedText& Renderer::FitLabel(const Label& label) {
    const SDL_Rect dst = layout_.ToPixels(label.rect);
    int px = std::max(1, Round(label.fontSize * layout_.scale));
    // A row of captions reads as one at one size: the size its tightest member fits.
    if (label.sizeGroup)
        for (const Label* other : *label.sizeGroup)
            if (other != &label && !other->text().empty()) px = std::min(px, OwnFitPx(*other));
    return text_.Fit(label.text(), px, label.bold, dst.w, dst.h);
}

namespace {
// Relative luminance of an sRGB colour, channels in 0..1.
double Luminance(double r, double g, double b) {
    auto lin = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}
double Contrast(double l1, double l2) {
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}
const Color kLightInk{242, 244, 250, 255};
// Below this contrast a text is hard to read (the common rule for body text); the field hints
// (grey on white) stay above it.
constexpr double kMinContrast = 4.5;
// Sprites are read at this share of their canvas size: enough for a mean colour.
constexpr float kShadeScale = 1.0f / 8;
}  // namespace

Renderer::Shade Renderer::ShadeUnder(const std::string& name, Color tint, const Rect& rect,
                                     const Rect& part) {
    const int w = std::max(1, Round(rect.w * kShadeScale)),
              h = std::max(1, Round(rect.h * kShadeScale));
    const std::string key = name + ":" + std::to_string(w) + "x" + std::to_string(h);
    auto it = shadeArt_.find(key);
    if (it == shadeArt_.end()) it = shadeArt_.emplace(key, art::RenderSprite(name, w, h)).first;
    Shade shade;
    cairo_surface_t* s = it->second;
    if (!s) return shade;
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const float fx = w / std::max(1.0f, rect.w), fy = h / std::max(1.0f, rect.h);
    const int x0 = std::clamp(static_cast<int>(std::floor((part.x - rect.x) * fx)), 0, w - 1),
              y0 = std::clamp(static_cast<int>(std::floor((part.y - rect.y) * fy)), 0, h - 1);
    const int x1 = std::clamp(static_cast<int>(std::ceil((part.x + part.w - rect.x) * fx)), x0 + 1,
                              w),
              y1 = std::clamp(static_cast<int>(std::ceil((part.y + part.h - rect.y) * fy)), y0 + 1,
                              h);
    double n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Premultiplied ARGB32 in native order.
            std::uint32_t px;
            std::memcpy(&px, data + y * stride + x * 4, 4);
            shade.a += ((px >> 24) & 0xff) / 255.0;
            shade.r += ((px >> 16) & 0xff) / 255.0;
            shade.g += ((px >> 8) & 0xff) / 255.0;
            shade.b += (px & 0xff) / 255.0;
            ++n;
        }
    if (n == 0) return shade;
    shade.a /= n;
    const double k = shade.a > 0 ? 1 / (n * shade.a) : 0;
    shade.r = std::min(1.0, shade.r * k * tint.r / 255.0);
    shade.g = std::min(1.0, shade.g * k * tint.g / 255.0);
    shade.b = std::min(1.0, shade.b * k * tint.b / 255.0);
    shade.a *= tint.a / 255.0;
    return shade;
}

Color Renderer::InkFor(const Scene& scene, const Label& label) {
    // What lies under a Label changes only with the tree, so frames in motion ask once.
    if (inksChanges_ != Element::changes() || inksScene_ != scene.serial()) {
        inks_.clear();
        inksChanges_ = Element::changes();
        inksScene_ = scene.serial();
    }
    if (auto it = inks_.find(&label); it != inks_.end()) return it->second;
    return inks_[&label] = FindInk(scene, label);
}

Color Renderer::FindInk(const Scene& scene, const Label& label) {
    // What lies under the Label's box: the images drawn before it that cover it, from the
    // frontmost down, until they cover it fully; the canvas's base colour below them all.
    const auto& elements = scene.elements();
    auto at = std::find(elements.begin(), elements.end(), &label);
    double r = kCanvasBase.r / 255.0, g = kCanvasBase.g / 255.0, b = kCanvasBase.b / 255.0;
    std::vector<Shade> layers;
    double left = 1;  // how much of the box still shows what lies further down
    for (auto it = at; it != elements.begin() && left > 0.05;) {
        const Element* e = *--it;
        if (!e->visible() || !Inside(label.rect, e->rect)) continue;
        Color tint;
        const Sprite* s = nullptr;
        if (e->kind() == ElementKind::Button) {
            s = static_cast<const Button*>(e)->sprite();
            tint = static_cast<const Button*>(e)->color();
        } else {
            s = ImageSprite(*e, tint);
        }
        if (!s || tint.a == 0) continue;
        const Shade sh = ShadeUnder(Themed(s)->name, tint, e->rect, label.rect);
        if (sh.a <= 0) continue;
        layers.push_back(sh);
        left *= 1 - sh.a;
    }
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        r = r * (1 - it->a) + it->r * it->a;
        g = g * (1 - it->a) + it->g * it->a;
        b = b * (1 - it->a) + it->b * it->a;
    }
    const double under = Luminance(r, g, b);
    const Color own = label.color;
    auto contrast = [&](Color c) {
        return Contrast(under, Luminance(c.r / 255.0, c.g / 255.0, c.b / 255.0));
    };
    if (contrast(own) >= kMinContrast) return own;
    Color light = kLightInk, dark = kTextColor;
    light.a = dark.a = own.a;
    return contrast(light) >= contrast(dark) ? light : dark;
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

bool Renderer::Animating(const Scene& scene) {
    for (const Element* e : scene.elements()) {
        Color c;
        const Sprite* s = ImageSprite(*e, c);
        if (s && scene.Pulses(e) && e->visible() && LogoAnimated(scene, e)) return true;
    }
    return false;
}

void Renderer::Draw(const Scene& scene, const Overlay& overlay) {
    const Sprite* backdrop = Backdrop(scene);
    theme_ = backdrop ? backdrop->theme : std::string();
    if (const std::string name = backdrop ? backdrop->name : std::string(); name != backdropName_) {
        backdropName_ = name;
        const Rect all{0, 0, kCanvasW, kCanvasH};
        const Shade s = name.empty() ? Shade{} : ShadeUnder(name, Color{}, all, all);
        darkBackdrop_ = s.a > 0.5 && Luminance(s.r, s.g, s.b) < 0.2;
    }
    // The pictures of what lies under a popup serve only while the popup comes in.
    // (Drawing direct, the frame at rest after the coming in still shows from them.)
    if ((under_ || !underPixels_.empty()) && !PopupSettling(overlay.seconds) &&
        !(direct_ && animatedBefore_)) {
        for (SDL_Texture* t : {under_, underDim_})
            if (t) SDL_DestroyTexture(t);
        under_ = underDim_ = nullptr;
        std::vector<std::uint32_t>().swap(underPixels_);
        underW_ = underH_ = 0;
        underLayer_ = nullptr;
    }
    // The picture of a growing line serves only while it grows.
    if (line_.holdsGrowing() && !animations_.LineGrowing(overlay.seconds)) line_.Release();
    if (direct_) {
        DrawDirect(scene, overlay);
        EndFrame();
        return;
    }
    changed_.assign(1, SDL_Rect{0, 0, layout_.outW, layout_.outH});
    // A still tree is kept in a layer; later frames (a caret blink) copy it, and a change
    // redraws only the parts of the layer under the elements that changed. An animated logo
    // sits between other elements, so those frames draw everything.
    const SDL_Rect whole{0, 0, layout_.outW, layout_.outH};
    const LayerKey key{Element::changes(), scene.serial(), overlay.pressed, overlay.editing,
                       overlay.focus,      layout_.outW,   layout_.outH,    overlay.caret};
    Observe(scene, overlay);
    if (overlay.atRest) {
        animations_.EndAll();
    }
    // Marks popping in, when nothing else moves, are drawn into the layer in their cells only
    // (and where they reached the frame before), so such a frame costs little more than the
    // copy. Anything else in motion sits between other elements: those frames draw everything.
    const bool animated = Animating(scene) || Settling(overlay.seconds);
    const std::vector<SDL_Rect> popping =
        animated ? PopInAreas(scene, overlay.seconds) : std::vector<SDL_Rect>{};
    const bool useLayer = !animated || !popping.empty();
    if (useLayer &&
        (!layer_ || !(key == layerKey_) || !popping.empty() || !poppedBefore_.empty())) {
        bool full = false;
        if (!layer_ || layerW_ != layout_.outW || layerH_ != layout_.outH) {
            if (layer_) SDL_DestroyTexture(layer_);
            // The window's own format makes showing the layer a plain copy.
            SDL_Window* w = SDL_RenderGetWindow(renderer_);
            Uint32 format = w ? SDL_GetWindowPixelFormat(w) : Uint32{SDL_PIXELFORMAT_UNKNOWN};
            if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_INDEXED(format))
                format = SDL_PIXELFORMAT_ARGB8888;
            layer_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, layout_.outW,
                                       layout_.outH);
            layerW_ = layout_.outW;
            layerH_ = layout_.outH;
            full = true;
        }
        full = full || layerKey_.scene != key.scene || layerKey_.w != key.w || layerKey_.h != key.h;
        const std::vector<SDL_Rect> dirty = AreasToDraw(scene, key, full, popping);
        if (layer_ && SDL_SetRenderTarget(renderer_, layer_) == 0) {
            const bool treeChanged = full || !(key == layerKey_);
            caret_ = full ? SDL_Rect{0, 0, 0, 0} : layerCaret_;
            for (const SDL_Rect& area : dirty) DrawTree(scene, overlay, area);
            SDL_SetRenderTarget(renderer_, nullptr);
            layerKey_ = key;
            layerCaret_ = caret_;
            if (treeChanged) held_ = now_;
        } else {
            layerKey_ = LayerKey{};
        }
    }
    poppedBefore_ = useLayer ? popping : std::vector<SDL_Rect>{};
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (useLayer && layer_ && key == layerKey_) {
        SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, layer_, nullptr, nullptr);
        caret_ = layerCaret_;
    } else {
        caret_ = SDL_Rect{0, 0, 0, 0};
        if (!DrawUnderPopup(scene, overlay, key)) DrawTree(scene, overlay, whole);
        layerKey_ = LayerKey{};
    }
    if (overlay.editing && overlay.caretOn && caret_.w > 0) DrawCaret();
    EndFrame();
}

void Renderer::DrawCaret() {
    SDL_RenderSetClipRect(renderer_, &canvas_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 47, 128, 237, 255);
    SDL_RenderFillRect(renderer_, &caret_);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void Renderer::DrawDirect(const Scene& scene, const Overlay& overlay) {
    const SDL_Rect whole{0, 0, layout_.outW, layout_.outH};
    const LayerKey key{Element::changes(), scene.serial(), overlay.pressed, overlay.editing,
                       overlay.focus,      layout_.outW,   layout_.outH,    overlay.caret};
    Observe(scene, overlay);
    // The animated logo, a popup coming in and the growing line sit between other elements,
    // so their frames draw everything, and so does the frame after the last of them: they
    // reached past their rects. Marks popping in alone redraw only their cells, and where they
    // reached in the frame before.
    const bool animated = Animating(scene) || Settling(overlay.seconds);
    const std::vector<SDL_Rect> popping =
        animated ? PopInAreas(scene, overlay.seconds) : std::vector<SDL_Rect>{};
    const bool wholeMoves = animated && popping.empty();
    const bool full = !directValid_ || wholeMoves || animatedBefore_ ||
                      layerKey_.scene != key.scene || layerKey_.w != key.w || layerKey_.h != key.h;
    const bool animatedBefore = animatedBefore_ && directValid_;
    animatedBefore_ = wholeMoves;
    changed_ = AreasToDraw(scene, key, full, popping);
    poppedBefore_ = popping;
    const bool treeChanged = full || !(key == layerKey_);
    caret_ = full ? SDL_Rect{0, 0, 0, 0} : layerCaret_;
    // The frame at rest after a popup came in: its kept picture of what lies under it, darkened
    // all the way, is what a whole redraw gives.
    const bool restAfterPopup = full && animatedBefore && !underPixels_.empty() && underLayer_ &&
                                underLayer_->visible() && layerKey_.scene == key.scene &&
                                layerKey_.w == key.w && layerKey_.h == key.h;
    if (wholeMoves || restAfterPopup) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        if (!DrawUnderPopup(scene, overlay, key)) DrawTree(scene, overlay, whole);
    } else {
        for (const SDL_Rect& area : changed_) DrawTree(scene, overlay, area);
    }
    layerKey_ = key;
    layerCaret_ = caret_;
    if (treeChanged) held_ = now_;
    directValid_ = true;
    // The caret is painted over the tree: where it was must be drawn again once it blinks off
    // or moves, and where it is now must be shown.
    const bool show = overlay.editing && overlay.caretOn && caret_.w > 0;
    const SDL_Rect now = show ? caret_ : SDL_Rect{0, 0, 0, 0};
    const bool moved = !SDL_RectEquals(&shownCaret_, &now);
    if (shownCaret_.w > 0 && moved) {
        const SDL_Rect old = shownCaret_;
        DrawTree(scene, overlay, old);
        changed_.push_back(old);
    }
    if (show) {
        caret_ = now;
        DrawCaret();
        if (moved || !changed_.empty()) changed_.push_back(now);
    }
    shownCaret_ = now;
    std::vector<SDL_Rect> shown;
    for (const SDL_Rect& r : changed_) {
        SDL_Rect in;
        if (SDL_IntersectRect(&r, &whole, &in)) shown.push_back(in);
    }
    changed_.swap(shown);
}

void Renderer::Observe(const Scene& scene, const Overlay& overlay) {
    if (!now_.Current(scene, layout_)) now_ = TakeSnapshot(scene, layout_);
    animations_.Track(scene, now_, overlay.seconds);
    now_.pressed = overlay.pressed;
    now_.editing = overlay.editing;
    now_.focus = overlay.focus;
    now_.caret = overlay.caret;
    now_.lastMark = animations_.lastMark();
}

std::vector<SDL_Rect> Renderer::AreasToDraw(const Scene& scene, const LayerKey& key, bool full,
                                            const std::vector<SDL_Rect>& popping) const {
    if (full) return {SDL_Rect{0, 0, layout_.outW, layout_.outH}};
    std::vector<SDL_Rect> areas;
    if (!(key == layerKey_)) areas = Damage(scene, held_, now_, canvas_, RingThickness() + 1);
    AddAreas(areas, popping);
    AddAreas(areas, poppedBefore_);
    return areas;
}

std::vector<SDL_Rect> Renderer::PopInAreas(const Scene& scene, double now) const {
    std::vector<SDL_Rect> areas;
    if (Animating(scene) || PopupSettling(now) || animations_.LineGrowing(now)) return areas;
    for (const Element* cell : animations_.Popping(now)) {
        if (!cell->visible()) continue;
        SDL_Rect r = layout_.ToPixels(cell->rect);
        // A mark grows to at most 1.045 times its cell (EaseOutBack peaks near 1.1).
        const int gx = r.w / 40 + 2, gy = r.h / 40 + 2;
        areas.push_back(SDL_Rect{r.x - gx, r.y - gy, r.w + 2 * gx, r.h + 2 * gy});
    }
    return areas;
}

bool Renderer::DrawUnderPopup(const Scene& scene, const Overlay& overlay, const LayerKey& key) {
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

bool Renderer::DimUnderDirect(const Scene& scene, const Overlay& overlay, const LayerKey& key,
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

bool Renderer::TurnActive(const TurnPart& t) {
    return t.badge->visible() && t.badge->color().a == 255;
}

std::vector<const Element*> Renderer::HiddenFrames(const Scene& scene) {
    // The two boards' winner frames lie on one spot: the empty one must not veil the winner's
    // mark, whichever of the two is listed later.
    std::vector<const Element*> frames, marks;
    for (const Element* e : scene.elements()) {
        if (e->kind() != ElementKind::Picture || !e->visible()) continue;
        const Sprite* s = static_cast<const Picture*>(e)->sprite();
        if (!s) continue;
        if (s->frame == Sprite::Frame::Empty)
            frames.push_back(e);
        else if (s->frame == Sprite::Frame::Filled)
            marks.push_back(e);
    }
    std::vector<const Element*> hidden;
    for (const Element* f : frames)
        for (const Element* m : marks)
            if (f->rect.x == m->rect.x && f->rect.y == m->rect.y && f->rect.w == m->rect.w &&
                f->rect.h == m->rect.h)
                hidden.push_back(f);
    return hidden;
}

bool Renderer::Contains(const Element* ancestor, const Element* e) {
    for (const Element* p = e->parent(); p; p = p->parent())
        if (p == ancestor) return true;
    return false;
}

bool Renderer::MovesUnder(const Scene& scene, std::size_t at, double now) const {
    if (animations_.PopupComingInBefore(scene.elements(), at, now)) return true;
    if (!animations_.Popping(now).empty()) return true;
    if (!animations_.LineGrowing(now)) return false;
    const WinLine line = FindWinLine(scene);
    return line.cells > 0 && LineAfter(scene, line) < at;
}

void Renderer::DrawComingIn(const std::vector<const Element*>& inside, double p,
                            const std::function<void(const Element*)>& drawOne) {
    // The popup rises into place as its dim layer darkens. It moves at its own size, so every
    // picture of it is the one already kept: a frame costs what drawing the popup costs.
    const Layout saved = layout_;
    layout_.offsetY += static_cast<float>((1 - p) * Animations::kPopupRise * layout_.scale);
    for (const Element* e : inside) drawOne(e);
    layout_ = saved;
}

const Sprite* Renderer::Backdrop(const Scene& scene) {
    const auto& elements = scene.elements();
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        const Element* e = *it;
        if (!e->visible() || e->rect.x > 0 || e->rect.y > 0 || e->rect.x + e->rect.w < kCanvasW ||
            e->rect.y + e->rect.h < kCanvasH)
            continue;
        Color color;
        const Sprite* s = ImageSprite(*e, color);
        if (s && color.a == 255 && art::IsKnownSprite(s->name)) return s;
    }
    return nullptr;
}

std::vector<Renderer::TextInputPart> Renderer::FieldParts(const Scene& scene) {
    std::vector<TextInputPart> parts;
    for (const FieldPart& p : scene.fieldParts()) {
        if (!p.field->visible() || !p.part->visible()) continue;
        parts.push_back({p.field, p.part, p.backdrop, !p.backdrop, p.locked});
    }
    return parts;
}

void Renderer::DrawTree(const Scene& scene, const Overlay& overlay, const SDL_Rect& area) {
    // Everything is drawn clipped to `area`: a whole frame, or the part of the layer that
    // changed.
    SDL_RenderSetClipRect(renderer_, &area);
    area_ = area;
    // Drawing on from a popup over a picture of what lies under it: no background of its own.
    const bool over = drawFrom_ > 0;
    // Only the part inside the window shows: where the canvas fills the window there are no
    // bars, and no picture of the background carried into them is made.
    const SDL_Rect window{0, 0, layout_.outW, layout_.outH};
    SDL_Rect shown, inCanvas;
    if (!SDL_IntersectRect(&area, &window, &shown)) shown = area;
    if (!over &&
        (!SDL_IntersectRect(&shown, &canvas_, &inCanvas) || !SDL_RectEquals(&inCanvas, &shown))) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, kLetterbox.r, kLetterbox.g, kLetterbox.b, 255);
        SDL_RenderFillRect(renderer_, &area);
        // The bars beside or above the canvas continue the screen's own background, so the
        // theme's colours reach the window's edges.
        if (const Sprite* bg = Backdrop(scene)) {
            // The background is drawn for the canvas and carried on into the bars, so the two
            // meet without a seam.
            const SpriteKey key{"_around:" + bg->name + ":" + std::to_string(canvas_.x) + ":" +
                                    std::to_string(canvas_.y) + ":" + std::to_string(canvas_.w) +
                                    "x" + std::to_string(canvas_.h),
                                layout_.outW, layout_.outH};
            SDL_Texture* t = nullptr;
            if (SpriteCache::Entry* kept = sprites_.Find(key)) {
                t = kept->texture;
            } else {
                sprites_.Trim(2 * static_cast<std::size_t>(layout_.outW) * layout_.outH * 4);
                if (cairo_surface_t* art =
                        art::RenderSpriteAround(bg->name, canvas_.w, canvas_.h, layout_.outW,
                                                layout_.outH, canvas_.x, canvas_.y))
                    t = sprites_.Upload(art, key);
            }
            if (t) {
                SDL_SetTextureColorMod(t, 255, 255, 255);
                SDL_SetTextureAlphaMod(t, 255);
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
                SDL_RenderCopy(renderer_, t, nullptr, nullptr);
            }
        }
    }
    if (!SDL_IntersectRect(&area, &canvas_, &clip_)) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_RenderSetClipRect(renderer_, &clip_);
    // Whatever lies under the last opaque image that covers the whole area cannot be seen:
    // drawing starts there (the board screen's background hides the menu's, say).
    const auto& elements = scene.elements();
    std::size_t first = elements.size();
    for (std::size_t i = elements.size(); i-- > 0 && first == elements.size();) {
        const Element* e = elements[i];
        if (!e->visible() || (e->kind() != ElementKind::Panel && e->kind() != ElementKind::Picture))
            continue;
        Color color;
        const Sprite* s = ImageSprite(*e, color);
        if (!s || color.a != 255 || scene.Pulses(e)) continue;
        const SDL_Rect dst = layout_.ToPixels(e->rect);
        if (dst.x <= clip_.x && dst.y <= clip_.y && dst.x + dst.w >= clip_.x + clip_.w &&
            dst.y + dst.h >= clip_.y + clip_.h && sprites_.IsOpaque(s->name, dst.w, dst.h))
            first = i;
    }
    if (over) {
        first = drawFrom_;
    } else if (first == elements.size()) {
        first = 0;
        SDL_SetRenderDrawColor(renderer_, kCanvasBase.r, kCanvasBase.g, kCanvasBase.b, 255);
        SDL_RenderFillRect(renderer_, &clip_);
    }

    const Element* ring = nullptr;
    // A field's look belongs to its TextInput: the field picture behind it (greyed while it
    // cannot be edited), the hint Label inside it (shown only while it is empty) and the
    // warning outline over it (shown only while it is empty).
    const std::vector<TextInputPart> parts = FieldParts(scene);
    auto partOf = [&](const Element* e) -> const TextInputPart* {
        for (const TextInputPart& p : parts)
            if (p.part == e) return &p;
        return nullptr;
    };
    const std::vector<const Element*> hidden = HiddenFrames(scene);
    const double now = overlay.seconds;
    auto drawOne = [&](const Element* e) {
        // Elements outside the area are still walked: SDL clips their copies for next to
        // nothing.
        const SDL_Rect dst = layout_.ToPixels(e->rect);
        const TextInputPart* part = partOf(e);
        if (part && part->onlyWhileEmpty && !part->input->text().empty()) return;
        if (!scene.ConditionHolds(e)) return;
        switch (e->kind()) {
            case ElementKind::Panel:
            case ElementKind::Picture: {
                Color color;
                const Sprite* s = ImageSprite(*e, color);
                // A field's picture shows whether the field can be edited.
                if (part && part->backdrop && s && part->locked && !part->input->interactable())
                    s = part->locked;
                const TurnPart* turn = nullptr;
                for (const TurnPart& t : scene.turnParts())
                    if (t.badge == e) turn = &t;
                if (turn && TurnActive(*turn)) {
                    const Sprite active{"_turnBadge" + std::to_string(turn->mark)};
                    DrawImage(&active, Color{}, dst, false);
                } else if (s && scene.Pulses(e) && LogoAnimated(scene, e)) {
                    DrawLogo(s, color, dst, overlay.seconds);
                } else if (!s && e->kind() == ElementKind::Panel) {
                    // A popup's dim layer comes in with its popup.
                    const double p = animations_.PopupProgress(e, now);
                    color.a = static_cast<std::uint8_t>(color.a * p);
                    DrawFill(color, dst);
                } else {
                    DrawImage(s, color, dst, false);
                }
                break;
            }
            case ElementKind::Button: {
                const auto& b = static_cast<const Button&>(*e);
                Color color = b.color();
                if (overlay.pressed == e && b.interactable()) {
                    // Held down: a shade darker, the feedback a phone button gives.
                    color = Color{static_cast<std::uint8_t>(color.r * 0.85),
                                  static_cast<std::uint8_t>(color.g * 0.85),
                                  static_cast<std::uint8_t>(color.b * 0.85), color.a};
                }
                if (const Animations::PopIn* pop = animations_.PopInOf(e, now)) {
                    // A new mark grows out of the cell it lands on.
                    const Sprite before{pop->from};
                    DrawImage(&before, color, dst, false);
                    const double q =
                        std::clamp((now - pop->start) / Animations::kPopInSeconds, 0.0, 1.0);
                    const double k = 0.55 + 0.45 * EaseOutBack(q);
                    const int w = Round(static_cast<float>(dst.w * k)),
                              h = Round(static_cast<float>(dst.h * k));
                    DrawImage(b.sprite(), color,
                              SDL_Rect{dst.x + (dst.w - w) / 2, dst.y + (dst.h - h) / 2, w, h},
                              false, dst.w, dst.h);
                } else {
                    DrawImage(b.sprite(), color, dst, !b.interactable());
                    // The mark placed last is outlined once it has landed (the frames of its
                    // coming in stay as cheap as before).
                    if (e == animations_.lastMark() && IsMark(b.sprite())) {
                        const Sprite outline{"_lastMark" + std::to_string(b.sprite()->mark)};
                        DrawImage(&outline, Color{}, dst, false);
                    }
                }
                if (overlay.focus == e) ring = e;
                break;
            }
            case ElementKind::Label: {
                const auto& label = static_cast<const Label&>(*e);
                const TurnPart* turn = nullptr;
                for (const TurnPart& t : scene.turnParts())
                    if (t.label == e && TurnActive(t)) turn = &t;
                if (turn && !label.text().empty()) {
                    // The name of the side to move, white on a plate in its colour.
                    // The plate hugs the name, with room at its rounded ends.
                    const Sprite plate{"_turnPlate" + std::to_string(turn->mark)};
                    int textW = 0;
                    for (const std::string& l : FitLabel(label).lines)
                        textW = std::max(textW, text_.Width(l, FitLabel(label).px, label.bold));
                    const int w = std::min(dst.w, textW + dst.h);
                    const int x = label.align == TextAlign::Left    ? dst.x
                                  : label.align == TextAlign::Right ? dst.x + dst.w - w
                                                                    : dst.x + (dst.w - w) / 2;
                    DrawImage(&plate, Color{}, SDL_Rect{x, dst.y, w, dst.h}, false);
                    DrawLabel(label, dst, Color{255, 255, 255, label.color.a});
                } else {
                    DrawLabel(label, dst, InkFor(scene, label));
                }
                break;
            }
            case ElementKind::TextInput: {
                const Sprite* backdrop = nullptr;
                bool covered = false;
                for (const TextInputPart& p : parts) {
                    if (p.input != e || !p.backdrop) continue;
                    covered = true;
                    Color c;
                    backdrop = ImageSprite(*p.part, c);
                    break;
                }
                DrawTextInput(static_cast<const TextInput&>(*e), dst, overlay, covered, backdrop);
                break;
            }
            case ElementKind::Slider:
                DrawSlider(static_cast<const Slider&>(*e), dst);
                break;
        }
    };
    // The winning line goes over the dim layer of the popup that follows the board, under its
    // card, so it stays in view around the popup; without a popup, over the board.
    const WinLine line = FindWinLine(scene);
    const std::size_t lineAfter = LineAfter(scene, line);
    std::vector<bool> done(elements.size(), false);
    const std::size_t end = std::min(elements.size(), drawTo_);
    for (std::size_t i = first; i < end; ++i) {
        const Element* e = elements[i];
        if (done[i] || !e->visible() || std::find(hidden.begin(), hidden.end(), e) != hidden.end())
            continue;
        // The dim layer a picture under the popup already shows.
        if (!(over && i == drawFrom_)) drawOne(e);
        if (i == lineAfter) line_.Draw(line, layout_, animations_.LineGrowth(now));
        // A popup coming in: its contents are drawn moved on their way in.
        const double p = IsDimLayer(*e) ? animations_.PopupProgress(e, now) : 1.0;
        if (p >= 1.0) continue;
        std::vector<const Element*> inside;
        for (std::size_t j = i + 1; j < elements.size(); ++j) {
            const Element* c = elements[j];
            if (!c->visible() || !Contains(e, c)) continue;
            done[j] = true;
            if (std::find(hidden.begin(), hidden.end(), c) == hidden.end()) inside.push_back(c);
        }
        if (!inside.empty()) DrawComingIn(inside, p, drawOne);
    }
    // The ring goes over the Button's own labels, unless a popup covers its Button.
    if (ring) {
        auto at = std::find(elements.begin(), elements.end(), ring);
        if (std::any_of(at, elements.end(),
                        [](const Element* e) { return e->visible() && IsDimLayer(*e); }))
            ring = nullptr;
    }
    if (ring) {
        const Sprite* face = static_cast<const Button*>(ring)->sprite();
        DrawFocusRing(layout_.ToPixels(ring->rect), face ? face->name : std::string());
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

std::vector<Renderer::SpriteUse> Renderer::SpriteUses(const Scene& scene) {
    std::vector<SpriteUse> uses;
    auto add = [&](const Sprite* s, const Rect& r) {
        if (!s || s->name.empty() || r.w <= 0 || r.h <= 0) return;
        const bool whole = r.x <= 0 && r.y <= 0 && r.x + r.w >= kCanvasW && r.y + r.h >= kCanvasH;
        uses.push_back(SpriteUse{s->name, r, whole});
    };
    for (const Element* e : scene.elements()) {
        Color color;
        if (e->kind() == ElementKind::Panel || e->kind() == ElementKind::Picture)
            add(ImageSprite(*e, color), e->rect);
        else if (e->kind() == ElementKind::Button)
            add(static_cast<const Button*>(e)->sprite(), e->rect);
    }
    for (const FieldPart& part : scene.fieldParts())
        if (part.backdrop && part.part) add(part.locked, part.part->rect);
    for (const Grid* grid : scene.grids())
        for (const Sprite* s : scene.sprites())
            if (s->mark && !grid->cells.empty()) add(s, grid->cells.front()->rect);
    return uses;
}

bool Renderer::PrepareSprite(const SpriteUse& use) {
    UpdateLayout();
    const SDL_Rect dst = layout_.ToPixels(use.rect);
    if (dst.w <= 0 || dst.h <= 0) return false;
    bool drew = false;
    if (!sprites_.Has(SpriteKey{use.name, dst.w, dst.h})) {
        SpriteTexture(use.name, dst.w, dst.h);
        drew = true;
    }
    // A background over the whole canvas, with bars beside it: its picture carried into them,
    // under the name the drawing keeps it by.
    const SDL_Rect window{0, 0, layout_.outW, layout_.outH};
    if (use.fillsCanvas && !SDL_RectEquals(&canvas_, &window)) {
        const SpriteKey key{"_around:" + use.name + ":" + std::to_string(canvas_.x) + ":" +
                                std::to_string(canvas_.y) + ":" + std::to_string(canvas_.w) + "x" +
                                std::to_string(canvas_.h),
                            layout_.outW, layout_.outH};
        if (!sprites_.Has(key)) {
            sprites_.Trim(2 * static_cast<std::size_t>(layout_.outW) * layout_.outH * 4);
            if (cairo_surface_t* art =
                    art::RenderSpriteAround(use.name, canvas_.w, canvas_.h, layout_.outW,
                                            layout_.outH, canvas_.x, canvas_.y))
                sprites_.Upload(art, key);
            drew = true;
        }
    }
    return drew;
}

void Renderer::EndFrame() {
    sprites_.EndFrame();
    text_.EndFrame();
}

bool Renderer::WritePng(const std::string& path, std::string& error) {
    const int w = layout_.outW, h = layout_.outH;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        error = "No memory for the screenshot.";
        return false;
    }
    cairo_surface_flush(surface);
    // cairo's RGB24 is a 32-bit word per pixel with the top byte unused: SDL's ARGB8888.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888,
                             cairo_image_surface_get_data(surface),
                             cairo_image_surface_get_stride(surface)) != 0) {
        error = std::string("The window's pixels could not be read: ") + SDL_GetError();
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_surface_mark_dirty(surface);
    cairo_status_t st = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (st != CAIRO_STATUS_SUCCESS) {
        error = "The screenshot could not be written to " + path + ": " +
                cairo_status_to_string(st) + ".";
        return false;
    }
    return true;
}

}  // namespace vx::sdl
