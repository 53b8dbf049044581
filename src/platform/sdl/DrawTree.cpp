// The element tree in drawing order, clipped to an area: the bars beside the canvas, the canvas
// from the frontmost picture that hides all below it, each element by its kind, the winning line,
// a popup on its way in, and the focus ring over all.
#include <algorithm>
#include <string>
#include <vector>

#include "art/SpriteArt.h"
#include "platform/scene.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/RendererShared.h"

namespace vx::sdl {

using namespace shared;

namespace {
// Overshoots a little and settles: a mark that lands.
double EaseOutBack(double t) {
    const double c = 1.7, u = t - 1;
    return 1 + (c + 1) * u * u * u + c * u * u;
}
}  // namespace

const Renderer::TextInputPart* Renderer::Pass::PartOf(const Element* e) const {
    for (const TextInputPart& p : parts)
        if (p.part == e) return &p;
    return nullptr;
}

bool Renderer::Pass::Hidden(const Element* e) const {
    return std::find(hidden.begin(), hidden.end(), e) != hidden.end();
}

void Renderer::DrawTree(const Scene& scene, const Overlay& overlay, const SDL_Rect& area) {
    // Everything is drawn clipped to `area`: a whole frame, or the part of the layer that
    // changed.
    SDL_RenderSetClipRect(renderer_, &area);
    area_ = area;
    // Drawing on from a popup over a picture of what lies under it: no background of its own.
    const bool over = drawFrom_ > 0;
    if (!over) DrawBars(scene, area);
    if (!SDL_IntersectRect(&area, &canvas_, &clip_)) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_RenderSetClipRect(renderer_, &clip_);
    const auto& elements = scene.elements();
    std::size_t first = over ? drawFrom_ : FirstShown(scene);
    if (!over && first == elements.size()) {
        first = 0;
        SDL_SetRenderDrawColor(renderer_, kCanvasBase.r, kCanvasBase.g, kCanvasBase.b, 255);
        SDL_RenderFillRect(renderer_, &clip_);
    }
    // A field's look belongs to its TextInput: the field picture behind it (greyed while it
    // cannot be edited), the hint Label inside it (shown only while it is empty) and the
    // warning outline over it (shown only while it is empty).
    Pass pass{scene, overlay, FieldParts(scene), HiddenFrames(scene)};
    DrawElements(pass, first, over);
    // The ring goes over the Button's own labels, unless a popup covers its Button.
    if (const Element* ring = pass.ring) {
        auto at = std::find(elements.begin(), elements.end(), ring);
        if (std::none_of(at, elements.end(),
                         [](const Element* e) { return e->visible() && IsDimLayer(*e); })) {
            const Sprite* face = static_cast<const Button*>(ring)->sprite();
            DrawFocusRing(layout_.ToPixels(ring->rect), face ? face->name : std::string());
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

Renderer::SpriteKey Renderer::AroundKey(const std::string& name, const Layout& layout,
                                        const SDL_Rect& canvas) {
    return SpriteKey{"_around:" + name + ":" + std::to_string(canvas.x) + ":" +
                         std::to_string(canvas.y) + ":" + std::to_string(canvas.w) + "x" +
                         std::to_string(canvas.h),
                     layout.outW, layout.outH};
}

void Renderer::DrawBars(const Scene& scene, const SDL_Rect& area) {
    // Only the part inside the window shows: where the canvas fills the window there are no
    // bars, and no picture of the background carried into them is made.
    const SDL_Rect window{0, 0, layout_.outW, layout_.outH};
    SDL_Rect shown, inCanvas;
    if (!SDL_IntersectRect(&area, &window, &shown)) shown = area;
    if (SDL_IntersectRect(&shown, &canvas_, &inCanvas) && SDL_RectEquals(&inCanvas, &shown)) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, kLetterbox.r, kLetterbox.g, kLetterbox.b, 255);
    SDL_RenderFillRect(renderer_, &area);
    // The bars beside or above the canvas continue the screen's own background, so the theme's
    // colours reach the window's edges.
    const Sprite* bg = Backdrop(scene);
    if (!bg) return;
    // The background is drawn for the canvas and carried on into the bars, so the two meet
    // without a seam.
    const SpriteKey key = AroundKey(bg->name, layout_, canvas_);
    SDL_Texture* t = nullptr;
    if (SpriteCache::Entry* kept = sprites_.Find(key)) {
        t = kept->texture;
    } else {
        sprites_.Trim(2 * static_cast<std::size_t>(layout_.outW) * layout_.outH * 4);
        if (cairo_surface_t* art = art::RenderSpriteAround(
                bg->name, canvas_.w, canvas_.h, layout_.outW, layout_.outH, canvas_.x, canvas_.y))
            t = sprites_.Upload(art, key);
    }
    if (!t) return;
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, t, nullptr, nullptr);
}

std::size_t Renderer::FirstShown(const Scene& scene) const {
    // Whatever lies under the last opaque image that covers the whole area cannot be seen:
    // drawing starts there (the board screen's background hides the menu's, say).
    const auto& elements = scene.elements();
    for (std::size_t i = elements.size(); i-- > 0;) {
        const Element* e = elements[i];
        if (!e->visible() || (e->kind() != ElementKind::Panel && e->kind() != ElementKind::Picture))
            continue;
        Color color;
        const Sprite* s = ImageSprite(*e, color);
        if (!s || color.a != 255 || scene.Pulses(e)) continue;
        const SDL_Rect dst = layout_.ToPixels(e->rect);
        if (dst.x <= clip_.x && dst.y <= clip_.y && dst.x + dst.w >= clip_.x + clip_.w &&
            dst.y + dst.h >= clip_.y + clip_.h && sprites_.IsOpaque(s->name, dst.w, dst.h))
            return i;
    }
    return elements.size();
}

void Renderer::DrawElements(Pass& pass, std::size_t first, bool over) {
    const auto& elements = pass.scene.elements();
    const double now = pass.overlay.seconds;
    // The winning line goes over the dim layer of the popup that follows the board, under its
    // card, so it stays in view around the popup; without a popup, over the board.
    const WinLine line = FindWinLine(pass.scene);
    const std::size_t lineAfter = LineAfter(pass.scene, line);
    std::vector<bool> done(elements.size(), false);
    const std::size_t end = std::min(elements.size(), drawTo_);
    for (std::size_t i = first; i < end; ++i) {
        const Element* e = elements[i];
        if (done[i] || !e->visible() || pass.Hidden(e)) continue;
        // The dim layer a picture under the popup already shows.
        if (!(over && i == drawFrom_)) DrawElement(pass, e);
        if (i == lineAfter) line_.Draw(line, layout_, animations_.LineGrowth(now));
        // A popup coming in: its contents are drawn moved on their way in.
        const double p = IsDimLayer(*e) ? animations_.PopupProgress(e, now) : 1.0;
        if (p >= 1.0) continue;
        std::vector<const Element*> inside;
        for (std::size_t j = i + 1; j < elements.size(); ++j) {
            const Element* c = elements[j];
            if (!c->visible() || !Contains(e, c)) continue;
            done[j] = true;
            if (!pass.Hidden(c)) inside.push_back(c);
        }
        if (!inside.empty()) DrawComingIn(pass, inside, p);
    }
}

void Renderer::DrawComingIn(Pass& pass, const std::vector<const Element*>& inside, double p) {
    // The popup rises into place as its dim layer darkens. It moves at its own size, so every
    // picture of it is the one already kept: a frame costs what drawing the popup costs.
    const Layout saved = layout_;
    layout_.offsetY += static_cast<float>((1 - p) * Animations::kPopupRise * layout_.scale);
    for (const Element* e : inside) DrawElement(pass, e);
    layout_ = saved;
}

void Renderer::DrawElement(Pass& pass, const Element* e) {
    // Elements outside the area are still walked: SDL clips their copies for next to nothing.
    const SDL_Rect dst = layout_.ToPixels(e->rect);
    const TextInputPart* part = pass.PartOf(e);
    if (part && part->onlyWhileEmpty && !part->input->text().empty()) return;
    if (!pass.scene.ConditionHolds(e)) return;
    switch (e->kind()) {
        case ElementKind::Panel:
        case ElementKind::Picture:
            DrawImageElement(pass, *e, dst, part);
            break;
        case ElementKind::Button:
            DrawButton(pass, static_cast<const Button&>(*e), dst);
            break;
        case ElementKind::Label:
            DrawLabelElement(pass, static_cast<const Label&>(*e), dst);
            break;
        case ElementKind::TextInput:
            DrawTextInputElement(pass, static_cast<const TextInput&>(*e), dst);
            break;
        case ElementKind::Slider:
            DrawSlider(static_cast<const Slider&>(*e), dst);
            break;
    }
}

void Renderer::DrawImageElement(Pass& pass, const Element& e, const SDL_Rect& dst,
                                const TextInputPart* part) {
    Color color;
    const Sprite* s = ImageSprite(e, color);
    // A field's picture shows whether the field can be edited.
    if (part && part->backdrop && s && part->locked && !part->input->interactable())
        s = part->locked;
    const TurnPart* turn = nullptr;
    for (const TurnPart& t : pass.scene.turnParts())
        if (t.badge == &e) turn = &t;
    if (turn && TurnActive(*turn)) {
        const Sprite active{"_turnBadge" + std::to_string(turn->mark)};
        DrawImage(&active, Color{}, dst, false);
    } else if (s && pass.scene.Pulses(&e) && LogoAnimated(pass.scene, &e)) {
        DrawLogo(s, color, dst, pass.overlay.seconds);
    } else if (!s && e.kind() == ElementKind::Panel) {
        // A popup's dim layer comes in with its popup.
        const double p = animations_.PopupProgress(&e, pass.overlay.seconds);
        color.a = static_cast<std::uint8_t>(color.a * p);
        DrawFill(color, dst);
    } else {
        DrawImage(s, color, dst, false);
    }
}

void Renderer::DrawButton(Pass& pass, const Button& b, const SDL_Rect& dst) {
    const double now = pass.overlay.seconds;
    Color color = b.color();
    if (pass.overlay.pressed == &b && b.interactable()) {
        // Held down: a shade darker, the feedback a phone button gives.
        color = Color{static_cast<std::uint8_t>(color.r * 0.85),
                      static_cast<std::uint8_t>(color.g * 0.85),
                      static_cast<std::uint8_t>(color.b * 0.85), color.a};
    }
    if (const Animations::PopIn* pop = animations_.PopInOf(&b, now)) {
        // A new mark grows out of the cell it lands on.
        const Sprite before{pop->from};
        DrawImage(&before, color, dst, false);
        const double q = std::clamp((now - pop->start) / Animations::kPopInSeconds, 0.0, 1.0);
        const double k = 0.55 + 0.45 * EaseOutBack(q);
        const int w = Round(static_cast<float>(dst.w * k)),
                  h = Round(static_cast<float>(dst.h * k));
        DrawImage(b.sprite(), color,
                  SDL_Rect{dst.x + (dst.w - w) / 2, dst.y + (dst.h - h) / 2, w, h}, false, dst.w,
                  dst.h);
    } else {
        DrawImage(b.sprite(), color, dst, !b.interactable());
        // The mark placed last is outlined once it has landed (the frames of its coming in stay
        // as cheap as before).
        if (&b == animations_.lastMark() && IsMark(b.sprite())) {
            const Sprite outline{"_lastMark" + std::to_string(b.sprite()->mark)};
            DrawImage(&outline, Color{}, dst, false);
        }
    }
    if (pass.overlay.focus == &b) pass.ring = &b;
}

void Renderer::DrawLabelElement(Pass& pass, const Label& label, const SDL_Rect& dst) {
    const TurnPart* turn = nullptr;
    for (const TurnPart& t : pass.scene.turnParts())
        if (t.label == &label && TurnActive(t)) turn = &t;
    if (!turn || label.text().empty()) {
        DrawLabel(label, dst, InkFor(pass.scene, label));
        return;
    }
    // The name of the side to move, white on a plate in its colour. The plate hugs the name,
    // with room at its rounded ends; a name of two lines sits on a block around its lines
    // (within the label's box, which is all its frames redraw).
    const FittedText& fit = FitLabel(label);
    int textW = 0;
    for (const std::string& l : fit.lines)
        textW = std::max(textW, text_.Width(l, fit.px, label.bold));
    // A block too for a line too long for the pill's round ends, as tall as the pill shows.
    const bool lines = fit.lines.size() > 1;
    const bool block = lines || textW + dst.h > dst.w;
    const int w = std::min(dst.w, textW + (block ? fit.lineHeight / 2 : dst.h));
    const int h = lines   ? std::min(dst.h, fit.height + fit.lineHeight / 3)
                  : block ? dst.h - 2 * (dst.h * 8 / 100)
                          : dst.h;
    const int x = label.align == TextAlign::Left    ? dst.x
                  : label.align == TextAlign::Right ? dst.x + dst.w - w
                                                    : dst.x + (dst.w - w) / 2;
    const Sprite plate{(block ? "_turnBlock" : "_turnPlate") + std::to_string(turn->mark)};
    DrawImage(&plate, Color{}, SDL_Rect{x, dst.y + (dst.h - h) / 2, w, h}, false);
    DrawLabel(label, dst, Color{255, 255, 255, label.color.a});
}

void Renderer::DrawTextInputElement(Pass& pass, const TextInput& input, const SDL_Rect& dst) {
    const Sprite* backdrop = nullptr;
    bool covered = false;
    for (const TextInputPart& p : pass.parts) {
        if (p.input != &input || !p.backdrop) continue;
        covered = true;
        Color c;
        backdrop = ImageSprite(*p.part, c);
        break;
    }
    DrawTextInput(input, dst, pass.overlay, covered, backdrop);
}

std::vector<const Element*> Renderer::HiddenFrames(const Scene& scene) {
    // The two boards' winner frames lie on one spot: the empty one must not veil the winner's
    // mark, whichever of the two is listed later.
    std::vector<const Element*> frames, marks;
    for (const Element* e : scene.elements()) {
        if (e->kind() != ElementKind::Picture || !e->visible()) continue;
        const Sprite* s = static_cast<const Picture*>(e)->sprite();
        if (!s) continue;
        if (s->frame == Sprite::Frame::Empty)
            frames.push_back(e);
        else if (s->frame == Sprite::Frame::Filled)
            marks.push_back(e);
    }
    std::vector<const Element*> hidden;
    for (const Element* f : frames)
        for (const Element* m : marks)
            if (f->rect.x == m->rect.x && f->rect.y == m->rect.y && f->rect.w == m->rect.w &&
                f->rect.h == m->rect.h)
                hidden.push_back(f);
    return hidden;
}

bool Renderer::Contains(const Element* ancestor, const Element* e) {
    for (const Element* p = e->parent(); p; p = p->parent())
        if (p == ancestor) return true;
    return false;
}

const Sprite* Renderer::Backdrop(const Scene& scene) {
    const auto& elements = scene.elements();
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        const Element* e = *it;
        if (!e->visible() || !CoversCanvas(e->rect)) continue;
        Color color;
        const Sprite* s = ImageSprite(*e, color);
        if (s && color.a == 255 && art::IsKnownSprite(s->name)) return s;
    }
    return nullptr;
}

std::vector<Renderer::TextInputPart> Renderer::FieldParts(const Scene& scene) {
    std::vector<TextInputPart> parts;
    for (const FieldPart& p : scene.fieldParts()) {
        if (!p.field->visible() || !p.part->visible()) continue;
        parts.push_back({p.field, p.part, p.backdrop, !p.backdrop, p.locked});
    }
    return parts;
}

bool Renderer::TurnActive(const TurnPart& t) {
    return t.badge->visible() && t.badge->color().a == 255;
}

}  // namespace vx::sdl
