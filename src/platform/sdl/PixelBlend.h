// Blending 32-bit pixels by hand where SDL's software renderer would be slow, with the same
// arithmetic as its own blits, so a picture drawn either way is the same to the pixel.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vx::sdl {

// cairo's premultiplied ARGB32 pixels as the straight alpha SDL's plain blending wants (`src`
// may be `dst`); true when all of them are opaque.
bool StraightAlpha(const std::uint32_t* src, std::uint32_t* dst, int n);

// A colour of alpha `a` blended over 32-bit pixels, channel by channel, as SDL's software
// renderer fills a rectangle: dst = src * (255 - a) / 255 + `tint`, where `tint` holds each
// channel of the colour times a / 255 (both divisions rounding down). `src` may be `dst`.
void Darken(const std::uint32_t* src, std::uint32_t* dst, std::size_t n, std::uint32_t a,
            std::uint32_t tint);

// Straight-alpha ARGB pixels made ready to blend as SDL blends a texture with a colour and an
// alpha modulation (`r`, `g`, `b`, `a`): each channel times its modulation / 255, the alpha
// times `a` / 255, then the colour times that alpha / 255, every division rounding down. `src`
// may be `dst`.
void Modulate(const std::uint32_t* src, std::uint32_t* dst, std::size_t n, std::uint8_t r,
              std::uint8_t g, std::uint8_t b, std::uint8_t a);

// Pixels from Modulate() blended over XRGB pixels as SDL's software renderer blends such a
// texture, its colour or alpha modulated, into an RGB888 surface: dst = src + (255 - src alpha)
// * dst / 255, the top byte 0. (Unmodulated, SDL takes another blit that rounds otherwise.)
void BlendOver(const std::uint32_t* src, std::uint32_t* dst, std::size_t n);

}  // namespace vx::sdl
