// The reader's view of a scene, read off the element tree with the taps' own hit test.
#include "platform/access_tree.h"

#include <set>

#include "platform/hit_test.h"
#include "platform/scene.h"

namespace vx {

namespace {

// Flattens a scene into the list a screen reader works from, in the order of scene.elements().
// BuildAccessTree walks that order once, drops what is invisible, covered or out of reach of a
// tap, and fills one AccessItem for each control or text that remains. Buttons and fields are
// tested with ReachableAtCentre, Labels and Sliders with Covered. Items keep raw pointers into the
// scene, so they are valid only while those elements live.
bool Inside(const Rect& r, float x, float y) {
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

bool IsAncestor(const Element* ancestor, const Element* e) {
    for (const Element* p = e->parent(); p; p = p->parent())
        if (p == ancestor) return true;
    return false;
}

const Button* CaptionedButton(const Element& e) {
    for (const Element* p = e.parent(); p; p = p->parent())
        if (p->kind() == ElementKind::Button) return static_cast<const Button*>(p);
    return nullptr;
}

// The walk goes on to the root, so with popups nested in one another the outermost wins. The
// element itself is not considered.
const Panel* PopupOf(const Element& e) {
    const Panel* popup = nullptr;
    for (const Element* p = e.parent(); p; p = p->parent())
        if (IsPopup(*p)) popup = static_cast<const Panel*>(p);
    return popup;
}

// A Panel drawn in front of the element (later in the description, not holding it) covers its
// centre with a fill or a picture: a tap there would stop on that Panel, and the eye sees it
// covered or dimmed.
bool Covered(const Scene& scene, const Element& e, std::size_t at) {
    const float cx = e.rect.x + e.rect.w / 2, cy = e.rect.y + e.rect.h / 2;
    const auto& order = scene.elements();
    // Visits the elements after this one, frontmost first: with five elements and at = 2 it looks
    // at 4, then 3, and stops.
    for (std::size_t i = order.size(); i-- > at + 1;) {
        const Element* front = order[i];
        if (front->kind() != ElementKind::Panel || !Inside(front->rect, cx, cy)) continue;
        if (static_cast<const Panel*>(front)->image.color.a == 0 || !front->visible()) continue;
        if (!IsAncestor(front, &e)) return true;
    }
    return false;
}

// Collects depth first and joins texts with spaces, so Labels reading Play and again give Play
// again. Only the first sprite name found is kept, a hidden child is skipped with all it holds,
// and a nested Button is not entered.
void Caption(const Element& e, std::string& text, std::string& icon) {
    for (const Element* c : e.children()) {
        if (!c->shown()) continue;
        if (c->kind() == ElementKind::Label) {
            const std::string& t = static_cast<const Label*>(c)->text();
            if (t.empty()) continue;
            if (!text.empty()) text += ' ';
            text += t;
        } else if (c->kind() == ElementKind::Picture && icon.empty()) {
            if (const Sprite* s = static_cast<const Picture*>(c)->sprite()) icon = s->name;
        }
        if (c->kind() != ElementKind::Button) Caption(*c, text, icon);
    }
}

}  // namespace

bool IsPopup(const Element& e) {
    if (e.kind() != ElementKind::Panel) return false;
    const auto& p = static_cast<const Panel&>(e);
    // Both tests matter: a fill with alpha 0 dims nothing, and a Panel with a sprite is not
    // counted even when it is opaque.
    return !p.image.sprite && p.image.color.a > 0;
}

std::vector<AccessItem> BuildAccessTree(const Scene& scene) {
    // The field parts: a hint Label is the field's placeholder, not a text of its own; an
    // outline that shows only while the field is empty is its warning.
    std::set<const Element*> hints;
    const auto& parts = scene.fieldParts();
    for (const FieldPart& part : parts)
        if (!part.backdrop && part.part->kind() == ElementKind::Label) hints.insert(part.part);
    std::vector<AccessItem> items;
    const auto& order = scene.elements();
    for (std::size_t at = 0; at < order.size(); ++at) {
        const Element& e = *order[at];
        if (!e.visible()) continue;
        AccessItem item;
        item.element = &e;
        item.popup = PopupOf(e);
        // Inside this switch, continue drops the element from the list, while break goes on to
        // push_back.
        switch (e.kind()) {
            case ElementKind::Button: {
                const auto& b = static_cast<const Button&>(e);
                if (!ReachableAtCentre(scene, b)) continue;
                item.enabled = b.interactable();
                if (const Scene::Cell cell = scene.CellOf(&b); cell.grid) {
                    item.kind = AccessItem::Kind::Cell;
                    // The index counts from 0 along the rows: on a grid of size 5, index 13 gives
                    // row 13 / 5 + 1 = 3 and column 13 % 5 + 1 = 4.
                    item.row = cell.index / cell.grid->size + 1;
                    item.column = cell.index % cell.grid->size + 1;
                    item.mark = b.sprite() ? b.sprite()->mark : 0;
                } else {
                    item.kind = AccessItem::Kind::Button;
                    Caption(b, item.text, item.icon);
                    if (item.text.empty() && item.icon.empty() && b.sprite())
                        item.icon = b.sprite()->name;
                }
                break;
            }
            case ElementKind::TextInput: {
                const auto& f = static_cast<const TextInput&>(e);
                if (!ReachableAtCentre(scene, f)) continue;
                item.kind = AccessItem::Kind::Field;
                item.text = f.text();
                item.enabled = f.interactable();
                for (const FieldPart& part : parts) {
                    if (part.field != &f || part.backdrop) continue;
                    if (part.part->kind() == ElementKind::Label)
                        item.hint = static_cast<const Label*>(part.part)->text();
                    else if (part.part->visible() && f.text().empty())
                        item.warned = true;
                }
                // Siblings are read up to the field itself and each match replaces the last, so
                // the nearest Label before the field names it. Hints are excluded, or another
                // field's placeholder could be taken for the name.
                if (const Element* parent = f.parent()) {
                    for (const Element* c : parent->children()) {
                        if (c == &f) break;
                        if (c->kind() == ElementKind::Label && c->shown() && !hints.count(c) &&
                            !static_cast<const Label*>(c)->text().empty())
                            item.label = static_cast<const Label*>(c);
                    }
                }
                break;
            }
            case ElementKind::Label: {
                const auto& l = static_cast<const Label&>(e);
                if (l.text().empty() || CaptionedButton(l) || hints.count(&l)) continue;
                if (Covered(scene, l, at)) continue;
                item.kind = AccessItem::Kind::Text;
                item.text = l.text();
                break;
            }
            case ElementKind::Slider: {
                if (Covered(scene, e, at)) continue;
                item.kind = AccessItem::Kind::Progress;
                item.value = static_cast<const Slider&>(e).value();
                break;
            }
            // A Picture gets no item of its own; its sprite name reaches the reader only through
            // Caption, as a Button's icon.
            case ElementKind::Panel:
            case ElementKind::Picture:
                continue;
        }
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace vx
