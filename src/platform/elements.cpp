// Screen elements: flags, containment and change tracking.
#include "platform/elements.h"

#include <utf8.h>

#include <algorithm>
#include <iterator>

#include "platform/operations.h"

namespace vx {

// Keeps the state of screen elements and signals changes to it through Touch. The value setters
// return early when the new value equals the stored one, so setting the same thing each frame
// signals nothing. Elements form a tree of plain pointers, and whether one shows depends on its
// ancestors' flags too. A Button's Click runs its bound calls against that live state.
const char* KindName(ElementKind kind) {
    switch (kind) {
        case ElementKind::Panel:
            return "Panel";
        case ElementKind::Label:
            return "Label";
        case ElementKind::Picture:
            return "Picture";
        case ElementKind::Button:
            return "Button";
        case ElementKind::TextInput:
            return "TextInput";
        case ElementKind::Slider:
            return "Slider";
    }
    return "Element";
}

void Element::AttachTo(Element* parent) {
    // Leaving the old parent first keeps the element in one child list at a time. Re-attaching to
    // the same parent moves it to the end; null leaves it a root.
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    Touch();
}

void Element::SetActive(bool shown) {
    if (shown_ == shown) return;
    shown_ = shown;
    Touch();
}

bool Element::visible() const {
    // The walk ends only at a null parent, so an element must never be attached beneath itself.
    for (const Element* e = this; e; e = e->parent_) {
        if (!e->shown_) return false;
    }
    return true;
}

void Label::SetText(std::string text) {
    if (text_ == text) return;
    text_ = std::move(text);
    Touch();
}

void Picture::SetSprite(const Sprite* sprite) {
    if (image_.sprite == sprite) return;
    image_.sprite = sprite;
    Touch();
}

void Picture::SetColor(Color color) {
    if (image_.color == color) return;
    image_.color = color;
    Touch();
}

void Button::SetInteractable(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Touch();
}

void Button::SetSprite(const Sprite* sprite) {
    if (image_.sprite == sprite) return;
    image_.sprite = sprite;
    Touch();
}

void Button::SetColor(Color color) {
    if (image_.color == color) return;
    image_.color = color;
    Touch();
}

void Button::Click() {
    // A call may change the list (a scene reload is deferred, so the Button itself stays alive).
    const std::vector<BoundCall> calls = onClick;
    for (const BoundCall& call : calls) {
        // Tested just before each call, so an earlier call that hides this element stops the later
        // ones bound to it.
        if (call.whileShown && !call.whileShown->visible()) continue;
        call.op->invoke(*call.target, call.arg);
    }
}

bool ValidUtf8(const std::string& text) {
    return utf8::is_valid(text.begin(), text.end());
}

std::size_t CodePoints(const std::string& text) {
    if (ValidUtf8(text))
        return static_cast<std::size_t>(utf8::unchecked::distance(text.begin(), text.end()));
    // The unchecked count trusts lead bytes and could run past the end on malformed text, so bad
    // sequences become replacement characters first: "a", 0xFF, "b" counts 3.
    std::string replaced;
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(replaced));
    return static_cast<std::size_t>(utf8::unchecked::distance(replaced.begin(), replaced.end()));
}

void TextInput::SetText(std::string text) {
    if (text_ == text) return;
    text_ = std::move(text);
    Touch();
}

void TextInput::SetInteractable(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Touch();
}

void Slider::SetValue(float v) {
    // Clamping precedes the comparison: 1.5 on a slider already at 1 changes nothing.
    v = std::clamp(v, 0.0f, 1.0f);
    if (value_ == v) return;
    value_ = v;
    Touch();
}

}  // namespace vx
