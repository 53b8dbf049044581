// Where the 1080x1920 canvas sits in an output of any size: fitted with its aspect kept
// (letterboxed), canvas rects to output pixels for drawing and output points back to the canvas
// for taps. Shared by the renderer and the input. Depends on: SDL2's rect, the platform layer's
// elements.
#pragma once

#include <SDL.h>

#include "platform/elements.h"

namespace vx::sdl {

inline constexpr float kCanvasW = 1080, kCanvasH = 1920;

// Where the canvas sits in the output, in output pixels.
struct Layout {
    int outW = 0, outH = 0;
    float scale = 1, offsetX = 0, offsetY = 0;
    static Layout Fit(int outW, int outH);
    SDL_Rect ToPixels(const Rect& r) const;
    // The canvas point under an output pixel.
    void ToCanvas(float px, float py, float& cx, float& cy) const;
    bool operator==(const Layout&) const = default;
};

// The rect covers the whole canvas (a screen's background, a popup's dim layer).
bool CoversCanvas(const Rect& r);
// A popup's dim layer: a Panel without a sprite, in a colour that shows, over the canvas.
bool IsDimLayer(const Element& e);

}  // namespace vx::sdl
