// Pointer, keyboard and text events applied to the element tree.
#include "platform/sdl/Input.h"

#include <utf8.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/hit_test.h"
#include "platform/scene.h"

namespace vx::sdl {

namespace {
// A tap counts as the next tap of a double tap only when it comes down sooner than this after
// the previous one and this near it (canvas units): a second tap at a person's pace after a
// screen change (Back, then Back again) acts on the new screen.
constexpr Uint32 kDoubleTapMs = 250;
constexpr float kDoubleTapRadius = 64;

bool Usable(const Element* e) {
    if (!e || !e->visible()) return false;
    if (e->kind() == ElementKind::Button) return static_cast<const Button*>(e)->interactable();
    if (e->kind() == ElementKind::TextInput)
        return static_cast<const TextInput*>(e)->interactable();
    return false;
}

}  // namespace

std::string AppendLimited(const std::string& text, const std::string& add, std::size_t max) {
    // Typed text that is not valid UTF-8 is dropped whole: nothing half-formed reaches a name.
    if (!ValidUtf8(add)) return text;
    std::string out = text;
    std::size_t count = CodePoints(text);
    for (auto it = add.begin(); it != add.end() && count < max; ++count) {
        auto next = it;
        utf8::unchecked::next(next);
        out.append(it, next);
        it = next;
    }
    return out;
}

std::string DropLastCodePoint(const std::string& text) {
    if (text.empty()) return text;
    auto end = text.end();
    // A text that is not valid UTF-8 (an old stored name) loses its last byte.
    if (ValidUtf8(text))
        utf8::unchecked::prior(end);
    else
        --end;
    return std::string(text.begin(), end);
}

std::string FollowTyped(const std::string& held, const std::string& typed, std::size_t max) {
    // The shared start, by whole code points (a held text that is not valid UTF-8, an old stored
    // name, shares no more than its valid start).
    std::size_t same = 0;
    while (same < held.size() && same < typed.size()) {
        const auto c = static_cast<unsigned char>(held[same]);
        const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
        if (same + len > held.size() || held.compare(same, len, typed, same, len) != 0 ||
            !ValidUtf8(held.substr(same, len)))
            break;
        same += len;
    }
    return AppendLimited(held.substr(0, same), typed.substr(same), max);
}

// A text that is not valid UTF-8 (an old stored name) is stepped through byte by byte.
std::size_t PriorBoundary(const std::string& text, std::size_t at) {
    at = std::min(at, text.size());
    if (at == 0) return 0;
    --at;
    if (!ValidUtf8(text)) return at;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return at;
}

std::size_t NextBoundary(const std::string& text, std::size_t at) {
    if (at >= text.size()) return text.size();
    ++at;
    if (!ValidUtf8(text)) return at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    return at;
}

std::string InsertLimited(const std::string& text, std::size_t& at, const std::string& add,
                          std::size_t max) {
    at = std::min(at, text.size());
    if (!ValidUtf8(add)) return text;
    std::size_t count = CodePoints(text), end = 0;
    for (auto it = add.begin(); it != add.end() && count < max; ++count) {
        utf8::unchecked::next(it);
        end = static_cast<std::size_t>(it - add.begin());
    }
    std::string out = text;
    out.insert(at, add, 0, end);
    at += end;
    return out;
}

Element* Input::HitTest(const Scene& scene, float cx, float cy) {
    return vx::HitTest(scene, cx, cy);
}

void Input::Reset() {
    focus_ = nullptr;
    pressed_ = nullptr;
    fingerDown_ = false;
    gestureTarget_ = nullptr;
    fingerTapAt_.reset();
    mouseDownAt_.reset();
    popup_ = nullptr;
    keyboard_ = false;
    SetEditing(nullptr);
    ++revision_;
}

void Input::Validate() {
    // A board cell keeps the focus once taken, so the arrows go on across it.
    if (focus_ && !Usable(focus_) && !focusOnCell_) {
        focus_ = nullptr;
        ++revision_;
    }
    if (focus_ && !focus_->visible()) {
        focus_ = nullptr;
        ++revision_;
    }
    if (pressed_ && !Usable(pressed_)) {
        pressed_ = nullptr;
        ++revision_;
    }
    if (editing_ && !Usable(editing_)) SetEditing(nullptr);
}

void Input::FollowPopups(const Scene& scene) {
    const Element* top = nullptr;
    for (const Element* e : scene.elements())
        if (e->visible() && IsDimLayer(*e)) top = e;
    if (top == popup_) return;
    popup_ = top;
    if (!top) return;
    for (Element* e : scene.elements()) {
        if (e->kind() != ElementKind::Button || !Usable(e)) continue;
        const Element* p = e->parent();
        while (p && p != top) p = p->parent();
        if (!p) continue;
        focus_ = e;
        focusOnCell_ = false;
        SetEditing(nullptr);
        ++revision_;
        return;
    }
}

bool Input::TakeBackKey() {
    bool b = back_;
    back_ = false;
    return b;
}

std::size_t Input::caret() const {
    if (!editing_) return 0;
    const std::string& text = editing_->text();
    return text == caretText_ ? std::min(caret_, text.size()) : text.size();
}

void Input::PlaceCaret(std::size_t at) {
    if (!editing_) return;
    caretText_ = editing_->text();
    caret_ = std::min(at, caretText_.size());
    ++revision_;
}

void Input::SetEditing(TextInput* input) {
    if (input == editing_) return;
    editing_ = input;
    // A field taken for typing goes on at the end of its text.
    caretText_ = input ? input->text() : std::string();
    caret_ = caretText_.size();
    ++revision_;
    if (input)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void Input::Press(Button& b) {
    if (settling && settling()) return;
    if (tap)
        tap(b);
    else
        b.Click();
}

bool Input::PointerDown(Scene& scene, float cx, float cy, bool followOn) {
    Element* hit = HitTest(scene, cx, cy);
    if (keyboard_) ++revision_;
    keyboard_ = false;
    // The taps of a double tap all belong to what its first tap began on: the first may close a
    // popup, and the next must not reach what that popup covered (a cell under its button).
    if (!followOn)
        gestureTarget_ = hit;
    else if (hit != gestureTarget_)
        hit = nullptr;
    ++revision_;
    if (hit && hit->kind() == ElementKind::TextInput && Usable(hit)) {
        SetEditing(static_cast<TextInput*>(hit));
        focus_ = nullptr;
        return true;
    }
    SetEditing(nullptr);
    focus_ = nullptr;
    const bool waiting = settling && settling();
    pressed_ = !waiting && hit && hit->kind() == ElementKind::Button && Usable(hit)
                   ? static_cast<Button*>(hit)
                   : nullptr;
    return true;
}

bool Input::PointerUp(Scene& scene, float cx, float cy) {
    Button* held = pressed_;
    pressed_ = nullptr;
    ++revision_;
    // A tap counts only when it ends on the Button it began on, and that Button still takes it.
    if (held && HitTest(scene, cx, cy) == held && Usable(held)) Press(*held);
    return true;
}

bool Input::MoveFocus(Scene& scene, bool backwards) {
    // Buttons and fields in the order of the screen description, which lists a form's fields
    // before its switches and its start button.
    std::vector<Element*> stops;
    for (Element* e : scene.elements())
        if ((e->kind() == ElementKind::Button || e->kind() == ElementKind::TextInput) &&
            Usable(e) && ReachableAtCentre(scene, *e))  // what a popup covers is out of reach
            stops.push_back(e);
    if (stops.empty()) return false;
    const Element* current = editing_ ? editing_ : focus_;
    std::size_t at = stops.size();
    for (std::size_t i = 0; i < stops.size(); ++i)
        if (stops[i] == current) at = i;
    std::size_t next;
    if (at == stops.size()) {
        // From nowhere, a form starts at its first field.
        auto field = std::find_if(stops.begin(), stops.end(), [](const Element* e) {
            return e->kind() == ElementKind::TextInput;
        });
        next = backwards              ? stops.size() - 1
               : field != stops.end() ? static_cast<std::size_t>(field - stops.begin())
                                      : 0;
    } else {
        next = (at + (backwards ? stops.size() - 1 : 1)) % stops.size();
    }
    focus_ = stops[next];
    focusOnCell_ = scene.CellOf(focus_).grid != nullptr;
    SetEditing(focus_->kind() == ElementKind::TextInput ? static_cast<TextInput*>(focus_)
                                                        : nullptr);
    ++revision_;
    return true;
}

bool Input::MoveOnBoard(Scene& scene, int dx, int dy) {
    // The board in view: its cells by index, occupied ones included so the arrows cross them.
    std::vector<Element*> cells;
    const Grid* grid = nullptr;
    for (Element* e : scene.elements()) {
        const Scene::Cell c = scene.CellOf(e);
        if (!c.grid || !e->visible()) continue;
        if (grid && c.grid != grid) continue;
        grid = c.grid;
        if (cells.empty()) cells.assign(static_cast<std::size_t>(grid->size * grid->size), nullptr);
        cells[static_cast<std::size_t>(c.index)] = e;
    }
    if (!grid) return false;
    const int side = grid->size;
    const Scene::Cell cur = focus_ ? scene.CellOf(focus_) : Scene::Cell{};
    int index = side * side / 2;  // from elsewhere, start in the middle
    if (cur.grid == grid) {
        int x = cur.index % side + dx, y = cur.index / side + dy;
        if (x < 0 || y < 0 || x >= side || y >= side) return false;
        index = y * side + x;
    }
    if (!cells[static_cast<std::size_t>(index)]) return false;
    focus_ = cells[static_cast<std::size_t>(index)];
    focusOnCell_ = true;
    SetEditing(nullptr);
    ++revision_;
    return true;
}

bool Input::EditKey(SDL_Scancode sc) {
    const std::string& text = editing_->text();
    const std::size_t at = caret();
    switch (sc) {
        case SDL_SCANCODE_BACKSPACE:
            if (at > 0) {
                const std::size_t from = PriorBoundary(text, at);
                std::string rest = text;
                rest.erase(from, at - from);
                editing_->SetText(rest);
                PlaceCaret(from);
            }
            return true;
        case SDL_SCANCODE_DELETE:
            if (at < text.size()) {
                std::string rest = text;
                rest.erase(at, NextBoundary(text, at) - at);
                editing_->SetText(rest);
                PlaceCaret(at);
            }
            return true;
        case SDL_SCANCODE_LEFT:
            PlaceCaret(PriorBoundary(text, at));
            return true;
        case SDL_SCANCODE_RIGHT:
            PlaceCaret(NextBoundary(text, at));
            return true;
        case SDL_SCANCODE_HOME:
            PlaceCaret(0);
            return true;
        case SDL_SCANCODE_END:
            PlaceCaret(text.size());
            return true;
        default:
            break;
    }
    if (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) {
        SetEditing(nullptr);
        return true;
    }
    return false;
}

bool Input::Key(const SDL_KeyboardEvent& key, Scene& scene) {
    const SDL_Scancode sc = key.keysym.scancode;
    if (sc == SDL_SCANCODE_ESCAPE || sc == SDL_SCANCODE_AC_BACK) {
        if (!key.repeat) back_ = true;
        return true;
    }
    if (editing_ && EditKey(sc)) return true;
    switch (sc) {
        case SDL_SCANCODE_TAB:
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
        case SDL_SCANCODE_SPACE:
            if (!keyboard_) ++revision_;
            keyboard_ = true;
            break;
        default:
            break;
    }
    switch (sc) {
        case SDL_SCANCODE_TAB:
            return MoveFocus(scene, (key.keysym.mod & KMOD_SHIFT) != 0);
        case SDL_SCANCODE_LEFT:
            return MoveOnBoard(scene, -1, 0);
        case SDL_SCANCODE_RIGHT:
            return MoveOnBoard(scene, 1, 0);
        case SDL_SCANCODE_UP:
            return MoveOnBoard(scene, 0, -1);
        case SDL_SCANCODE_DOWN:
            return MoveOnBoard(scene, 0, 1);
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
        case SDL_SCANCODE_SPACE:
            if (editing_ || key.repeat) return false;
            if (focus_ && focus_->kind() == ElementKind::Button && Usable(focus_) &&
                ReachableAtCentre(scene, *focus_)) {
                Press(*static_cast<Button*>(focus_));
                return true;
            }
            return false;
        default:
            return false;
    }
}

bool Input::Handle(const SDL_Event& event, Scene& scene, const Layout& layout,
                   float pixelsPerPointX, float pixelsPerPointY) {
    float cx = 0, cy = 0;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches come as SDL_FINGER* too; their mouse copies would tap twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return false;
            layout.ToCanvas(event.button.x * pixelsPerPointX, event.button.y * pixelsPerPointY, cx,
                            cy);
            if (event.type == SDL_MOUSEBUTTONUP) return PointerUp(scene, cx, cy);
            {
                // SDL counts the clicks of a double click (its radius, and a time that may be
                // longer than ours).
                const bool followOn = event.button.clicks >= 2 && mouseDownAt_ &&
                                      event.button.timestamp - *mouseDownAt_ < kDoubleTapMs;
                mouseDownAt_ = event.button.timestamp;
                return PointerDown(scene, cx, cy, followOn);
            }
        case SDL_FINGERDOWN:
            if (fingerDown_) return false;
            fingerDown_ = true;
            finger_ = event.tfinger.fingerId;
            layout.ToCanvas(event.tfinger.x * layout.outW, event.tfinger.y * layout.outH, cx, cy);
            {
                const bool followOn =
                    fingerTapAt_ && event.tfinger.timestamp - fingerTapAt_->time < kDoubleTapMs &&
                    std::hypot(cx - fingerTapAt_->x, cy - fingerTapAt_->y) <= kDoubleTapRadius;
                fingerTapAt_ = FingerTap{event.tfinger.timestamp, cx, cy};
                return PointerDown(scene, cx, cy, followOn);
            }
        case SDL_FINGERUP:
            if (!fingerDown_ || event.tfinger.fingerId != finger_) return false;
            fingerDown_ = false;
            layout.ToCanvas(event.tfinger.x * layout.outW, event.tfinger.y * layout.outH, cx, cy);
            return PointerUp(scene, cx, cy);
        case SDL_KEYDOWN:
            return Key(event.key, scene);
        case SDL_TEXTINPUT:
            if (!editing_ || !Usable(editing_)) return false;
            {
                std::size_t at = caret();
                editing_->SetText(
                    InsertLimited(editing_->text(), at, event.text.text, editing_->maxLength));
                PlaceCaret(at);
            }
            return true;
        default:
            return false;
    }
}

}  // namespace vx::sdl
