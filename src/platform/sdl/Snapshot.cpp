// Taking snapshots of the scene's draw keys, and the damage between two of them.
#include "platform/sdl/Snapshot.h"

#include <algorithm>
#include <utility>

#include "platform/scene.h"

namespace vx::sdl {

namespace {
DrawKey KeyOf(const Element& e, const Layout& layout) {
    DrawKey k;
    k.revision = e.revision();
    k.visible = e.visible();
    k.rect = layout.ToPixels(e.rect);
    if (e.kind() == ElementKind::Button) {
        const auto& b = static_cast<const Button&>(e);
        k.button = true;
        k.sprite = b.sprite();
        k.color = b.color();
        k.greyed = !b.interactable() && !(k.sprite && k.sprite->mark);
    }
    return k;
}

std::size_t IndexOf(const Scene& scene, const Element* e) {
    const auto& elements = scene.elements();
    return static_cast<std::size_t>(std::find(elements.begin(), elements.end(), e) -
                                    elements.begin());
}
}  // namespace

bool Snapshot::Current(const Scene& s, const Layout& l) const {
    return scene == s.serial() && changes == Element::changes() && layout == l &&
           keys.size() == s.elements().size();
}

Snapshot TakeSnapshot(const Scene& scene, const Layout& layout) {
    Snapshot s;
    s.scene = scene.serial();
    s.changes = Element::changes();
    s.layout = layout;
    s.keys.reserve(scene.elements().size());
    for (const Element* e : scene.elements()) s.keys.push_back(KeyOf(*e, layout));
    return s;
}

std::vector<SDL_Rect> Damage(const Scene& scene, const Snapshot& drawn, const Snapshot& now,
                             const SDL_Rect& canvas, int ringGrow) {
    std::vector<SDL_Rect> areas;
    // The focus ring reaches a little outside its element.
    auto add = [&](SDL_Rect r, bool ring) {
        if (ring)
            r = SDL_Rect{r.x - ringGrow, r.y - ringGrow, r.w + 2 * ringGrow, r.h + 2 * ringGrow};
        if (r.w > 0 && r.h > 0) areas.push_back(r);
    };
    const auto& elements = scene.elements();
    const bool known = drawn.scene == now.scene && drawn.keys.size() == now.keys.size();
    for (std::size_t i = 0; i < now.keys.size(); ++i) {
        const DrawKey& k = now.keys[i];
        if (!known) {
            add(k.rect, true);
            continue;
        }
        const DrawKey& d = drawn.keys[i];
        if (d.visible == k.visible && SDL_RectEquals(&d.rect, &k.rect) &&
            (d.revision == k.revision || (d.button && d.SameLook(k))))
            continue;
        // A change over the whole canvas reaches the bars beside it (background, dim layer).
        if (SDL_RectEquals(&k.rect, &canvas) && (d.visible || k.visible))
            return {SDL_Rect{0, 0, now.layout.outW, now.layout.outH}};
        // A moved element leaves its old place as well as taking the new one.
        if (d.visible) add(d.rect, true);
        if (k.visible) add(k.rect, true);
        // A Label's text sets the size its whole row of captions is drawn at.
        if (elements[i]->kind() == ElementKind::Label)
            if (const auto& group = static_cast<const Label*>(elements[i])->sizeGroup)
                for (const Label* other : *group)
                    if (other != elements[i] && other->visible())
                        add(now.layout.ToPixels(other->rect), false);
    }
    // A side's name is drawn by its badge's strength.
    for (const TurnPart& t : scene.turnParts()) {
        const std::size_t at = IndexOf(scene, t.badge);
        if (known && at < drawn.keys.size() && drawn.keys[at].revision != now.keys[at].revision)
            add(now.layout.ToPixels(t.label->rect), false);
    }
    for (auto [before, after] : {std::pair{drawn.pressed, now.pressed},
                                 {drawn.editing, now.editing},
                                 {drawn.focus, now.focus},
                                 {drawn.lastMark, now.lastMark}}) {
        if (before == after) continue;
        for (const Element* e : {before, after})
            if (e && known && IndexOf(scene, e) < elements.size())
                add(now.layout.ToPixels(e->rect), true);
    }
    // The caret moved within the field: its text may scroll with it.
    if (now.editing && now.editing == drawn.editing && now.caret != drawn.caret)
        add(now.layout.ToPixels(now.editing->rect), true);
    return MergeAreas(std::move(areas));
}

std::vector<SDL_Rect> MergeAreas(std::vector<SDL_Rect> areas) {
    // Each pass over an area walks the whole tree, so areas that lie close (the cells of a
    // board, all enabled again) become one around them, while far ones (a cell and a name at
    // the top) stay apart: two areas merge when their box costs little more than they do.
    auto size = [](const SDL_Rect& r) { return double(r.w) * r.h; };
    for (bool merged = true; merged && areas.size() > 1;) {
        merged = false;
        for (std::size_t i = 0; i < areas.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < areas.size() && !merged; ++j) {
                SDL_Rect box;
                SDL_UnionRect(&areas[i], &areas[j], &box);
                if (size(box) <= 1.1 * (size(areas[i]) + size(areas[j])) + 32 * 32) {
                    areas[i] = box;
                    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
            }
    }
    if (areas.size() <= 6) return areas;
    SDL_Rect box = areas.front();
    for (const SDL_Rect& r : areas) SDL_UnionRect(&box, &r, &box);
    return {box};
}

void AddAreas(std::vector<SDL_Rect>& areas, const std::vector<SDL_Rect>& more) {
    // A mark popping in redraws the same cell as the frame before.
    for (const SDL_Rect& r : more) {
        const bool held = std::any_of(areas.begin(), areas.end(), [&](const SDL_Rect& a) {
            return r.x >= a.x && r.y >= a.y && r.x + r.w <= a.x + a.w && r.y + r.h <= a.y + a.h;
        });
        if (!held) areas.push_back(r);
    }
}

}  // namespace vx::sdl
