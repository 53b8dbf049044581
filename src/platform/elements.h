// Screen elements: the pieces a scene description is made of. Every element sits in one tree;
// an element is visible when it and every element containing it are shown.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vx {

class Controller;
struct Operation;

struct Color {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Color&) const = default;
};

// A rectangle in the 1080x1920 reference canvas, relative to the scene's top left corner (the
// description gives it relative to the parent's; the loader resolves it).
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
};

// A named image resource; backends draw it by name. The description may say what it stands for
// ("sprites": [{"name": "cross", "mark": 1}]), which the drawing goes by instead of the name.
struct Sprite {
    enum class Frame { None, Empty, Filled };
    std::string name;
    // A player's mark on a board (1 or 2; 0: none). It is content, not a control face: a cell
    // that cannot be tapped shows it at full strength; it grows in as it lands; a run of one mark
    // on a grid gets the winning line.
    int mark = 0;
    // A frame's empty look, or the look of a frame filled with the winner's mark: an empty frame
    // lying exactly under a filled one is left out.
    Frame frame = Frame::None;
    // The theme a screen's background belongs to ("theme"), which the screen then shows.
    std::string theme{};
    // The looks it takes in other themes than the default ("themed": {"dark": "header_dark"}).
    std::vector<std::pair<std::string, const Sprite*>> themed{};
};

// What a Picture shows: a sprite (none draws nothing) tinted by a colour, alpha included.
struct Image {
    const Sprite* sprite = nullptr;
    Color color;
};

enum class ElementKind { Panel, Label, Picture, Button, TextInput, Slider };

const char* KindName(ElementKind kind);

class Element {
  public:
    Element(ElementKind kind, std::string name) : kind_(kind), name_(std::move(name)) {}
    virtual ~Element() = default;
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    ElementKind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    Element* parent() const { return parent_; }
    const std::vector<Element*>& children() const { return children_; }
    void AttachTo(Element* parent);

    // The element's own flag.
    bool shown() const { return shown_; }
    void SetActive(bool shown);
    // Shown, and every containing element shown too.
    bool visible() const;

    Rect rect;
    // Incremented on every change a renderer must see; lets backends cache per element.
    std::uint64_t revision() const { return revision_; }
    void Touch() {
        ++revision_;
        ++changes_;
    }
    // Counts every change to any element, so a renderer can tell a still screen at a glance.
    static std::uint64_t changes() { return changes_; }

  private:
    ElementKind kind_;
    std::string name_;
    Element* parent_ = nullptr;
    std::vector<Element*> children_;
    bool shown_ = true;
    std::uint64_t revision_ = 0;
    static inline std::uint64_t changes_ = 0;
};

// A container: screen, popup, holder or decoration. It may carry a background image.
class Panel : public Element {
  public:
    explicit Panel(std::string name) : Element(ElementKind::Panel, std::move(name)) {}
    Image image;
};

enum class TextAlign { Left, Center, Right };

class Label : public Element {
  public:
    explicit Label(std::string name) : Element(ElementKind::Label, std::move(name)) {}
    const std::string& text() const { return text_; }
    void SetText(std::string text);

    float fontSize = 48;
    Color color{40, 40, 40, 255};
    TextAlign align = TextAlign::Center;
    bool bold = false;
    // The Labels drawn at one size with this one (a row of buttons' captions, the two
    // players' names): the largest size at which each of them fits. Null: on its own.
    std::shared_ptr<const std::vector<const Label*>> sizeGroup;

  private:
    std::string text_;
};

class Picture : public Element {
  public:
    explicit Picture(std::string name) : Element(ElementKind::Picture, std::move(name)) {}
    const Sprite* sprite() const { return image_.sprite; }
    Color color() const { return image_.color; }
    void SetSprite(const Sprite* sprite);
    void SetColor(Color color);

  private:
    Image image_;
};

// The argument a bound call passes to its operation.
struct CallArg {
    enum class Type { None, Bool, Int, Text, Element };
    Type type = Type::None;
    bool b = false;
    int i = 0;
    std::string text;
    Element* element = nullptr;
};

// One entry of a Button's onClick list, resolved when the scene loads.
struct BoundCall {
    Controller* target = nullptr;
    const Operation* op = nullptr;
    CallArg arg;
    // When set, the call runs only while this element is visible (a control shared by both
    // boards acts on the board that is shown).
    const Element* whileShown = nullptr;
};

class Button : public Element {
  public:
    explicit Button(std::string name) : Element(ElementKind::Button, std::move(name)) {}

    bool interactable() const { return enabled_; }
    void SetInteractable(bool enabled);

    // The Button's own Picture.
    const Sprite* sprite() const { return image_.sprite; }
    Color color() const { return image_.color; }
    void SetSprite(const Sprite* sprite);
    void SetColor(Color color);

    std::vector<BoundCall> onClick;
    // Runs every bound call in order. Callers check visibility and the enabled flag first.
    void Click();

  private:
    bool enabled_ = true;
    Image image_;
};

// Whether `text` is well-formed UTF-8: no overlong forms, no surrogates, nothing above
// U+10FFFF, no cut sequences.
bool ValidUtf8(const std::string& text);
// The characters of a UTF-8 text (code points), the unit of TextInput::maxLength. In a text that
// is not valid UTF-8 each broken sequence counts as one character.
std::size_t CodePoints(const std::string& text);

class TextInput : public Element {
  public:
    explicit TextInput(std::string name) : Element(ElementKind::TextInput, std::move(name)) {}
    const std::string& text() const { return text_; }
    void SetText(std::string text);
    bool interactable() const { return enabled_; }
    void SetInteractable(bool enabled);

    std::string hint;
    float fontSize = 52;
    // Longest text, in characters, that typing may produce.
    std::size_t maxLength = 16;

  private:
    std::string text_;
    bool enabled_ = true;
};

class Slider : public Element {
  public:
    explicit Slider(std::string name) : Element(ElementKind::Slider, std::move(name)) {}
    float value() const { return value_; }
    void SetValue(float v);

  private:
    float value_ = 0;
};

// The title logo's animation; only its enabled flag matters to the game.
struct LogoAnimation {
    bool enabled = false;
    Panel* host = nullptr;
};

}  // namespace vx
