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
#include "platform/sdl/RenderTarget.h"
#include "platform/sdl/RendererShared.h"

namespace vx::sdl {

using namespace shared;

Renderer::Renderer(SDL_Renderer* renderer, TextCache& text)
    : renderer_(renderer),
      text_(text),
      sprites_(renderer),
      line_(renderer, sprites_),
      layer_(std::make_unique<LayerTarget>(*this)),
      surface_(std::make_unique<SurfaceTarget>(*this)) {
    UpdateLayout();
}

Renderer::~Renderer() {
    DropPainting();
    if (aside_) SDL_DestroyTexture(aside_);
    if (under_) SDL_DestroyTexture(under_);
    if (underDim_) SDL_DestroyTexture(underDim_);
    for (auto& [key, s] : shadeArt_)
        if (s) cairo_surface_destroy(s);
}

void Renderer::ClearCaches() {
    DropPainting();
    line_.Release();
    sprites_.Clear();
    text_.Clear();
    heldKey_ = FrameKey{};
    heldValid_ = false;
}

void Renderer::SetDirect(bool direct) {
    direct_ = direct;
    heldValid_ = false;
    heldKey_ = FrameKey{};
    if (direct_) layer_->Drop();
}

void Renderer::SetTopInset(int pixels) {
    if (pixels == topInset_) return;
    topInset_ = pixels;
    // The canvas moves as a whole and uncovers letterbox: the next frame redraws everything.
    heldKey_ = FrameKey{};
}

Layout Renderer::LayoutFor(int topInset) const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const int inset = std::clamp(topInset, 0, std::max(0, h - 1));
    Layout l = Layout::Fit(w, h - inset);
    l.outH = h;
    l.offsetY += inset;
    return l;
}

bool Renderer::UpdateLayout() {
    const Layout l = LayoutFor(topInset_);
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
    LetPicturesGo(overlay.seconds);
    const SDL_Rect whole{0, 0, layout_.outW, layout_.outH};
    const FrameKey key{Element::changes(), scene.serial(), overlay.pressed, overlay.editing,
                       overlay.focus,      layout_.outW,   layout_.outH,    overlay.caret};
    Observe(scene, overlay);
    if (overlay.atRest) animations_.EndAll();
    // Marks popping in, when nothing else moves, are drawn again in their cells only (and where
    // they reached the frame before), so such a frame costs little more than a still one. The
    // animated logo, a popup coming in and the growing line sit between other elements: their
    // frames draw everything straight into the output, and so does the frame after the last of
    // them (they reached past their rects).
    const bool animated = Animating(scene) || Settling(overlay.seconds);
    const std::vector<SDL_Rect> popping =
        animated ? PopInAreas(scene, overlay.seconds) : std::vector<SDL_Rect>{};
    const bool wholeMoves = animated && popping.empty();
    Target& target = direct_ ? static_cast<Target&>(*surface_) : *layer_;
    std::vector<SDL_Rect> drawn{whole};
    if (wholeMoves || !DrawChanges(target, scene, overlay, key, popping, drawn)) {
        drawn.assign(1, whole);
        caret_ = SDL_Rect{0, 0, 0, 0};
        SDL_RenderSetClipRect(renderer_, nullptr);
        if (!DrawUnderPopup(scene, overlay, key)) DrawTree(scene, overlay, whole);
        heldKey_ = FrameKey{};
    }
    movedBefore_ = wholeMoves;
    movedKey_ = key;
    heldValid_ = true;
    poppedBefore_ = popping;
    target.Finish(scene, overlay, drawn);
    EndFrame();
}

