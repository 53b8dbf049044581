// Draws a scene's element tree into an SDL renderer: the 1080x1920 canvas fitted to the output
// with its aspect kept (letterboxed), drawn at the output's real pixel size so it stays crisp on
// dense screens and after a resize.
//
// A frame (Renderer.cpp) takes a snapshot of every element's draw key (Snapshot.h): diffed with
// the picture the target holds it gives the areas to draw again, diffed with the last frame's it
// starts the animations (Animations.h). The areas are drawn into the target (RenderTarget.h: a
// layer texture, or the window's surface drawn direct) by walking the tree (DrawTree.cpp: each
// element by its kind) and drawing its pieces (DrawPieces.cpp), the texts in their ink
// (TextInk.cpp); a popup coming in is drawn over a frozen picture of what lies below it
// (UnderPopup.cpp), the winning line grows in stages (WinLine.h). Pictures come from the sprite
// cache (SpriteCache.h) and the text cache (TextCache.h).
//
// Supports: Panel images, Pictures (sprite tinted by the colour, alpha included), Buttons
// (their sprite; disabled ones greyed; pressed and keyboard-focused ones marked), Labels (font
// size x scale, colour, alignment, line breaks), TextInputs (field, grey hint, text, caret),
// the Slider (bar with fill), the logo's pulse while its LogoAnimation is enabled; a PNG of
// the output. Limits: the caller decides when to draw (Element::changes(), animation); one
// stderr line per unknown sprite name. Depends on: SDL2, cairo, SDL2_ttf (TextCache), the
// platform layer's elements and scene; no game code.
#pragma once

#include <SDL.h>
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/elements.h"
#include "platform/sdl/Animations.h"
#include "platform/sdl/Layout.h"
#include "platform/sdl/Snapshot.h"
#include "platform/sdl/SpriteCache.h"
#include "platform/sdl/TextCache.h"
#include "platform/sdl/WinLine.h"

namespace vx {
class Scene;
struct TurnPart;
}  // namespace vx

namespace vx::sdl {

// What the input side adds to the picture.
struct Overlay {
    const Element* focus = nullptr;      // keyboard focus ring
    const Element* pressed = nullptr;    // a Button held down
    const TextInput* editing = nullptr;  // the field that takes typing
    std::size_t caret = 0;               // where in its text (bytes) typing goes
    bool caretOn = false;
    double seconds = 0;   // real time, for the logo's pulse and the animations
    bool atRest = false;  // draw as if every animation had ended (a picture without a clock)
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
    int topInset() const { return topInset_; }
    const Layout& layout() const { return layout_; }

    // Clears and draws the whole scene; the caller presents.
    void Draw(const Scene& scene, const Overlay& overlay);
    // Direct drawing, for an output that keeps its pixels between frames (SDL's software
    // renderer on a window surface): each frame redraws only the areas that changed, straight
    // into the output, with no still layer to copy; changedAreas() then tells what to show.
    void SetDirect(bool direct);
    // The next frame draws everything (something else drew over the output).
    void Invalidate() {
        heldValid_ = false;
        heldKey_ = FrameKey{};
    }
    bool direct() const { return direct_; }
    // The output rectangles the last Draw changed (the whole output unless direct).
    const std::vector<SDL_Rect>& changedAreas() const { return changed_; }
    // A logo is on screen with its animation enabled, so every frame differs.
    static bool Animating(const Scene& scene);
    // Something the renderer animates is still under way at `now` (seconds of the overlay's
    // clock): a popup coming in, a mark popping in, the winning line being drawn.
    bool Settling(double now) const { return animations_.Settling(now); }
    // A popup is still coming in: taps wait until it has settled.
    bool PopupSettling(double now) const { return animations_.PopupSettling(now); }
    // How a Label's text is laid out in its box at the current layout.
    const FittedText& FitLabel(const Label& label);
    // The size a Label fits at by itself, whatever its group.
    int OwnFitPx(const Label& label);
    // Writes a PNG of the output as drawn so far (call between Draw and present).
    bool WritePng(const std::string& path, std::string& error);

