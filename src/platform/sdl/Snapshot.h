// What the picture of each element depends on, taken at one moment: its draw key (revision,
// whether it shows, its rect in pixels, a Button's look). Two snapshots diffed give what a frame
// must do: against the picture the output holds, the areas to draw again (damage); against the
// last frame's, the starts of animations (a dim layer shown, a mark placed; see Animations).
//
// Depends on: SDL2's rects, the layout, the platform layer's elements and scene.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/elements.h"
#include "platform/sdl/Layout.h"

namespace vx {
class Scene;
}

namespace vx::sdl {

struct DrawKey {
    std::uint64_t revision = 0;
    bool visible = false;
    SDL_Rect rect{0, 0, 0, 0};
    // A Button's look: its sprite, its colour and whether it shows greyed (a board's mark never
    // does), so a cell that only stops taking taps is not drawn again.
    bool button = false;
    const Sprite* sprite = nullptr;
    Color color;
    bool greyed = false;
    bool SameLook(const DrawKey& o) const {
        return button == o.button && sprite == o.sprite && color == o.color && greyed == o.greyed;
    }
};

// Every element's key, in the scene's drawing order, and what the input adds to the picture.
struct Snapshot {
    std::uint64_t scene = 0, changes = 0;
    Layout layout;
    std::vector<DrawKey> keys;
    const Element *pressed = nullptr, *editing = nullptr, *focus = nullptr, *lastMark = nullptr;
    std::size_t caret = 0;
    // Of this scene as it stands (no element changed since, the same layout).
    bool Current(const Scene& scene, const Layout& layout) const;
};

Snapshot TakeSnapshot(const Scene& scene, const Layout& layout);

// The output areas where the picture of `now` differs from that of `drawn` (the same scene at
// the same layout): each changed element's old and new place, grown by `ringGrow` for the focus
// ring, or the whole output for a change over the whole canvas at `canvas`; close areas joined.
std::vector<SDL_Rect> Damage(const Scene& scene, const Snapshot& drawn, const Snapshot& now,
                             const SDL_Rect& canvas, int ringGrow);

// Areas to draw again, those close together joined into one.
std::vector<SDL_Rect> MergeAreas(std::vector<SDL_Rect> areas);
// Adds each of `more` to `areas` unless one of them holds it already.
void AddAreas(std::vector<SDL_Rect>& areas, const std::vector<SDL_Rect>& more);

}  // namespace vx::sdl
