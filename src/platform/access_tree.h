// What a screen reader is offered of a scene: the controls and texts a sighted player can see
// and reach, in the order of the description. A backend without an accessibility tree of its own
// (the page's canvas) builds its reader's view from this. No SDL here.
#pragma once

#include <string>
#include <vector>

#include "platform/elements.h"

namespace vx {

class Scene;

struct AccessItem {
    enum class Kind { Button, Cell, Text, Field, Progress };
    Kind kind = Kind::Text;
    const Element* element = nullptr;
    // Button: its caption (the texts of its visible Labels); Text: the Label's text; Field: the
    // field's text.
    std::string text;
    // A Button without a caption: the name of the sprite its picture shows (a sound icon).
    std::string icon;
    bool enabled = true;
    // A board's cell, row and column from 1, and the mark it holds (0: empty, 1: cross, 2:
    // nought).
    int row = 0, column = 0, mark = 0;
    // Field: the hint shown while it is empty, the Label naming it (the one just before it in
    // its Panel) and whether a warning outline is shown around it.
    std::string hint;
    const Label* label = nullptr;
    bool warned = false;
    float value = 0;  // Progress
    // The popup holding the item (null: the screen itself).
    const Panel* popup = nullptr;
};

// A popup: a Panel that dims what lies behind it (a plain fill, no picture), with everything
// it holds.
bool IsPopup(const Element& e);

// What the reader is offered of `scene` now: the visible Buttons that a tap at their centre
// reaches (the disabled ones too, marked so: a board's taken cells must still be read), the
// visible name fields a tap reaches, the Labels that caption no Button and lie under no popup's
// dim layer, and the progress bars. Whatever a popup covers is left out, as it is from taps.
std::vector<AccessItem> BuildAccessTree(const Scene& scene);

}  // namespace vx
