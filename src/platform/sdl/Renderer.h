// Draws a scene's element tree into an SDL renderer: the 1080x1920 canvas fitted to the output
// with its aspect kept (letterboxed), drawn at the output's real pixel size so it stays crisp on
// dense screens and after a resize.
//
// Supports: Panel images, Pictures (sprite tinted by the colour, alpha included), Buttons
// (their sprite; disabled ones greyed; pressed and keyboard-focused ones marked), Labels (font
// size x scale, colour, alignment, line breaks), TextInputs (field, grey hint, text, caret),
// the Slider (bar with fill), the logo's pulse while its LogoAnimation is enabled; a PNG of
// the output. Sprite textures are kept per (name, pixel size), texts per (text, size, colour).
// Limits: the caller decides when to draw (Element::changes(), animation); one stderr line per
// unknown sprite name. Depends on: SDL2, cairo, SDL2_ttf (TextCache), the platform layer's
// elements and scene; no game code.
#pragma once

#include <SDL.h>
#include <cairo.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/elements.h"
#include "platform/sdl/TextCache.h"

namespace vx {
class Scene;
}

namespace vx::sdl {

inline constexpr float kCanvasW = 1080, kCanvasH = 1920;

// Where the canvas sits in the output, in output pixels.
struct Layout {
    int outW = 0, outH = 0;
    float scale = 1, offsetX = 0, offsetY = 0;
    static Layout Fit(int outW, int outH);
    SDL_Rect ToPixels(const Rect& r) const;
    // The canvas point under an output pixel.
    void ToCanvas(float px, float py, float& cx, float& cy) const;
    bool operator==(const Layout&) const = default;
};

// What the input side adds to the picture.
struct Overlay {
    const Element* focus = nullptr;      // keyboard focus ring
    const Element* pressed = nullptr;    // a Button held down
    const TextInput* editing = nullptr;  // the field that takes typing
    bool caretOn = false;
    double seconds = 0;  // real time, for the logo's pulse
};

class Renderer {
  public:
    Renderer(SDL_Renderer* renderer, TextCache& text);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Reads the output size; true when the layout changed.
    bool UpdateLayout();
    // Output pixels kept free above the canvas (the window's ad banner); the next
    // UpdateLayout fits the canvas below them.
    void SetTopInset(int pixels);
    const Layout& layout() const { return layout_; }

    // Clears and draws the whole scene; the caller presents.
    void Draw(const Scene& scene, const Overlay& overlay);
    // A logo is on screen with its animation enabled, so every frame differs.
    static bool Animating(const Scene& scene);
    // How a Label's text is laid out in its box at the current layout.
    const FittedText& FitLabel(const Label& label);
    // Writes a PNG of the output as drawn so far (call between Draw and present).
    bool WritePng(const std::string& path, std::string& error);

    // The texture of a sprite at a pixel size; null for an unknown name. Kept until unused
    // for a while.
    SDL_Texture* SpriteTexture(const std::string& name, int w, int h);
    std::size_t cachedSprites() const { return sprites_.size(); }
    // Drops every sprite and text texture and the still layer (for measuring a first frame).
    void ClearCaches();

  private:
    struct LayerKey;
    // An element that belongs to a TextInput's look.
    struct TextInputPart {
        const TextInput* input;
        const Element* part;
        bool backdrop;        // the field picture behind it
        bool onlyWhileEmpty;  // its hint, or the warning outline over it
    };
    static std::vector<TextInputPart> FieldParts(const Scene& scene);
    // The frontmost background covering the whole canvas, which the bars continue.
    static const Sprite* Backdrop(const Scene& scene);
    // Empty winner frames lying under a winner's mark, which are left out.
    static std::vector<const Element*> HiddenFrames(const Scene& scene);
    void DrawTree(const Scene& scene, const Overlay& overlay, const SDL_Rect& area);
    std::vector<SDL_Rect> DirtyAreas(const Scene& scene, const LayerKey& key) const;
    void Remember(const Scene& scene);
    bool IsOpaque(const std::string& name, int w, int h) const;
    // A sprite-less Panel's colour as a plain rectangle (a popup's dim layer).
    void DrawFill(Color color, const SDL_Rect& dst);
    void DrawImage(const Sprite* sprite, Color color, const SDL_Rect& dst, bool dim);
    void DrawLogo(const Sprite* sprite, Color color, const SDL_Rect& dst, double seconds);
    void DrawLabel(const Label& label, const SDL_Rect& dst);
    // `hasBackdrop`: the description puts a field picture behind it, so no second box is drawn.
    void DrawTextInput(const TextInput& input, const SDL_Rect& dst, const Overlay& overlay,
                       bool hasBackdrop);
    void DrawSlider(const Slider& slider, const SDL_Rect& dst);
    // The ring hugs the rounded outline of the sprite `shape` drawn in `dst`.
    void DrawFocusRing(const SDL_Rect& dst, const std::string& shape);
    int RingThickness() const;
    using SpriteKey = std::tuple<std::string, int, int>;
    // Keeps a cairo drawing (consumed) as a texture under `key`.
    SDL_Texture* Upload(cairo_surface_t* surface, const SpriteKey& key);
    void EndFrame();

    SDL_Renderer* renderer_;
    TextCache& text_;
    Layout layout_;
    int topInset_ = 0;
    SDL_Rect canvas_{0, 0, 0, 0};
    SDL_Rect clip_{0, 0, 0, 0};  // where the tree is being drawn
    SDL_Rect area_{0, 0, 0, 0};  // the same, bars included
    struct Entry {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
        bool opaque = false;
    };
    // What the still layer shows; equal keys mean the layer can be copied as it is.
    struct LayerKey {
        std::uint64_t changes = 0;
        // The scene's serial, not its address: a reloaded scene may be built where the old one was.
        std::uint64_t scene = 0;
        const Element *pressed = nullptr, *editing = nullptr, *focus = nullptr;
        int w = 0, h = 0;
        bool operator==(const LayerKey&) const = default;
    };
    SDL_Texture* layer_ = nullptr;
    int layerW_ = 0, layerH_ = 0;
    LayerKey layerKey_;
    SDL_Rect caret_{0, 0, 0, 0}, layerCaret_{0, 0, 0, 0};
    // What each element looked like when the layer was drawn.
    struct Drawn {
        std::uint64_t revision = 0;
        bool visible = false;
        SDL_Rect rect{0, 0, 0, 0};
    };
    std::map<const Element*, Drawn> drawn_;
    const Element *drawnPressed_ = nullptr, *drawnEditing_ = nullptr, *drawnFocus_ = nullptr;
    std::map<SpriteKey, Entry> sprites_;
    std::uint64_t frame_ = 0;
};

}  // namespace vx::sdl
