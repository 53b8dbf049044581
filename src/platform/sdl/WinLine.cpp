// Finding the winning line on the visible board, and drawing it in stages with cairo.
#include "platform/sdl/WinLine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "art/SpriteArt.h"
#include "platform/scene.h"

namespace vx::sdl {

WinLine FindWinLine(const Scene& scene) {
    // The visible board's marks by cell; a line is a run of one mark as long as the board's
    // winning length (three on 3x3, four on 5x5), the longest one if there are several.
    const auto& elements = scene.elements();
    std::vector<int> marks;
    std::vector<std::size_t> where;
    const Grid* grid = nullptr;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const Element* e = elements[i];
        if (e->kind() != ElementKind::Button || !e->visible()) continue;
        const Scene::Cell c = scene.CellOf(e);
        if (!c.grid || (grid && c.grid != grid)) continue;
        if (!grid) {
            grid = c.grid;
            marks.assign(static_cast<std::size_t>(grid->size * grid->size), 0);
            where.assign(marks.size(), 0);
        }
        const Sprite* s = static_cast<const Button*>(e)->sprite();
        marks[static_cast<std::size_t>(c.index)] = s && s->mark ? s->mark : 0;
        where[static_cast<std::size_t>(c.index)] = i;
    }
    WinLine best;
    if (!grid) return best;
    const int side = grid->size, need = grid->line;
    auto at = [&](int x, int y) { return marks[static_cast<std::size_t>(y * side + x)]; };
    auto inside = [side](int x, int y) { return x >= 0 && y >= 0 && x < side && y < side; };
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            for (auto [dx, dy] : {std::pair{1, 0}, {0, 1}, {1, 1}, {-1, 1}}) {
                const int m = at(x, y);
                // Only from a run's first cell.
                if (!m || (inside(x - dx, y - dy) && at(x - dx, y - dy) == m)) continue;
                int n = 1;
                while (inside(x + dx * n, y + dy * n) && at(x + dx * n, y + dy * n) == m) ++n;
                if (n < need || n <= best.cells) continue;
                best.cells = n;
                best.side = side;
                best.cross = m == 1;
                best.first = y * side + x;
                best.last = (y + dy * (n - 1)) * side + x + dx * (n - 1);
                best.from = elements[where[static_cast<std::size_t>(best.first)]]->rect;
                best.to = elements[where[static_cast<std::size_t>(best.last)]]->rect;
            }
    if (best.cells)
        for (std::size_t w : where) best.lastCell = std::max(best.lastCell, w);
    return best;
}

std::string LineKey(const WinLine& line) {
    if (line.cells == 0) return std::string();
    return std::to_string(line.side) + ":" + std::to_string(line.first) + ":" +
           std::to_string(line.last) + (line.cross ? ":x" : ":o");
}

std::size_t LineAfter(const Scene& scene, const WinLine& line) {
    const auto& elements = scene.elements();
    if (line.cells == 0) return elements.size();
    for (std::size_t i = line.lastCell + 1; i < elements.size(); ++i)
        if (elements[i]->visible() && IsDimLayer(*elements[i])) return i;
    return line.lastCell;
}

// The stroke in output pixels: from (x0, y0) towards (fullX, fullY), drawn up to (x1, y1).
struct WinLinePainter::Stroke {
    double x0 = 0, y0 = 0, fullX = 0, fullY = 0, x1 = 0, y1 = 0;
    double width = 0, edge = 0, pad = 0;
    int stage = 0;
    // The pictures are kept by all that shapes them: the board, the cells, the side that won
    // (the same line won by the other side in a later round is another colour).
    std::string stages;
};

void WinLinePainter::Draw(const WinLine& line, const Layout& layout, double grown) {
    const SDL_Rect a = layout.ToPixels(line.from), b = layout.ToPixels(line.to);
    const double ax = a.x + a.w / 2.0, ay = a.y + a.h / 2.0, bx = b.x + b.w / 2.0,
                 by = b.y + b.h / 2.0;
    const double len = std::hypot(bx - ax, by - ay);
    if (len <= 0) return;
    Stroke s;
    // Past the outer cells' centres by a third of a cell, so the stroke spans the marks.
    const double cell = std::min(a.w, a.h), reach = cell * 0.33;
    const double ux = (bx - ax) / len, uy = (by - ay) / len;
    s.x0 = ax - ux * reach;
    s.y0 = ay - uy * reach;
    s.fullX = bx + ux * reach;
    s.fullY = by + uy * reach;
    // It is drawn from end to end over a short while, in a few stages.
    s.stage = static_cast<int>(std::ceil(grown * kStages));
    s.x1 = s.x0 + (s.fullX - s.x0) * s.stage / kStages;
    s.y1 = s.y0 + (s.fullY - s.y0) * s.stage / kStages;
    if (s.stage <= 0) return;
    s.width = std::max(3.0, cell * 0.13);
    s.edge = std::max(1.0, cell * 0.035);
    s.pad = s.width / 2 + s.edge + 2;
    s.stages = "_line:" + LineKey(line) + ":";
    if (s.stage < kStages)
        DrawGrowing(line, s);
    else
        DrawWhole(line, s);
}

