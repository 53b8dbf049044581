// The winning line over a board: where it runs (a run of one mark as long as the board's winning
// length), where in the drawing order it goes, and its drawing, grown from end to end in a few
// stages while it comes in.
//
// Depends on: SDL2, cairo (the stroke of art/SpriteArt.h), the sprite cache; no game code.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <string>

#include "platform/elements.h"
#include "platform/sdl/Layout.h"
#include "platform/sdl/SpriteCache.h"

namespace vx {
class Scene;
}

namespace vx::sdl {

struct WinLine {
    int cells = 0, side = 0, first = 0, last = 0;
    bool cross = false;
    Rect from, to;             // the first and last cells
    std::size_t lastCell = 0;  // the board's last cell in drawing order
};

// The visible board's line, the longest if there are several; no cells when there is none.
WinLine FindWinLine(const Scene& scene);
// What tells one line from another: the board, its end cells and the side that won.
std::string LineKey(const WinLine& line);
// Where in the drawing order the line goes: after the dim layer of the popup that follows the
// board, so it stays in view around the popup; without one, after the board's last cell.
std::size_t LineAfter(const Scene& scene, const WinLine& line);

class WinLinePainter {
  public:
    WinLinePainter(SDL_Renderer* renderer, SpriteCache& sprites)
        : renderer_(renderer), sprites_(sprites) {}
    ~WinLinePainter() { Release(); }
    WinLinePainter(const WinLinePainter&) = delete;
    WinLinePainter& operator=(const WinLinePainter&) = delete;

    // Draws the line `grown` of the way (0..1, eased) at the layout.
    void Draw(const WinLine& line, const Layout& layout, double grown);
    // Lets the picture of a growing line go (it serves only while the line grows).
    void Release();
    bool holdsGrowing() const { return growing_.texture != nullptr; }

  private:
    struct Stroke;
    void DrawGrowing(const WinLine& line, const Stroke& s);
    void DrawWhole(const WinLine& line, const Stroke& s);

    static constexpr int kStages = 12;
    SDL_Renderer* renderer_;
    SpriteCache& sprites_;
    // The winning line while it grows: a picture of its whole box, drawn up to `stage`.
    struct GrowingLine {
        std::string key;  // the line and its box
        SDL_Texture* texture = nullptr;
        int stage = 0;
    };
    GrowingLine growing_;
};

}  // namespace vx::sdl