    // The texture of a sprite at a pixel size; null for an unknown name. Kept until unused
    // for a while.
    SDL_Texture* SpriteTexture(const std::string& name, int w, int h) {
        return sprites_.Sprite(name, w, h);
    }
    std::size_t cachedSprites() const { return sprites_.size(); }
    std::size_t spriteBytes() const { return sprites_.bytes(); }
    // How many output-sized pictures' worth of sprite pictures the cache keeps (2.5 unless set),
    // and after how many drawn frames one left unused goes (0: only the budget makes it go).
    // A backend with the memory for it keeps every screen's pictures, so none is drawn again.
    void SetSpriteKeeping(double screens, std::uint64_t keepFrames) {
        sprites_.SetKeeping(screens, keepFrames);
    }
    // A sprite as the scene may draw it: its name and where (canvas units), whether it is a
    // background over the whole canvas, whose picture also fills the bars beside it, and the
    // element that shows it (as long as its scene lives).
    struct SpriteUse {
        std::string name;
        Rect rect;
        bool fillsCanvas = false;
        const Element* element = nullptr;
    };
    // What the scene's elements show now, shown or hidden (each field's look while locked
    // too), and every mark at every board's cell size: what its screens will draw.
    static std::vector<SpriteUse> SpriteUses(const Scene& scene);
    // Draws the use's picture into the cache if it is not there yet (at the current output
    // size): true when it drew one. A screen that comes up later then only copies it.
    bool PrepareSprite(const SpriteUse& use) { return PrepareSprite(use, topInset_); }
    // The same for the layout the output has with `topInset` pixels kept above the canvas (a
    // screen with the banner or one without), whatever the inset now.
    bool PrepareSprite(const SpriteUse& use, int topInset);
    // The same, drawing a background's pictures a band of rows at a time until `timeUp()`
    // says this moment is over: false while a picture of the use is still being drawn (the next
    // call with the same use goes on with it), true once the use is ready. Any other picture is
    // drawn whole.
    bool PrepareSpriteInSteps(const SpriteUse& use, int topInset,
                              const std::function<bool()>& timeUp);
    // Draws each picture PrepareSprite made since the last call once, out of sight (into a
    // texture of one pixel). A graphics driver that takes in a texture's pixels only when it is
    // first drawn with (ANGLE over Vulkan, as Chromium runs WebGL) then does it now, not in the
    // first frame of the screen that shows them.
    void DrawPreparedOnce();
    // The screen's background, as last drawn, is a dark one (what is drawn over the window's
    // own edge, the test banner, follows it).
    bool darkBackdrop() const { return darkBackdrop_; }
    // Drops every sprite and text texture and the still layer (for measuring a first frame).
    void ClearCaches();

    // A popup's dim layer (Layout.h).
    static bool IsDimLayer(const Element& e) { return sdl::IsDimLayer(e); }

  private:
    struct FrameKey;
    using SpriteKey = SpriteCache::Key;
    // The layout of the output as it is now, with `topInset` pixels kept above the canvas.
    Layout LayoutFor(int topInset) const;
    // An element that belongs to a TextInput's look.
    struct TextInputPart {
        const TextInput* input;
        const Element* part;
        bool backdrop;         // the field picture behind it
        bool onlyWhileEmpty;   // its hint, or the warning outline over it
        const Sprite* locked;  // the backdrop's look while the field cannot be edited
    };
    // What one pass of DrawTree shares with the drawing of each element.
    struct Pass {
        const Scene& scene;
        const Overlay& overlay;
        std::vector<TextInputPart> parts;
        std::vector<const Element*> hidden;  // empty winner frames under a winner's mark
        const Element* ring = nullptr;       // the focused Button, once drawn
        const TextInputPart* PartOf(const Element* e) const;
        bool Hidden(const Element* e) const;
    };

    // The frame (Renderer.cpp): this frame's snapshot of the scene and the animations it
    // starts, then the areas to draw into the layer or straight into the output.
    void Observe(const Scene& scene, const Overlay& overlay);
    class Target;
    class LayerTarget;
    class SurfaceTarget;
    // Draws what changed into the target and shows it; false when the target cannot be drawn
    // into (the frame is then drawn whole straight into the output). `drawn`: the areas drawn.
    bool DrawChanges(Target& target, const Scene& scene, const Overlay& overlay,
                     const FrameKey& key, const std::vector<SDL_Rect>& popping,
                     std::vector<SDL_Rect>& drawn);
    // The pictures kept for motions that have ended.
    void LetPicturesGo(double now);
    void DrawCaret();
    // What a frame draws again: everything when `full`, else what changed since the last frame
    // and where marks pop in now and did in the frame before.
    std::vector<SDL_Rect> AreasToDraw(const Scene& scene, const FrameKey& key, bool full,
                                      const std::vector<SDL_Rect>& popping) const;
    // When the marks popping in are all that moves at `now`: the areas they reach (each cell
    // grown by the most a mark overshoots it). Empty when anything else moves, or nothing.
    std::vector<SDL_Rect> PopInAreas(const Scene& scene, double now) const;
    void EndFrame();

