// The tap's target: the element tree searched from the front.
#include "platform/hit_test.h"

#include "platform/elements.h"
#include "platform/scene.h"

namespace vx {

namespace {
bool Contains(const Rect& r, float x, float y) {
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}
}  // namespace

Element* HitTest(const Scene& scene, float cx, float cy) {
    const auto& order = scene.elements();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Element* e = *it;
        if (!Contains(e->rect, cx, cy) || !e->visible()) continue;
        if (e->kind() == ElementKind::Button || e->kind() == ElementKind::TextInput) return e;
        // A popup's card or dim layer in front swallows the tap, as on a phone.
        if (e->kind() == ElementKind::Panel) {
            const auto* p = static_cast<const Panel*>(e);
            if (p->image.color.a > 0) return nullptr;
        }
    }
    return nullptr;
}

bool ReachableAtCentre(const Scene& scene, const Element& element) {
    const Rect& r = element.rect;
    return HitTest(scene, r.x + r.w / 2, r.y + r.h / 2) == &element;
}

}  // namespace vx
