// Starting, timing and ending the renderer's animations.
#include "platform/sdl/Animations.h"

#include <algorithm>
#include <iterator>

#include "platform/scene.h"
#include "platform/sdl/Layout.h"
#include "platform/sdl/WinLine.h"

namespace vx::sdl {

namespace {
// Fast at first, slowing into its end: halfway through (t = 0.5) it already gives 0.875. Callers
// keep t within 0..1.
double EaseOutCubic(double t) {
    const double u = 1 - t;
    return 1 - u * u * u;
}

bool IsMark(const Sprite* s) {
    return s && s->mark != 0;
}

// Returns a reference, so a null sprite needs a string that outlives the call. Null and an empty
// name therefore compare as equal.
const std::string& NameOf(const Sprite* s) {
    static const std::string none;
    return s ? s->name : none;
}
}  // namespace

void Animations::Track(const Scene& scene, const Snapshot& keys, double now) {
    const bool fresh = trackedScene_ != scene.serial();
    // Nothing in the tree changed since the last look: nothing new can have started.
    if (fresh || trackedChanges_ != Element::changes()) {
        trackedChanges_ = Element::changes();
        TrackChanges(scene, keys, now, fresh);
    }
    // Finished animations are forgotten.
    for (auto it = popups_.begin(); it != popups_.end();)
        it = now - it->second >= kPopupSeconds ? popups_.erase(it) : std::next(it);
    for (auto it = popIns_.begin(); it != popIns_.end();)
        it = now - it->second.start >= kPopInSeconds ? popIns_.erase(it) : std::next(it);
}

void Animations::TrackChanges(const Scene& scene, const Snapshot& keys, double now, bool fresh) {
    // The maps are keyed by element pointers, so nothing of the previous scene may stay in them
    // once another scene is tracked.
    if (fresh) {
        seen_ = Snapshot{};
        popups_.clear();
        popIns_.clear();
        lastMark_ = nullptr;
        lineStart_ = -1;
        lineKey_.clear();
        trackedScene_ = scene.serial();
    }
    const auto& elements = scene.elements();
    // Snapshots are compared index by index, which only makes sense for the same scene with as
    // many keys. On a fresh scene nothing is compared, so what is already visible appears without
    // animation.
    const bool seen = !fresh && seen_.scene == keys.scene && seen_.keys.size() == keys.keys.size();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const Element* e = elements[i];
        const DrawKey& k = keys.keys[i];
        if (seen) {
            const DrawKey& before = seen_.keys[i];
            if (IsDimLayer(*e) && k.visible && !before.visible) popups_[e] = now;
            // Sprites are compared by name, so a different Sprite object with the same name starts
            // nothing. The old name is kept because it is drawn beneath the growing mark.
            if (k.visible && NameOf(k.sprite) != NameOf(before.sprite) && IsMark(k.sprite)) {
                popIns_[e] = PopIn{now, NameOf(before.sprite)};
                if (scene.CellOf(e).grid) lastMark_ = e;
            }
        }
        // A board cleared of it, or out of view: no mark is the last one.
        if (e == lastMark_ && (!k.visible || !IsMark(k.sprite))) lastMark_ = nullptr;
        if (!k.visible) popups_.erase(e);
    }
    seen_ = keys;
    // A popup that opens now takes the eye: marks under it show at once.
    for (const auto& [layer, start] : popups_)
        if (start == now) popIns_.clear();
    const std::string key = LineKey(FindWinLine(scene));
    // The line restarts only when its key changes. One already there when the scene is first seen
    // gets -1, which reads as fully grown.
    if (key != lineKey_) {
        lineKey_ = key;
        lineStart_ = key.empty() || fresh ? -1 : now;
    }
}

// Leaves seen_ and lineKey_ alone, so the next Track does not start the same changes again. The
// last mark keeps its outline.
void Animations::EndAll() {
    popups_.clear();
    popIns_.clear();
    lineStart_ = -1;
}

// A layer without an entry is at rest. Halfway, 0.125 s into the 0.25, the result is 0.875.
double Animations::PopupProgress(const Element* layer, double now) const {
    auto it = popups_.find(layer);
    if (it == popups_.end()) return 1.0;
    const double t = (now - it->second) / kPopupSeconds;
    return t >= 1 ? 1.0 : EaseOutCubic(std::max(0.0, t));
}

bool Animations::PopupSettling(double now) const {
    for (const auto& [layer, start] : popups_)
        if (now - start < kPopupSeconds && layer->visible()) return true;
    return false;
}

bool Animations::Settling(double now) const {
    if (PopupSettling(now)) return true;
    for (const auto& [cell, p] : popIns_)
        if (now - p.start < kPopInSeconds) return true;
    return LineGrowing(now);
}

// `end` is an index into `elements` and must not exceed its size; a popup at or after it does not
// count.
bool Animations::PopupComingInBefore(const std::vector<Element*>& elements, std::size_t end,
                                     double now) const {
    const auto last = elements.begin() + static_cast<std::ptrdiff_t>(end);
    for (const auto& [layer, start] : popups_)
        if (now - start < kPopupSeconds && layer->visible() &&
            std::find(elements.begin(), last, layer) != last)
            return true;
    return false;
}

// The pointer leads into popIns_, so it must not be kept past the next Track or EndAll.
const Animations::PopIn* Animations::PopInOf(const Element* cell, double now) const {
    auto it = popIns_.find(cell);
    return it != popIns_.end() && now - it->second.start < kPopInSeconds ? &it->second : nullptr;
}

std::vector<const Element*> Animations::Popping(double now) const {
    std::vector<const Element*> cells;
    for (const auto& [cell, p] : popIns_)
        if (now - p.start < kPopInSeconds) cells.push_back(cell);
    return cells;
}

// A negative start means no line is growing, so a start at clock 0 still counts.
bool Animations::LineGrowing(double now) const {
    return lineStart_ >= 0 && now - lineStart_ < kLineSeconds;
}

double Animations::LineGrowth(double now) const {
    const double grow =
        lineStart_ < 0 ? 1.0 : std::clamp((now - lineStart_) / kLineSeconds, 0.0, 1.0);
    return EaseOutCubic(grow);
}

}  // namespace vx::sdl