    // The tree in drawing order (DrawTree.cpp).
    void DrawTree(const Scene& scene, const Overlay& overlay, const SDL_Rect& area);
    // The letterbox beside the canvas, carrying on the screen's background.
    void DrawBars(const Scene& scene, const SDL_Rect& area);
    // The key of the background `name` drawn over the whole output, bars included, with the
    // canvas at `canvas` in `layout`.
    static SpriteKey AroundKey(const std::string& name, const Layout& layout,
                               const SDL_Rect& canvas);
    // The frontmost opaque picture that covers the area being drawn (what lies under it cannot
    // be seen); the number of elements when none does.
    std::size_t FirstShown(const Scene& scene) const;
    // `over`: drawing on from the dim layer at drawFrom_, over a picture of what lies under it.
    void DrawElements(Pass& pass, std::size_t first, bool over);
    // A popup's contents on their way in, `p` of the way.
    void DrawComingIn(Pass& pass, const std::vector<const Element*>& inside, double p);
    // One element, by its kind.
    void DrawElement(Pass& pass, const Element* e);
    void DrawImageElement(Pass& pass, const Element& e, const SDL_Rect& dst,
                          const TextInputPart* part);
    void DrawButton(Pass& pass, const Button& b, const SDL_Rect& dst);
    void DrawLabelElement(Pass& pass, const Label& label, const SDL_Rect& dst);
    void DrawTextInputElement(Pass& pass, const TextInput& input, const SDL_Rect& dst);
    static bool Contains(const Element* ancestor, const Element* e);
    static std::vector<TextInputPart> FieldParts(const Scene& scene);
    // The frontmost background covering the whole canvas, which the bars continue.
    static const Sprite* Backdrop(const Scene& scene);
    // Empty winner frames lying under a winner's mark, which are left out.
    static std::vector<const Element*> HiddenFrames(const Scene& scene);
    // The side to move: the badge at full strength is that side's.
    static bool TurnActive(const TurnPart& t);

    // The pieces (DrawPieces.cpp).
    // A sprite's look in the theme of the background in view.
    const Sprite* Themed(const Sprite* sprite) const;
    // `texW` x `texH`: the sprite is drawn at that size and scaled into `dst` (a mark popping in).
    void DrawImage(const Sprite* sprite, Color color, const SDL_Rect& dst, bool dim, int texW = 0,
                   int texH = 0);
    // Drawing direct into an RGB888 surface: the sprite blended with the colour and alpha
    // modulation `mod` from pixels made ready once, as SDL would blend its texture (its own
    // modulated blend is its slowest draw). False when the surface cannot take it.
    bool BlendModulatedDirect(const Sprite* sprite, Color mod, const SDL_Rect& dst);
    // A sprite-less Panel's colour as a plain rectangle (a popup's dim layer).
    void DrawFill(Color color, const SDL_Rect& dst);
    void DrawLogo(const Sprite* sprite, Color color, const SDL_Rect& dst, double seconds);
    void DrawLabel(const Label& label, const SDL_Rect& dst, Color ink);
    // `hasBackdrop`: the description puts a field picture behind it (showing `backdrop`), so no
    // second box is drawn; without one the field draws its own.
    void DrawTextInput(const TextInput& input, const SDL_Rect& dst, const Overlay& overlay,
                       bool hasBackdrop, const Sprite* backdrop);
    void DrawSlider(const Slider& slider, const SDL_Rect& dst);
    // The ring hugs the rounded outline of the sprite `shape` drawn in `dst`.
    void DrawFocusRing(const SDL_Rect& dst, const std::string& shape);
    int RingThickness() const;

    // Text and its ink (TextInk.cpp).
    // The Label's own colour, or a light or dark ink when that colour would barely show on
    // what the scene draws under the Label (a theme's dark background under dark text).
    Color InkFor(const Scene& scene, const Label& label);
    Color FindInk(const Scene& scene, const Label& label);
    // The mean colour of sprite `name` tinted by `tint` over the part `part` of an element at
    // `rect` (canvas units); alpha is the share of the part the sprite covers.
    struct Shade {
        double r = 0, g = 0, b = 0, a = 0;
    };
    Shade ShadeUnder(const std::string& name, Color tint, const Rect& rect, const Rect& part);
    // The theme of the background in view, and whether it is a dark one.
    void NoteBackdrop(const Scene& scene);