bool Renderer::DrawChanges(Target& target, const Scene& scene, const Overlay& overlay,
                           const FrameKey& key, const std::vector<SDL_Rect>& popping,
                           std::vector<SDL_Rect>& drawn) {
    const auto sameOutput = [&key](const FrameKey& k) {
        return k.scene == key.scene && k.w == key.w && k.h == key.h;
    };
    const bool full = !target.Keeps() || !sameOutput(heldKey_);
    // The frame at rest after a popup came in, drawn direct: its kept picture of what lies under
    // it, darkened all the way, is what a whole redraw gives.
    const bool restAfterPopup = full && movedBefore_ && heldValid_ && sameOutput(movedKey_) &&
                                !underPixels_.empty() && underLayer_ && underLayer_->visible();
    drawn = AreasToDraw(scene, key, full, popping);
    const bool treeChanged = full || !(key == heldKey_);
    caret_ = full ? SDL_Rect{0, 0, 0, 0} : heldCaret_;
    if (!drawn.empty()) {
        if (!target.Begin()) {
            heldKey_ = FrameKey{};
            return false;
        }
        if (restAfterPopup) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            if (!DrawUnderPopup(scene, overlay, key)) DrawTree(scene, overlay, drawn.front());
        } else {
            for (const SDL_Rect& area : drawn) DrawTree(scene, overlay, area);
        }
        target.End();
    }
    heldKey_ = key;
    heldCaret_ = caret_;
    if (treeChanged) held_ = now_;
    target.Show();
    return true;
}

