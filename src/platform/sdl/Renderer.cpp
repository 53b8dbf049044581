// Drawing the element tree with SDL textures made by cairo (sprites) and SDL2_ttf (text).
#include "platform/sdl/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "art/SpriteArt.h"
#include "platform/scene.h"
#include "platform/sdl/PixelBlend.h"
#include "platform/sdl/RendererShared.h"

namespace vx::sdl {

using namespace shared;

Renderer::Renderer(SDL_Renderer* renderer, TextCache& text)
    : renderer_(renderer), text_(text), sprites_(renderer), line_(renderer, sprites_) {
    UpdateLayout();
}

Renderer::~Renderer() {
    if (layer_) SDL_DestroyTexture(layer_);
    if (under_) SDL_DestroyTexture(under_);
    if (underDim_) SDL_DestroyTexture(underDim_);
    for (auto& [key, s] : shadeArt_)
        if (s) cairo_surface_destroy(s);
}

void Renderer::ClearCaches() {
    line_.Release();
    sprites_.Clear();
    text_.Clear();
    layerKey_ = LayerKey{};
    directValid_ = false;
}

void Renderer::SetDirect(bool direct) {
    direct_ = direct;
    directValid_ = false;
    layerKey_ = LayerKey{};
    if (direct_ && layer_) {
        SDL_DestroyTexture(layer_);
        layer_ = nullptr;
        layerW_ = layerH_ = 0;
    }
}

void Renderer::SetTopInset(int pixels) {
    if (pixels == topInset_) return;
    topInset_ = pixels;
    // The canvas moves as a whole and uncovers letterbox: the next frame redraws everything.
    layerKey_ = LayerKey{};
}

bool Renderer::UpdateLayout() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const int inset = std::clamp(topInset_, 0, std::max(0, h - 1));
    Layout l = Layout::Fit(w, h - inset);
    l.outH = h;
    l.offsetY += inset;
    if (l == layout_) return false;
    layout_ = l;
    sprites_.SetOutputSize(l.outW, l.outH);
    canvas_ = layout_.ToPixels(Rect{0, 0, kCanvasW, kCanvasH});
    return true;
}

bool Renderer::Animating(const Scene& scene) {
    for (const Element* e : scene.elements()) {
        Color c;
        const Sprite* s = ImageSprite(*e, c);
        if (s && scene.Pulses(e) && e->visible() && LogoAnimated(scene, e)) return true;
    }
    return false;
}

void Renderer::Draw(const Scene& scene, const Overlay& overlay) {
    NoteBackdrop(scene);
    // The pictures of what lies under a popup serve only while the popup comes in.
    // (Drawing direct, the frame at rest after the coming in still shows from them.)
    if ((under_ || !underPixels_.empty()) && !PopupSettling(overlay.seconds) &&
        !(direct_ && animatedBefore_)) {
        for (SDL_Texture* t : {under_, underDim_})
            if (t) SDL_DestroyTexture(t);
        under_ = underDim_ = nullptr;
        std::vector<std::uint32_t>().swap(underPixels_);
        underW_ = underH_ = 0;
        underLayer_ = nullptr;
    }
    // The picture of a growing line serves only while it grows.
    if (line_.holdsGrowing() && !animations_.LineGrowing(overlay.seconds)) line_.Release();
    if (direct_) {
        DrawDirect(scene, overlay);
        EndFrame();
        return;
    }
    changed_.assign(1, SDL_Rect{0, 0, layout_.outW, layout_.outH});
    // A still tree is kept in a layer; later frames (a caret blink) copy it, and a change
    // redraws only the parts of the layer under the elements that changed. An animated logo
    // sits between other elements, so those frames draw everything.
    const SDL_Rect whole{0, 0, layout_.outW, layout_.outH};
    const LayerKey key{Element::changes(), scene.serial(), overlay.pressed, overlay.editing,
                       overlay.focus,      layout_.outW,   layout_.outH,    overlay.caret};
    Observe(scene, overlay);
    if (overlay.atRest) {
        animations_.EndAll();
    }
    // Marks popping in, when nothing else moves, are drawn into the layer in their cells only
    // (and where they reached the frame before), so such a frame costs little more than the
    // copy. Anything else in motion sits between other elements: those frames draw everything.
    const bool animated = Animating(scene) || Settling(overlay.seconds);
    const std::vector<SDL_Rect> popping =
        animated ? PopInAreas(scene, overlay.seconds) : std::vector<SDL_Rect>{};
    const bool useLayer = !animated || !popping.empty();
    if (useLayer &&
        (!layer_ || !(key == layerKey_) || !popping.empty() || !poppedBefore_.empty())) {
        bool full = false;
        if (!layer_ || layerW_ != layout_.outW || layerH_ != layout_.outH) {
            if (layer_) SDL_DestroyTexture(layer_);
            // The window's own format makes showing the layer a plain copy.
            SDL_Window* w = SDL_RenderGetWindow(renderer_);
            Uint32 format = w ? SDL_GetWindowPixelFormat(w) : Uint32{SDL_PIXELFORMAT_UNKNOWN};
            if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_INDEXED(format))
                format = SDL_PIXELFORMAT_ARGB8888;
            layer_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, layout_.outW,
                                       layout_.outH);
            layerW_ = layout_.outW;
            layerH_ = layout_.outH;
            full = true;
        }
        full = full || layerKey_.scene != key.scene || layerKey_.w != key.w || layerKey_.h != key.h;
        const std::vector<SDL_Rect> dirty = AreasToDraw(scene, key, full, popping);
        if (layer_ && SDL_SetRenderTarget(renderer_, layer_) == 0) {
            const bool treeChanged = full || !(key == layerKey_);
            caret_ = full ? SDL_Rect{0, 0, 0, 0} : layerCaret_;
            for (const SDL_Rect& area : dirty) DrawTree(scene, overlay, area);
            SDL_SetRenderTarget(renderer_, nullptr);
            layerKey_ = key;
            layerCaret_ = caret_;
            if (treeChanged) held_ = now_;
        } else {
            layerKey_ = LayerKey{};
        }
    }
    poppedBefore_ = useLayer ? popping : std::vector<SDL_Rect>{};
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (useLayer && layer_ && key == layerKey_) {
        SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, layer_, nullptr, nullptr);
        caret_ = layerCaret_;
    } else {
        caret_ = SDL_Rect{0, 0, 0, 0};
        if (!DrawUnderPopup(scene, overlay, key)) DrawTree(scene, overlay, whole);
        layerKey_ = LayerKey{};
    }
    if (overlay.editing && overlay.caretOn && caret_.w > 0) DrawCaret();
    EndFrame();
}