    // The frozen picture under a popup (UnderPopup.cpp).
    bool DrawUnderPopup(const Scene& scene, const Overlay& overlay, const FrameKey& key);
    // Drawing direct: the picture under the dim layer at `at`, darkened by how far it has come
    // in, written into the window's surface; false when that surface cannot take it.
    bool DimUnderDirect(const Scene& scene, const Overlay& overlay, const FrameKey& key,
                        std::size_t at);
    // Something under the dim layer at `at` still moves (another popup coming in, a mark popping
    // in, the line growing under it): a picture of what lies there holds for this frame only.
    bool MovesUnder(const Scene& scene, std::size_t at, double now) const;
    // The window's surface while drawing direct into it (4-byte pixels), else null.
    SDL_Surface* DirectSurface() const;
    // A dim layer's colour times `a` / 255, as a pixel of the surface `out`.
    static std::uint32_t DimTint(const SDL_Surface* out, Color color, std::uint32_t a);

    SDL_Renderer* renderer_;
    TextCache& text_;
    SpriteCache sprites_;
    std::vector<SpriteKey> prepared_;  // made by PrepareSprite, not drawn yet
    // A big picture PrepareSpriteInSteps is drawing: what it shows (as PaintSpriteRows takes
    // it), the rows drawn so far, the key it goes under once whole.
    struct Painting {
        SpriteKey key;
        std::string name;
        int w = 0, h = 0, x = 0, y = 0;
        cairo_surface_t* surface = nullptr;
        int rows = 0;
    };
    Painting painting_;
    void DropPainting();
    // PrepareSprite and PrepareSpriteInSteps (with `timeUp`): `drew`, a picture of the use was
    // made or begun; `ready`, all of them are in the cache.
    struct UseMade {
        bool drew = false;
        bool ready = true;
    };
    UseMade MakeUsePictures(const SpriteUse& use, int topInset,
                            const std::function<bool()>* timeUp);
    // Draws the picture under `key` (`name` at w x h with its origin at (x, y) on a surface of
    // areaW x areaH) a band at a time until `timeUp()`; true once it is in the cache.
    bool PaintInSteps(const SpriteKey& key, const std::string& name, int w, int h, int x, int y,
                      int areaW, int areaH, const std::function<bool()>& timeUp);
    SDL_Texture* aside_ = nullptr;  // the one-pixel target DrawPreparedOnce draws into
    Animations animations_;
    WinLinePainter line_;
    Layout layout_;
    int topInset_ = 0;
    SDL_Rect canvas_{0, 0, 0, 0};
    SDL_Rect clip_{0, 0, 0, 0};  // where the tree is being drawn
    SDL_Rect area_{0, 0, 0, 0};  // the same, bars included
    // What a frame's picture shows, short of each element's key; the target holding the picture
    // of an equal key needs nothing drawn again.
    struct FrameKey {
        std::uint64_t changes = 0;
        // The scene's serial, not its address: a reloaded scene may be built where the old one was.
        std::uint64_t scene = 0;
        const Element *pressed = nullptr, *editing = nullptr, *focus = nullptr;
        int w = 0, h = 0;
        std::size_t caret = 0;
        bool operator==(const FrameKey&) const = default;
    };
    // Where frames are drawn: the layer, or the window's surface drawn direct.
    std::unique_ptr<LayerTarget> layer_;
    std::unique_ptr<SurfaceTarget> surface_;
    // What the target holds, and where the caret is on that picture.
    FrameKey heldKey_;
    SDL_Rect caret_{0, 0, 0, 0}, heldCaret_{0, 0, 0, 0};
    // The scene as this frame draws it, and as the output (or the layer) holds it.
    Snapshot now_, held_;
    // The theme of the background in view, and a sprite's look in it.
    std::string theme_;
    std::string backdropName_;
    bool darkBackdrop_ = false;
    // Sprites drawn small, to read the colours under Labels.
    std::map<std::string, cairo_surface_t*> shadeArt_;
    // Each Label's ink while the tree stays as it is.
    std::map<const Label*, Color> inks_;
    std::uint64_t inksChanges_ = 0, inksScene_ = 0;
    // What lies under a popup coming in, and the part of the tree DrawTree draws.
    SDL_Texture* under_ = nullptr;
    SDL_Texture* underDim_ = nullptr;
    std::vector<std::uint32_t> underPixels_;  // the same as pixels, drawing direct
    int underW_ = 0, underH_ = 0;
    const Element* underLayer_ = nullptr;
    FrameKey underKey_;
    bool underMoving_ = false;
    std::size_t drawFrom_ = 0, drawTo_ = static_cast<std::size_t>(-1);
    bool direct_ = false;
    // The last frame was drawn whole in motion (of movedKey_), and nothing drew over the output
    // since.
    bool movedBefore_ = false, heldValid_ = false;
    FrameKey movedKey_;
    std::vector<SDL_Rect> poppedBefore_;  // the pop-in areas the previous frame drew
    std::vector<SDL_Rect> changed_;       // what the last frame changed on the output
};

}  // namespace vx::sdl
