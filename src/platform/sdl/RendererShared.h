// What the renderer's files share: small helpers on sprites and elements, and its colours.
#pragma once

#include <SDL.h>

#include <cmath>

#include "platform/elements.h"
#include "platform/scene.h"

namespace vx::sdl::shared {

inline const SDL_Color kLetterbox{18, 20, 26, 255};
inline const SDL_Color kCanvasBase{236, 240, 246, 255};
// Texts in fields stand out from the field by 4.5:1 at least, the hint included.
inline const Color kHintColor{104, 110, 122, 255};
inline const Color kTextColor{45, 52, 64, 255};
inline const Color kLockedTextColor{84, 92, 106, 255};

inline int Round(float v) {
    return static_cast<int>(std::lround(v));
}

inline bool IsMark(const Sprite* s) {
    return s && s->mark != 0;
}

// The logo moves when its own element or a containing one carries an enabled animation.
inline bool LogoAnimated(const Scene& scene, const Element* e) {
    for (; e; e = e->parent()) {
        if (const LogoAnimation* a = scene.AnimationOf(e); a && a->enabled) return true;
    }
    return false;
}

// A Panel's or a Picture's sprite and colour; null for other kinds.
inline const Sprite* ImageSprite(const Element& e, Color& color) {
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

}  // namespace vx::sdl::shared