void Renderer::DrawCaret() {
    SDL_RenderSetClipRect(renderer_, &canvas_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 47, 128, 237, 255);
    SDL_RenderFillRect(renderer_, &caret_);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void Renderer::DrawDirect(const Scene& scene, const Overlay& overlay) {
    const SDL_Rect whole{0, 0, layout_.outW, layout_.outH};
    const LayerKey key{Element::changes(), scene.serial(), overlay.pressed, overlay.editing,
                       overlay.focus,      layout_.outW,   layout_.outH,    overlay.caret};
    Observe(scene, overlay);
    // The animated logo, a popup coming in and the growing line sit between other elements,
    // so their frames draw everything, and so does the frame after the last of them: they
    // reached past their rects. Marks popping in alone redraw only their cells, and where they
    // reached in the frame before.
    const bool animated = Animating(scene) || Settling(overlay.seconds);
    const std::vector<SDL_Rect> popping =
        animated ? PopInAreas(scene, overlay.seconds) : std::vector<SDL_Rect>{};
    const bool wholeMoves = animated && popping.empty();
    const bool full = !directValid_ || wholeMoves || animatedBefore_ ||
                      layerKey_.scene != key.scene || layerKey_.w != key.w || layerKey_.h != key.h;
    const bool animatedBefore = animatedBefore_ && directValid_;
    animatedBefore_ = wholeMoves;
    changed_ = AreasToDraw(scene, key, full, popping);
    poppedBefore_ = popping;
    const bool treeChanged = full || !(key == layerKey_);
    caret_ = full ? SDL_Rect{0, 0, 0, 0} : layerCaret_;
    // The frame at rest after a popup came in: its kept picture of what lies under it, darkened
    // all the way, is what a whole redraw gives.
    const bool restAfterPopup = full && animatedBefore && !underPixels_.empty() && underLayer_ &&
                                underLayer_->visible() && layerKey_.scene == key.scene &&
                                layerKey_.w == key.w && layerKey_.h == key.h;
    if (wholeMoves || restAfterPopup) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        if (!DrawUnderPopup(scene, overlay, key)) DrawTree(scene, overlay, whole);
    } else {
        for (const SDL_Rect& area : changed_) DrawTree(scene, overlay, area);
    }
    layerKey_ = key;
    layerCaret_ = caret_;
    if (treeChanged) held_ = now_;
    directValid_ = true;
    // The caret is painted over the tree: where it was must be drawn again once it blinks off
    // or moves, and where it is now must be shown.
    const bool show = overlay.editing && overlay.caretOn && caret_.w > 0;
    const SDL_Rect now = show ? caret_ : SDL_Rect{0, 0, 0, 0};
    const bool moved = !SDL_RectEquals(&shownCaret_, &now);
    if (shownCaret_.w > 0 && moved) {
        const SDL_Rect old = shownCaret_;
        DrawTree(scene, overlay, old);
        changed_.push_back(old);
    }
    if (show) {
        caret_ = now;
        DrawCaret();
        if (moved || !changed_.empty()) changed_.push_back(now);
    }
    shownCaret_ = now;
    std::vector<SDL_Rect> shown;
    for (const SDL_Rect& r : changed_) {
        SDL_Rect in;
        if (SDL_IntersectRect(&r, &whole, &in)) shown.push_back(in);
    }
    changed_.swap(shown);
}

