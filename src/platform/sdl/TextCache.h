// Text for the window: DejaVu Sans (Debian's file, else found through fontconfig), laid out to fit
// a box and drawn with SDL2_ttf into textures kept per (line, pixel size, weight, colour).
//
// Supports: UTF-8 text, "\n" line breaks, fitting a box at draw time with the real font (the
// largest size up to the asked one at which the text's own lines fit; below a floor of that size,
// wrapping between words; a word wider than the box even at the floor, such as a long name,
// broken between characters there; smaller still only when even that does not fit the box's
// height), regular and bold.
// Layout is linear in the text's length: every word is measured once per size tried (a binary
// search over sizes) and every laid-out line once; layouts are cached.
// Limits: one family (DejaVu Sans); the colour's alpha is applied when drawing
// (SDL_SetTextureAlphaMod), not baked in. Depends on: SDL2, SDL2_ttf, fontconfig; no game code.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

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

// Below this share of its asked size a text wraps between words rather than shrinking further,
// and a word with no room even then is broken between characters.
inline constexpr float kShrinkFloor = 0.7f;

// A text laid out in a box: the size it is drawn at and its lines with their widths.
struct FittedText {
    int px = 0;
    int lineHeight = 0;
    std::vector<std::string> lines;
    std::vector<int> widths;
    int width = 0, height = 0;  // the block of lines
};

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
    // One rendered line (a "\n" in it is not a break); null for empty text.
    const Text* Line(const std::string& text, int px, bool bold, Color color);
    // `text` laid out at up to `maxPx` inside a boxW x boxH pixel box (see the file's opening).
    // `floorOfPx`, when larger than `maxPx`, is the size the floor is a share of: a text held
    // below its own size by others sharing one keeps its own floor, so it breaks as they do.
    const FittedText& Fit(const std::string& text, int maxPx, bool bold, int boxW, int boxH,
                          int floorOfPx = 0);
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
    // The weight's face set to `px`; valid until the next call.
    TTF_Font* Font(int px, bool bold);
    // Lays `text` out at `px`; false when it does not fit (boxW x boxH), with `wrap` allowing
    // breaks between words and `breakWords` breaks anywhere.
    bool LayOut(const std::string& text, int px, bool bold, int boxW, int boxH, bool wrap,
                bool breakWords, FittedText& out);

    SDL_Renderer* renderer_;
    std::string regularPath_, boldPath_;
    struct Face {
        TTF_Font* font = nullptr;
        int px = 0;
    };
    Face regular_, bold_;
    using Key = std::tuple<std::string, int, bool, std::uint32_t>;
    std::map<Key, Text> texts_;
    struct Fitted {
        FittedText text;
        std::uint64_t lastUsed = 0;
    };
    using FitKey = std::tuple<std::string, int, bool, int, int, int>;
    std::map<FitKey, Fitted> fits_;
    std::uint64_t frame_ = 0;
};

}  // namespace vx::sdl