void WinLinePainter::DrawGrowing(const WinLine& line, const Stroke& s) {
    // While it grows, one picture of the whole line's box takes each stage in turn: only the
    // part around the moving end is drawn again (and shown to SDL), so a stage costs what that
    // end covers, not the whole line.
    const int left = static_cast<int>(std::floor(std::min(s.x0, s.fullX) - s.pad)),
              top = static_cast<int>(std::floor(std::min(s.y0, s.fullY) - s.pad));
    const int w = static_cast<int>(std::ceil(std::max(s.x0, s.fullX) + s.pad)) - left,
              h = static_cast<int>(std::ceil(std::max(s.y0, s.fullY) + s.pad)) - top;
    const std::string key = s.stages + std::to_string(left) + ":" + std::to_string(top) + ":" +
                            std::to_string(w) + "x" + std::to_string(h);
    if (growing_.key != key || s.stage < growing_.stage) {
        Release();
        growing_.texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!growing_.texture) return;
        std::vector<std::uint32_t> clear(static_cast<std::size_t>(w) * h, 0);
        SDL_UpdateTexture(growing_.texture, nullptr, clear.data(), w * 4);
        SDL_SetTextureBlendMode(growing_.texture, SDL_BLENDMODE_BLEND);
        growing_.key = key;
    }
    if (s.stage > growing_.stage) {
        const double px = s.x0 + (s.fullX - s.x0) * growing_.stage / kStages,
                     py = s.y0 + (s.fullY - s.y0) * growing_.stage / kStages;
        const int rx = std::max(0, static_cast<int>(std::floor(std::min(px, s.x1) - s.pad)) - left),
                  ry = std::max(0, static_cast<int>(std::floor(std::min(py, s.y1) - s.pad)) - top);
        const int rw = std::min(w, static_cast<int>(std::ceil(std::max(px, s.x1) + s.pad)) - left) -
                       rx,
                  rh = std::min(h, static_cast<int>(std::ceil(std::max(py, s.y1) + s.pad)) - top) -
                       ry;
        // The whole stroke at this stage, drawn into a picture of that part only (moved by
        // whole pixels, so each pixel comes out as in a picture of the whole box).
        cairo_surface_t* part =
            rw > 0 && rh > 0 ? cairo_image_surface_create(CAIRO_FORMAT_ARGB32, rw, rh) : nullptr;
        if (part && cairo_surface_status(part) == CAIRO_STATUS_SUCCESS) {
            cairo_t* cr = cairo_create(part);
            art::DrawWinStroke(cr, s.x0 - left - rx, s.y0 - top - ry, s.x1 - left - rx,
                               s.y1 - top - ry, s.width, s.edge, line.cross);
            cairo_destroy(cr);
            Straighten(part);
            const SDL_Rect r{rx, ry, rw, rh};
            SDL_UpdateTexture(growing_.texture, &r, cairo_image_surface_get_data(part),
                              cairo_image_surface_get_stride(part));
        }
        if (part) cairo_surface_destroy(part);
        growing_.stage = s.stage;
    }
    const SDL_Rect dst{left, top, w, h};
    SDL_RenderCopy(renderer_, growing_.texture, nullptr, &dst);
}

void WinLinePainter::DrawWhole(const WinLine& line, const Stroke& s) {
    Release();
    const int left = static_cast<int>(std::floor(std::min(s.x0, s.x1) - s.pad)),
              top = static_cast<int>(std::floor(std::min(s.y0, s.y1) - s.pad));
    const int w = static_cast<int>(std::ceil(std::max(s.x0, s.x1) + s.pad)) - left,
              h = static_cast<int>(std::ceil(std::max(s.y0, s.y1) + s.pad)) - top;
    const SpriteCache::Key key{
        s.stages + std::to_string(s.stage) + ":" + std::to_string(left) + ":" + std::to_string(top),
        w, h};
    SDL_Texture* t = nullptr;
    if (SpriteCache::Entry* kept = sprites_.Find(key)) {
        t = kept->texture;
    } else {
        // The line only grows: the pictures of its earlier stages are not drawn again.
        sprites_.DropNamed(s.stages);
        sprites_.Trim(2 * static_cast<std::size_t>(w) * h * 4);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(surface);
        art::DrawWinStroke(cr, s.x0 - left, s.y0 - top, s.x1 - left, s.y1 - top, s.width, s.edge,
                           line.cross);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        t = sprites_.Upload(surface, key);
    }
    if (!t) return;
    const SDL_Rect dst{left, top, w, h};
    SDL_RenderCopy(renderer_, t, nullptr, &dst);
}

void WinLinePainter::Release() {
    if (growing_.texture) SDL_DestroyTexture(growing_.texture);
    growing_ = GrowingLine{};
}

}  // namespace vx::sdl