void Renderer::Observe(const Scene& scene, const Overlay& overlay) {
    if (!now_.Current(scene, layout_)) now_ = TakeSnapshot(scene, layout_);
    animations_.Track(scene, now_, overlay.seconds);
    now_.pressed = overlay.pressed;
    now_.editing = overlay.editing;
    now_.focus = overlay.focus;
    now_.caret = overlay.caret;
    now_.lastMark = animations_.lastMark();
}

std::vector<SDL_Rect> Renderer::AreasToDraw(const Scene& scene, const LayerKey& key, bool full,
                                            const std::vector<SDL_Rect>& popping) const {
    if (full) return {SDL_Rect{0, 0, layout_.outW, layout_.outH}};
    std::vector<SDL_Rect> areas;
    if (!(key == layerKey_)) areas = Damage(scene, held_, now_, canvas_, RingThickness() + 1);
    AddAreas(areas, popping);
    AddAreas(areas, poppedBefore_);
    return areas;
}

std::vector<SDL_Rect> Renderer::PopInAreas(const Scene& scene, double now) const {
    std::vector<SDL_Rect> areas;
    if (Animating(scene) || PopupSettling(now) || animations_.LineGrowing(now)) return areas;
    for (const Element* cell : animations_.Popping(now)) {
        if (!cell->visible()) continue;
        SDL_Rect r = layout_.ToPixels(cell->rect);
        // A mark grows to at most 1.045 times its cell (EaseOutBack peaks near 1.1).
        const int gx = r.w / 40 + 2, gy = r.h / 40 + 2;
        areas.push_back(SDL_Rect{r.x - gx, r.y - gy, r.w + 2 * gx, r.h + 2 * gy});
    }
    return areas;
}

std::vector<Renderer::SpriteUse> Renderer::SpriteUses(const Scene& scene) {
    std::vector<SpriteUse> uses;
    auto add = [&](const Sprite* s, const Rect& r) {
        if (!s || s->name.empty() || r.w <= 0 || r.h <= 0) return;
        const bool whole = r.x <= 0 && r.y <= 0 && r.x + r.w >= kCanvasW && r.y + r.h >= kCanvasH;
        uses.push_back(SpriteUse{s->name, r, whole});
    };
    for (const Element* e : scene.elements()) {
        Color color;
        if (e->kind() == ElementKind::Panel || e->kind() == ElementKind::Picture)
            add(ImageSprite(*e, color), e->rect);
        else if (e->kind() == ElementKind::Button)
            add(static_cast<const Button*>(e)->sprite(), e->rect);
    }
    for (const FieldPart& part : scene.fieldParts())
        if (part.backdrop && part.part) add(part.locked, part.part->rect);
    for (const Grid* grid : scene.grids())
        for (const Sprite* s : scene.sprites())
            if (s->mark && !grid->cells.empty()) add(s, grid->cells.front()->rect);
    return uses;
}

bool Renderer::PrepareSprite(const SpriteUse& use) {
    UpdateLayout();
    const SDL_Rect dst = layout_.ToPixels(use.rect);
    if (dst.w <= 0 || dst.h <= 0) return false;
    bool drew = false;
    if (!sprites_.Has(SpriteKey{use.name, dst.w, dst.h})) {
        SpriteTexture(use.name, dst.w, dst.h);
        drew = true;
    }
    // A background over the whole canvas, with bars beside it: its picture carried into them,
    // under the name the drawing keeps it by.
    const SDL_Rect window{0, 0, layout_.outW, layout_.outH};
    if (use.fillsCanvas && !SDL_RectEquals(&canvas_, &window)) {
        const SpriteKey key = AroundKey(use.name);
        if (!sprites_.Has(key)) {
            sprites_.Trim(2 * static_cast<std::size_t>(layout_.outW) * layout_.outH * 4);
            if (cairo_surface_t* art =
                    art::RenderSpriteAround(use.name, canvas_.w, canvas_.h, layout_.outW,
                                            layout_.outH, canvas_.x, canvas_.y))
                sprites_.Upload(art, key);
            drew = true;
        }
    }
    return drew;
}

void Renderer::EndFrame() {
    sprites_.EndFrame();
    text_.EndFrame();
}

bool Renderer::WritePng(const std::string& path, std::string& error) {
    const int w = layout_.outW, h = layout_.outH;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        error = "No memory for the screenshot.";
        return false;
    }
    cairo_surface_flush(surface);
    // cairo's RGB24 is a 32-bit word per pixel with the top byte unused: SDL's ARGB8888.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888,
                             cairo_image_surface_get_data(surface),
                             cairo_image_surface_get_stride(surface)) != 0) {
        error = std::string("The window's pixels could not be read: ") + SDL_GetError();
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_surface_mark_dirty(surface);
    cairo_status_t st = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (st != CAIRO_STATUS_SUCCESS) {
        error = "The screenshot could not be written to " + path + ": " +
                cairo_status_to_string(st) + ".";
        return false;
    }
    return true;
}

}  // namespace vx::sdl
