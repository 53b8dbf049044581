// Text for the window: DejaVu Sans found through fontconfig, drawn with SDL2_ttf into textures
// that are kept per (text, pixel size, weight, colour, wrap width, alignment).
//
// Supports: UTF-8 text, "\n" line breaks and wrapping at a width, left/center/right alignment
// of wrapped lines, regular and bold. Limits: one family (DejaVu Sans); the colour's alpha is
// applied when drawing (SDL_SetTextureAlphaMod), not baked in. Depends on: SDL2, SDL2_ttf,
// fontconfig; no game code.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>

#include "platform/elements.h"

namespace vx::sdl {

// The font is missing; the message is one line naming the package to install.
class FontError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The file of DejaVu Sans (bold or not) as fontconfig finds it; throws FontError when the
// family it matched is another one (FcFontMatch always answers something).
std::string FindDejaVuSans(bool bold);

class TextCache {
  public:
    // Finds the fonts; throws FontError. TTF_Init must have run.
    explicit TextCache(SDL_Renderer* renderer);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    struct Text {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t lastUsed = 0;
    };
    // The rendered text; null for empty text. `wrapWidth` 0 breaks only at "\n".
    const Text* Get(const std::string& text, int px, bool bold, Color color, int wrapWidth,
                    TextAlign align);
    // Width in pixels of one line of text.
    int Width(const std::string& text, int px, bool bold);
    // Height in pixels of one line.
    int LineHeight(int px, bool bold);
    // Drops the texts not used during the last few hundred frames; call once a frame.
    void EndFrame();
    // Drops everything (the renderer's size changed and no old size comes back soon).
    void Clear();
    std::size_t size() const { return texts_.size(); }

  private:
    TTF_Font* Font(int px, bool bold);

    SDL_Renderer* renderer_;
    std::string regularPath_, boldPath_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    using Key = std::tuple<std::string, int, bool, std::uint32_t, int, int>;
    std::map<Key, Text> texts_;
    std::uint64_t frame_ = 0;
};

}  // namespace vx::sdl
