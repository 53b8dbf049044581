// The canvas fitted to the output, and the mapping between canvas units and output pixels.
#include "platform/sdl/Layout.h"

#include <algorithm>
#include <cmath>

namespace vx::sdl {

namespace {
int Round(float v) {
    return static_cast<int>(std::lround(v));
}
}  // namespace

Layout Layout::Fit(int outW, int outH) {
    Layout l;
    l.outW = outW;
    l.outH = outH;
    l.scale = std::max(0.01f, std::min(outW / kCanvasW, outH / kCanvasH));
    l.offsetX = (outW - kCanvasW * l.scale) / 2;
    l.offsetY = (outH - kCanvasH * l.scale) / 2;
    return l;
}

SDL_Rect Layout::ToPixels(const Rect& r) const {
    // Edges are rounded, not sizes, so neighbouring elements meet without gaps.
    int x0 = Round(offsetX + r.x * scale), y0 = Round(offsetY + r.y * scale);
    int x1 = Round(offsetX + (r.x + r.w) * scale), y1 = Round(offsetY + (r.y + r.h) * scale);
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

void Layout::ToCanvas(float px, float py, float& cx, float& cy) const {
    cx = (px - offsetX) / scale;
    cy = (py - offsetY) / scale;
}

bool CoversCanvas(const Rect& r) {
    return r.x <= 0 && r.y <= 0 && r.x + r.w >= kCanvasW && r.y + r.h >= kCanvasH;
}

bool IsDimLayer(const Element& e) {
    if (e.kind() != ElementKind::Panel) return false;
    const auto& p = static_cast<const Panel&>(e);
    return !p.image.sprite && p.image.color.a > 0 && CoversCanvas(e.rect);
}

}  // namespace vx::sdl
