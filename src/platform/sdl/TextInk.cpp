// How a Label's text is fitted in its box, and the ink it is drawn in: its own colour, or a light
// or dark one when that would barely show on what lies under it (read from small drawings of the
// sprites there).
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

namespace {
bool Inside(const Rect& in, const Rect& out) {
    return in.x >= out.x - 1 && in.y >= out.y - 1 && in.x + in.w <= out.x + out.w + 1 &&
           in.y + in.h <= out.y + out.h + 1;
}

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

int Renderer::OwnFitPx(const Label& label) {
    const SDL_Rect dst = layout_.ToPixels(label.rect);
    const int px = std::max(1, Round(label.fontSize * layout_.scale));
    return text_.Fit(label.text(), px, label.bold, dst.w, dst.h).px;
}

const FittedText& Renderer::FitLabel(const Label& label) {
    const SDL_Rect dst = layout_.ToPixels(label.rect);
    const int ownPx = std::max(1, Round(label.fontSize * layout_.scale));
    int px = ownPx;
    // A row of captions reads as one at one size: the size its tightest member fits.
    if (label.sizeGroup)
        for (const Label* other : *label.sizeGroup)
            if (other != &label && !other->text().empty()) px = std::min(px, OwnFitPx(*other));
    return text_.Fit(label.text(), px, label.bold, dst.w, dst.h, ownPx);
}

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

void Renderer::NoteBackdrop(const Scene& scene) {
    const Sprite* backdrop = Backdrop(scene);
    theme_ = backdrop ? backdrop->theme : std::string();
    if (const std::string name = backdrop ? backdrop->name : std::string(); name != backdropName_) {
        backdropName_ = name;
        const Rect all{0, 0, kCanvasW, kCanvasH};
        const Shade s = name.empty() ? Shade{} : ShadeUnder(name, Color{}, all, all);
        darkBackdrop_ = s.a > 0.5 && Luminance(s.r, s.g, s.b) < 0.2;
    }
}

}  // namespace vx::sdl