void Renderer::DrawCaret() {
    SDL_RenderSetClipRect(renderer_, &canvas_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 47, 128, 237, 255);
    SDL_RenderFillRect(renderer_, &caret_);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void Renderer::LetPicturesGo(double now) {
    // The pictures of what lies under a popup serve only while the popup comes in.
    // (Drawing direct, the frame at rest after the coming in still shows from them.)
    if ((under_ || !underPixels_.empty()) && !PopupSettling(now) && !(direct_ && movedBefore_)) {
        for (SDL_Texture* t : {under_, underDim_})
            if (t) SDL_DestroyTexture(t);
        under_ = underDim_ = nullptr;
        std::vector<std::uint32_t>().swap(underPixels_);
        underW_ = underH_ = 0;
        underLayer_ = nullptr;
    }
    // The picture of a growing line serves only while it grows.
    if (line_.holdsGrowing() && !animations_.LineGrowing(now)) line_.Release();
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

std::vector<SDL_Rect> Renderer::AreasToDraw(const Scene& scene, const FrameKey& key, bool full,
                                            const std::vector<SDL_Rect>& popping) const {
    if (full) return {SDL_Rect{0, 0, layout_.outW, layout_.outH}};
    std::vector<SDL_Rect> areas;
    if (!(key == heldKey_)) areas = Damage(scene, held_, now_, canvas_, RingThickness() + 1);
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
    auto add = [&](const Sprite* s, const Rect& r, const Element* e) {
        if (!s || s->name.empty() || r.w <= 0 || r.h <= 0) return;
        const bool whole = r.x <= 0 && r.y <= 0 && r.x + r.w >= kCanvasW && r.y + r.h >= kCanvasH;
        uses.push_back(SpriteUse{s->name, r, whole, e});
    };
    for (const Element* e : scene.elements()) {
        Color color;
        if (e->kind() == ElementKind::Panel || e->kind() == ElementKind::Picture)
            add(ImageSprite(*e, color), e->rect, e);
        else if (e->kind() == ElementKind::Button)
            add(static_cast<const Button*>(e)->sprite(), e->rect, e);
    }
    for (const FieldPart& part : scene.fieldParts())
        if (part.backdrop && part.part) add(part.locked, part.part->rect, part.part);
    for (const Grid* grid : scene.grids())
        for (const Sprite* s : scene.sprites())
            if (s->mark && !grid->cells.empty())
                add(s, grid->cells.front()->rect, grid->cells.front());
    return uses;
}

bool Renderer::PrepareSprite(const SpriteUse& use, int topInset) {
    return MakeUsePictures(use, topInset, nullptr).drew;
}

bool Renderer::PrepareSpriteInSteps(const SpriteUse& use, int topInset,
                                    const std::function<bool()>& timeUp) {
    return MakeUsePictures(use, topInset, &timeUp).ready;
}

Renderer::UseMade Renderer::MakeUsePictures(const SpriteUse& use, int topInset,
                                            const std::function<bool()>* timeUp) {
    UpdateLayout();
    // The layout of a screen with another inset than the one up now: the same output, the
    // canvas placed (and on a wide output sized) as that screen will have it.
    const Layout layout = topInset == topInset_ ? layout_ : LayoutFor(topInset);
    const SDL_Rect canvas = layout.ToPixels(Rect{0, 0, kCanvasW, kCanvasH});
    const SDL_Rect dst = layout.ToPixels(use.rect);
    UseMade made;
    if (dst.w <= 0 || dst.h <= 0) return made;
    // Only a background takes long enough to be made in steps (a gradient over the whole
    // output), and a background's bands meet without a seam; the rest (an unknown name too,
    // told once and left out as a frame would) is made whole.
    const bool known = art::IsKnownSprite(use.name);
    const std::function<bool()>* steps = use.fillsCanvas && known ? timeUp : nullptr;
    const SpriteKey own{use.name, dst.w, dst.h};
    if (!sprites_.Has(own)) {
        made.drew = true;
        if (steps) {
            made.ready = PaintInSteps(own, use.name, dst.w, dst.h, 0, 0, dst.w, dst.h, *steps);
            if (!made.ready) return made;
        } else {
            SpriteTexture(use.name, dst.w, dst.h);
            prepared_.push_back(own);
        }
    }
    // A background over the whole canvas, with bars beside it: its picture carried into them,
    // under the name the drawing keeps it by.
    const SDL_Rect window{0, 0, layout.outW, layout.outH};
    if (!use.fillsCanvas || SDL_RectEquals(&canvas, &window)) return made;
    const SpriteKey around = AroundKey(use.name, layout, canvas);
    if (sprites_.Has(around)) return made;
    made.drew = true;
    if (steps) {
        made.ready = PaintInSteps(around, use.name, canvas.w, canvas.h, canvas.x, canvas.y,
                                  layout.outW, layout.outH, *steps);
    } else if (known) {
        sprites_.Trim(2 * static_cast<std::size_t>(layout.outW) * layout.outH * 4);
        if (cairo_surface_t* art = art::RenderSpriteAround(
                use.name, canvas.w, canvas.h, layout.outW, layout.outH, canvas.x, canvas.y)) {
            sprites_.Upload(art, around);
            prepared_.push_back(around);
        }
    }
    return made;
}

bool Renderer::PaintInSteps(const SpriteKey& key, const std::string& name, int w, int h, int x,
                            int y, int areaW, int areaH, const std::function<bool()>& timeUp) {
    Painting& p = painting_;
    if (p.surface && (p.key != key || p.w != w || p.h != h || p.x != x || p.y != y)) DropPainting();
    if (!p.surface) {
        // Room for the drawing and its texture, both held for a moment, within the budget.
        sprites_.Trim(2 * static_cast<std::size_t>(areaW) * areaH * 4);
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, areaW, areaH);
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            // No memory for it now: the frame that shows it draws it.
            cairo_surface_destroy(s);
            return true;
        }
        p = Painting{key, name, w, h, x, y, s, 0};
    }
    // Bands of about 128 KB: a millisecond or two of cairo's time each, even for a gradient.
    const int band = std::max(1, (128 << 10) / (areaW * 4));
    do {
        const int rows = std::min(band, areaH - p.rows);
        art::PaintSpriteRows(p.surface, name, w, h, x, y, p.rows, rows);
        p.rows += rows;
    } while (p.rows < areaH && !timeUp());
    if (p.rows < areaH) return false;
    cairo_surface_t* whole = p.surface;
    p = Painting{};
    sprites_.Upload(whole, key);
    prepared_.push_back(key);
    return true;
}

void Renderer::DropPainting() {
    if (painting_.surface) cairo_surface_destroy(painting_.surface);
    painting_ = Painting{};
}

void Renderer::DrawPreparedOnce() {
    if (prepared_.empty()) return;
    if (!aside_)
        aside_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1, 1);
    SDL_Texture* before = SDL_GetRenderTarget(renderer_);
    if (aside_ && SDL_SetRenderTarget(renderer_, aside_) == 0) {
        const SDL_Rect one{0, 0, 1, 1};
        // (A picture evicted since it was made has nothing left to take in.)
        for (const SpriteKey& key : prepared_)
            if (SDL_Texture* t = sprites_.Peek(key)) SDL_RenderCopy(renderer_, t, nullptr, &one);
        SDL_RenderFlush(renderer_);
        SDL_SetRenderTarget(renderer_, before);
    }
    prepared_.clear();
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
