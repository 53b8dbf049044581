// Turns SDL events into what a person does to the element tree: taps on Buttons, focus and
// typing in TextInputs, keyboard focus, board arrows and the back key.
//
// Supports: mouse and touch (SDL_FINGER*) taps (press and release on the same visible, enabled
// Button, topmost first; a Panel with an image in front blocks what is behind it; the next taps
// of a double tap, each sooner than 250 ms after the one before, act only on what its first tap
// began on, so a double tap that closes a popup never reaches what the popup covered), focusing a
// TextInput by tapping it, SDL text input (UTF-8) with backspace and the field's maxLength in code
// points, Tab / Shift-Tab through the visible enabled Buttons and fields in the description's order
// (a field takes typing when Tab reaches it), Enter or Space to press the focused one, arrow keys
// across the visible board (the Buttons of a Panel the description marks as a grid), Escape and
// AC_BACK as the back key. Limits: one pointer at a time (the first finger down wins); a mouse
// double click is SDL's click count. Depends on: SDL2 events, the platform layer's elements, scene
// and hit test; no game code.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/elements.h"
#include "platform/sdl/Layout.h"

namespace vx {
class Scene;
}

namespace vx::sdl {

// The platform's code-point count, which the length limit of a field uses.
using vx::CodePoints;
// `text` with `add` appended, cut so that the result has at most `max` code points.
std::string AppendLimited(const std::string& text, const std::string& add, std::size_t max);
// `text` without its last code point.
std::string DropLastCodePoint(const std::string& text);
// A field holding `held` made to follow a text box that now holds `typed` (a phone keyboard's
// word being composed, say): the code points the two share at the start stay, the rest of
// `held` goes and the rest of `typed` is appended within `max` code points, or not at all if
// it is not valid UTF-8.
std::string FollowTyped(const std::string& held, const std::string& typed, std::size_t max);
// `text` with `add` put in at byte `at` (a code point boundary), as many of its code points as
// keep the result within `max`; `at` moves past what went in. Text that is not valid UTF-8 adds
// nothing.
std::string InsertLimited(const std::string& text, std::size_t& at, const std::string& add,
                          std::size_t max);
// The code point boundary before (or after) byte `at` of `text`; `at` itself at the start (end).
std::size_t PriorBoundary(const std::string& text, std::size_t at);
std::size_t NextBoundary(const std::string& text, std::size_t at);

class Input {
  public:
    // How a tap reaches a Button (default: its calls).
    std::function<void(Button&)> tap;
    // True while a popup is still coming in: a tap that begins or ends then, and a key press,
    // act on nothing.
    std::function<bool()> settling;

    // Handles one event against the running scene. `pixelsPerPoint` converts window
    // coordinates (mouse) to output pixels on dense screens. True when the event did
    // something the game or the picture must see.
    bool Handle(const SDL_Event& event, Scene& scene, const Layout& layout, float pixelsPerPointX,
                float pixelsPerPointY);
    // The back key went down since the last call.
    bool TakeBackKey();
    // Forgets every element (the scene was replaced).
    void Reset();
    // Drops focus and press from elements that are no longer visible or enabled.
    void Validate();
    // A popup that has just opened takes the focus on its first Button, so Enter or Space
    // answers it.
    void FollowPopups(const Scene& scene);

    const Element* focus() const { return focus_; }
    // The focus as the picture shows it: only while the keyboard is in use, so a popup opened by
    // a tap shows no ring until a key is pressed.
    const Element* focusShown() const { return keyboard_ ? focus_ : nullptr; }
    const Element* pressed() const { return pressed_; }
    TextInput* editing() const { return editing_; }
    // Where typing goes in the field being edited: a byte offset into its text (its end when
    // the text was changed from elsewhere).
    std::size_t caret() const;
    // Bumps whenever focus, press or editing changes, so the window knows to redraw.
    std::uint64_t revision() const { return revision_; }

    // The Button or TextInput a canvas point hits, topmost first.
    static Element* HitTest(const Scene& scene, float cx, float cy);

  private:
    // `followOn`: the next tap of a double tap, which acts only on what the first began on.
    bool PointerDown(Scene& scene, float cx, float cy, bool followOn);
    bool PointerUp(Scene& scene, float cx, float cy);
    bool Key(const SDL_KeyboardEvent& key, Scene& scene);
    // A key that edits the field taking typing (its caret, deleting, Enter); false for others.
    bool EditKey(SDL_Scancode sc);
    bool MoveFocus(Scene& scene, bool backwards);
    bool MoveOnBoard(Scene& scene, int dx, int dy);
    void SetEditing(TextInput* input);
    void Press(Button& b);

    Element* focus_ = nullptr;
    // The focus is a grid's cell (see Validate).
    bool focusOnCell_ = false;
    Button* pressed_ = nullptr;
    TextInput* editing_ = nullptr;
    // The caret in editing_, and the text it was placed in.
    std::size_t caret_ = 0;
    std::string caretText_;
    // Moves the caret (and so the picture) to `at` in the current text.
    void PlaceCaret(std::size_t at);
    // What the first tap of the current double tap began on (null: nothing).
    Element* gestureTarget_ = nullptr;
    struct FingerTap {
        Uint32 time;
        float x, y;
    };
    std::optional<FingerTap> fingerTapAt_;
    std::optional<Uint32> mouseDownAt_;
    SDL_FingerID finger_ = 0;
    bool fingerDown_ = false;
    bool back_ = false;
    // The last thing done was with the keyboard's focus keys (not the pointer).
    bool keyboard_ = false;
    // The frontmost popup open when last looked.
    const Element* popup_ = nullptr;
    std::uint64_t revision_ = 0;
};

}  // namespace vx::sdl
