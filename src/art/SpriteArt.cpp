// The sprites, drawn with cairo paths and gradients. Every size is a fraction of the area, so a
// sprite looks the same at any pixel size.
#include "art/SpriteArt.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <system_error>

namespace vx::art {

namespace {

// Turns a sprite name into a picture. Painters() maps names to drawing functions and takes
// per-theme colours from Themes(); both tables are built on first use and then stay put, so
// pointers into them remain valid. DrawSprite looks a name up and paints on a caller's context,
// while the Render functions make a new image surface that the caller must destroy, or return null
// for bad input. Painters draw in a box with its origin at the top left and y growing downwards,
// and they leave cairo's line and colour settings changed, so the entry points wrap them in save
// and restore or use a throwaway context. SpriteOutline repeats numbers from the painters and has
// to change with them.
constexpr double kPi = 3.14159265358979323846;

struct Rgb {
    double r, g, b;
};

// Replaces the context's whole source, gradients included, and the colour stays in force after a
// fill or stroke. Some painters rely on that to draw a second shape in the same colour.
void Set(cairo_t* cr, Rgb c, double a = 1) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

// Adds a closed path and draws nothing: the caller fills or strokes it. The radius is cut to half
// the shorter side, so a request of 20 on a 100 by 24 box gives 12 and the corner arcs never
// cross.
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path, cairo would draw a line from the current point to the start of the
    // first arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Installs the gradient as the source for whatever is filled next. Above y0 and below y1 cairo
// carries on the end colours, which lets a background run past its box without a seam.
void VerticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double a = 1) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, a);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern, so dropping this one leaves the source
    // usable.
    cairo_pattern_destroy(p);
}

// A soft drop shadow: a few stacked translucent rounded rectangles.
void Shadow(cairo_t* cr, double x, double y, double w, double h, double r, double spread) {
    // The layers grow from spread/3 to the full spread and are drawn widest first. Where all three
    // overlap the black adds up to 1 - 0.95^3, about 14%, and it falls to 5% at the rim. A layer
    // of growth s sticks out s/2 at the sides but 1.5 s at the bottom, so the light seems to come
    // from above.
    for (int i = 3; i >= 1; --i) {
        double s = spread * i / 3;
        RoundRect(cr, x - s / 2, y + s / 2, w + s, h + s, r + s / 2);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.05);
        cairo_fill(cr);
    }
}

// Ten points 36 degrees apart alternate between the outer and inner radius. The angle starts at
// -90 degrees, which is straight up because y grows downwards, so one tip points to the top.
void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < 10; ++i) {
        double a = -kPi / 2 + i * kPi / 5;
        double rad = i % 2 == 0 ? outer : inner;
        double x = cx + rad * std::cos(a), y = cy + rad * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// Fills the path in the won stars' gold, running from `top` to `bottom`, and rims it.
void GoldFill(cairo_t* cr, double top, double bottom, double rimWidth, Rgb rim) {
    VerticalGradient(cr, top, bottom, {1.0, 0.88, 0.30}, {1.0, 0.66, 0.05});
    cairo_fill_preserve(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, rimWidth);
    Set(cr, rim);
    cairo_stroke(cr);
}

// A disc over its shadow, `drop` below it; the disc's path is left for the caller to paint.
void DiscOnShadow(cairo_t* cr, double cx, double cy, double radius, double drop,
                  double shadowAlpha) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy + drop, radius, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0, 0, 0, shadowAlpha);
    cairo_fill(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
}

// The piece colours are shared by the boards' marks, the player badges and the winning line, so a
// side keeps one colour throughout. The crossed-out speaker uses kCross as well.
const Rgb kCross{0.91, 0.30, 0.34};
const Rgb kNought{0.18, 0.50, 0.93};
const Rgb kInk{0.18, 0.20, 0.25};

// `half` is measured along each axis from the centre to the ends of the lines. The round caps
// reach width / 2 further, so leave room for them when choosing sizes.
void CrossStroke(cairo_t* cr, double cx, double cy, double half, double width, Rgb c) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, cx - half, cy - half);
    cairo_line_to(cr, cx + half, cy + half);
    cairo_move_to(cr, cx + half, cy - half);
    cairo_line_to(cr, cx - half, cy + half);
    Set(cr, c);
    cairo_stroke(cr);
}

// `radius` runs to the middle of the line: the outer edge lies at radius + width / 2. The "nought"
// sprite's 0.29 m with a width of 0.12 m therefore reaches 0.35 m from its centre.
void NoughtStroke(cairo_t* cr, double cx, double cy, double radius, double width, Rgb c) {
    cairo_set_line_width(cr, width);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    Set(cr, c);
    cairo_stroke(cr);
}

// A piece with a darker under-stroke, so it reads on light and dark cells alike.
void Cross(cairo_t* cr, double cx, double cy, double half, double width) {
    cairo_save(cr);
    // The dark copy sits lower by 12% of the line width, so only a thin edge of it shows under the
    // piece. The restore must come before the second stroke, or both copies would land in the same
    // place.
    cairo_translate(cr, 0, width * 0.12);
    CrossStroke(cr, cx, cy, half, width, {0.62, 0.15, 0.20});
    cairo_restore(cr);
    CrossStroke(cr, cx, cy, half, width, kCross);
}

// Built in two passes like Cross, with the same 12% offset, so the two pieces seem equally thick.
void Nought(cairo_t* cr, double cx, double cy, double radius, double width) {
    cairo_save(cr);
    cairo_translate(cr, 0, width * 0.12);
    NoughtStroke(cr, cx, cy, radius, width, {0.10, 0.30, 0.65});
    cairo_restore(cr);
    NoughtStroke(cr, cx, cy, radius, width, kNought);
}

// A board cell's rounded tile over its shadow, its edge `border` at `lineFrac` of its size.
void Tile(cairo_t* cr, double w, double h, Rgb face, Rgb border, double lineFrac) {
    const double m = std::min(w, h);
    const double inset = m * 0.04, r = m * 0.16;
    RoundRect(cr, inset, inset + m * 0.03, w - 2 * inset, h - 2 * inset, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.18);
    cairo_fill(cr);
    RoundRect(cr, inset, inset, w - 2 * inset, h - 2 * inset - m * 0.02, r);
    Set(cr, face);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, m * lineFrac);
    Set(cr, border);
    cairo_stroke(cr);
}

// A marked cell keeps the shape of a cell, on an opaque tile: the mark is the cell's content
// and shows at full strength on every theme.
void MarkTile(cairo_t* cr, double w, double h, Rgb tint) {
    Tile(cr, w, h, tint, {0.72, 0.78, 0.90}, 0.03);
}

struct Theme {
    Rgb bgTop, bgBottom, pattern;
    double patternAlpha;
    // The score stars not yet won are outlines in "starEdge", which stands out from the header
    // by 3:1 at least; "starWon" is the gold one.
    Rgb cell, cellBorder, star, starEdge, frameA, frameB;
    // The board's header and the popups' cards.
    Rgb headerTop, headerBottom, cardTop, cardBottom, cardEdge;
};

const std::map<std::string, Theme>& Themes() {
    static const std::map<std::string, Theme> themes = {
        {"default",
         {{0.97, 0.98, 1.00},
          {0.83, 0.89, 0.97},
          {0.40, 0.52, 0.75},
          0.10,
          {1.00, 1.00, 1.00},
          {0.72, 0.80, 0.92},
          {0.84, 0.88, 0.95},
          {0.30, 0.40, 0.62},
          {0.25, 0.50, 0.90},
          {0.50, 0.74, 1.00},
          {0.90, 0.94, 1.00},
          {0.74, 0.84, 0.98},
          {1.00, 1.00, 1.00},
          {0.95, 0.96, 0.99},
          {0.76, 0.82, 0.92}}},
        {"dark",
         {{0.11, 0.12, 0.15},
          {0.17, 0.19, 0.25},
          {0.35, 0.55, 0.95},
          0.12,
          {0.21, 0.23, 0.28},
          {0.28, 0.48, 0.88},
          {0.30, 0.34, 0.44},
          {0.50, 0.66, 1.00},
          {0.22, 0.42, 0.82},
          {0.50, 0.68, 1.00},
          {0.22, 0.24, 0.31},
          {0.16, 0.18, 0.24},
          {0.20, 0.22, 0.28},
          {0.16, 0.18, 0.23},
          {0.40, 0.48, 0.66}}},
        {"purple",
         {{0.29, 0.11, 0.44},
          {0.52, 0.21, 0.64},
          {1.00, 0.72, 1.00},
          0.12,
          {0.41, 0.19, 0.55},
          {0.86, 0.56, 0.96},
          {0.58, 0.36, 0.70},
          {1.00, 0.70, 0.92},
          {0.72, 0.40, 0.95},
          {1.00, 0.70, 0.95},
          {0.40, 0.18, 0.55},
          {0.30, 0.12, 0.44},
          {0.38, 0.18, 0.52},
          {0.31, 0.13, 0.44},
          {0.78, 0.56, 0.92}}},
    };
    return themes;
}

// Marks a surface PaintSpriteRows is painting a band of.
const cairo_user_data_key_t kPaintingRows{};

// What a pattern that runs on past the sprite's box covers, in user space: the whole surface
// being painted (the clip's extents, or the whole surface when only a band of it is painted now).
void RunOnExtents(cairo_t* cr, double& x0, double& y0, double& x1, double& y1) {
    cairo_surface_t* target = cairo_get_target(cr);
    if (!cairo_surface_get_user_data(target, &kPaintingRows)) {
        cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
        return;
    }
    x0 = 0, y0 = 0;
    x1 = cairo_image_surface_get_width(target), y1 = cairo_image_surface_get_height(target);
    cairo_device_to_user(cr, &x0, &y0);
    cairo_device_to_user(cr, &x1, &y1);
}

// A scatter of faint pieces, placed by a fixed pattern so every size shows the same picture.
void PiecePattern(cairo_t* cr, double w, double h, Rgb c, double alpha) {
    const double cell = std::min(w, h) / 4.5;
    // The pattern runs on past the box wherever the surface does (the window's bars).
    double cx0, cy0, cx1, cy1;
    RunOnExtents(cr, cx0, cy0, cx1, cy1);
    auto mod = [](int a, int n) { return ((a % n) + n) % n; };
    const int rowFrom = std::min(0, static_cast<int>(std::floor((cy0 - cell * 0.5) / cell)) - 1);
    for (int row = rowFrom;; ++row) {
        const double y = cell * 0.5 + row * cell;
        if (y >= std::max(h, cy1) + cell) break;
        const double x0 = mod(row, 2) * cell / 2;
        const int colFrom = std::min(0, static_cast<int>(std::floor((cx0 - x0) / cell)) - 1);
        for (int col = colFrom;; ++col) {
            const double x = x0 + col * cell;
            if (x >= std::max(w, cx1) + cell) break;
            double s = cell * 0.16;
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, (mod(row * 7 + col * 3, 5) - 2) * 0.12);
            if (mod(row + col, 2) == 0) {
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_set_line_width(cr, s * 0.45);
                cairo_move_to(cr, -s, -s);
                cairo_line_to(cr, s, s);
                cairo_move_to(cr, s, -s);
                cairo_line_to(cr, -s, s);
            } else {
                cairo_set_line_width(cr, s * 0.45);
                cairo_new_sub_path(cr);
                cairo_arc(cr, 0, 0, s, 0, 2 * kPi);
            }
            Set(cr, c, alpha);
            cairo_stroke(cr);
            cairo_restore(cr);
        }
    }
}

// Paints the gradient, then the pieces, then the glow, so the glow also lightens the pieces near
// the title. cairo_paint covers the whole clip rather than the w by h box, which is how the
// picture fills a larger surface.
void MenuBackground(cairo_t* cr, double w, double h, const Theme& t) {
    VerticalGradient(cr, 0, h, t.bgTop, t.bgBottom);
    cairo_paint(cr);
    PiecePattern(cr, w, h, t.pattern, t.patternAlpha);
    // A soft glow behind the title area.
    cairo_pattern_t* glow = cairo_pattern_create_radial(w / 2, h * 0.2, 0, w / 2, h * 0.2, w * 0.7);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 0.18);
    // The glow ends in white at zero alpha, so it fades out without an edge, and the area beyond
    // its radius stays untouched.
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
}

void GameBackground(cairo_t* cr, double w, double h, const Theme& t) {
    VerticalGradient(cr, 0, h, t.bgBottom, t.bgTop);
    cairo_paint(cr);
    // Diagonal pin stripes: quieter than the menu's pattern, so the board stands out.
    const double step = std::min(w, h) / 14;
    cairo_set_line_width(cr, step * 0.18);
    // The stripes run on past the box wherever the surface does (the window's bars).
    double cx0, cy0, cx1, cy1;
    RunOnExtents(cr, cx0, cy0, cx1, cy1);
    const double d = std::max({0.0, -cy0, cy1 - h});
    const double from = -h - d - std::ceil(std::max(0.0, -cx0) / step) * step;
    for (double x = from; x < std::max(w, cx1) + d; x += step) {
        cairo_move_to(cr, x - d, h + d);
        cairo_line_to(cr, x + h + d, -d);
    }
    Set(cr, t.pattern, t.patternAlpha * 0.55);
    cairo_stroke(cr);
}

void Cell(cairo_t* cr, double w, double h, const Theme& t) {
    Tile(cr, w, h, t.cell, t.cellBorder, 0.035);
}

// A star not yet won: an outline only, so it never looks more earned than the gold one.
void ThemeStar(cairo_t* cr, double w, double h, const Theme& t) {
    const double m = std::min(w, h);
    StarPath(cr, w / 2, h / 2 + m * 0.03, m * 0.42, m * 0.18);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, m * 0.08);
    Set(cr, t.starEdge);
    cairo_stroke(cr);
}

// `thickness` is a fraction of the shorter side. The path runs half a line width inside the box,
// so the stroke's outer edge falls exactly on the box and nothing is cut off.
void WinnerFrame(cairo_t* cr, double w, double h, const Theme& t, double thickness) {
    const double m = std::min(w, h);
    const double lw = m * thickness, r = m * 0.07;
    RoundRect(cr, lw / 2, lw / 2, w - lw, h - lw, r);
    Set(cr, t.cell, 0.25);
    cairo_fill_preserve(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgb(p, 0, t.frameA.r, t.frameA.g, t.frameA.b);
    cairo_pattern_add_color_stop_rgb(p, 1, t.frameB.r, t.frameB.g, t.frameB.b);
    cairo_set_source(cr, p);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
    // Small stars in the corners mark it as the winner's frame.
    for (auto [x, y] : {std::pair{lw * 1.6, lw * 1.6},
                        {w - lw * 1.6, lw * 1.6},
                        {lw * 1.6, h - lw * 1.6},
                        {w - lw * 1.6, h - lw * 1.6}}) {
        // The stars overlap the frame line, which covers 0 to lw from the edge: an upper star's
        // tip lies at 1.6 lw - 0.9 lw = 0.7 lw.
        StarPath(cr, x, y, lw * 0.9, lw * 0.4);
        Set(cr, t.frameB);
        cairo_fill(cr);
    }
}

// Fits a drawing 1.7 times as wide as it is high into the box and centres it: a box of 340 by 100
// gives m = 100. DrawIcon depends on these proportions for its own placement.
void Logo(cairo_t* cr, double w, double h) {
    const double m = std::min(w / 1.7, h);
    const double cx = w / 2, cy = h / 2;
    const double half = m * 0.28, lw = m * 0.15;
    // White outlines keep the pieces apart where they overlap.
    CrossStroke(cr, cx - m * 0.36, cy, half, lw + m * 0.07, {1, 1, 1});
    Cross(cr, cx - m * 0.36, cy, half, lw);
    // This outline has to come after the cross, since it cuts a white gap into the cross where the
    // two pieces overlap. The star is drawn last and lies over both.
    NoughtStroke(cr, cx + m * 0.36, cy, m * 0.3, lw + m * 0.07, {1, 1, 1});
    Nought(cr, cx + m * 0.36, cy, m * 0.3, lw);
    StarPath(cr, cx, cy - m * 0.38, m * 0.09, m * 0.04);
    Set(cr, {1.0, 0.78, 0.16});
    cairo_fill(cr);
}

void IntroBackground(cairo_t* cr, double w, double h) {
    VerticalGradient(cr, 0, h, {0.99, 0.99, 1.0}, {0.80, 0.90, 0.96});
    cairo_paint(cr);
    const double m = std::min(w, h);
    // These colours are kCross and kNought written out as numbers, so a change to those constants
    // does not reach this picture.
    CrossStroke(cr, w * 0.15, h * 0.12, m * 0.18, m * 0.07, {0.91, 0.30, 0.34});
    NoughtStroke(cr, w * 0.88, h * 0.86, m * 0.22, m * 0.07, {0.18, 0.50, 0.93});
    // Knock the big pieces back to a watermark.
    VerticalGradient(cr, 0, h, {0.99, 0.99, 1.0}, {0.80, 0.90, 0.96}, 0.82);
    // Painting the same gradient again at 82% opacity leaves 18% of the big pieces' strength and
    // does not alter the background around them. The small pattern comes afterwards, so it is not
    // faded.
    cairo_paint(cr);
    PiecePattern(cr, w, h, {0.35, 0.50, 0.70}, 0.06);
}

void ButtonShape(cairo_t* cr, double w, double h, double radiusFrac, Rgb top, Rgb bottom,
                 Rgb edge) {
    // With m = 100 the base ends at 96.5 and the face at 89.5, so 7 units of the edge colour show
    // under the face.
    const double m = std::min(w, h);
    const double r = m * radiusFrac, lw = m * 0.035, sh = m * 0.07;
    // The darker base under the face gives the button its depth.
    RoundRect(cr, lw, lw + sh, w - 2 * lw, h - 2 * lw - sh, r);
    Set(cr, edge);
    cairo_fill(cr);
    RoundRect(cr, lw, lw, w - 2 * lw, h - 2 * lw - sh, r);
    VerticalGradient(cr, lw, h - sh, top, bottom);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, lw);
    Set(cr, edge);
    cairo_stroke(cr);
    // A gloss line along the top.
    cairo_set_line_width(cr, m * 0.035);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The line starts and ends one corner radius from the sides, which keeps it on the straight
    // part of the top edge.
    cairo_move_to(cr, r, lw * 3);
    cairo_line_to(cr, w - r, lw * 3);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_stroke(cr);
}

void Popup(cairo_t* cr, double w, double h, const Theme& t) {
    const double m = std::min(w, h), r = m * 0.07, pad = m * 0.03;
    Shadow(cr, pad, pad, w - 2 * pad, h - 2 * pad, r, pad);
    RoundRect(cr, pad, pad, w - 2 * pad, h - 2 * pad * 1.5, r);
    VerticalGradient(cr, 0, h, t.cardTop, t.cardBottom);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, m * 0.012);
    Set(cr, t.cardEdge);
    cairo_stroke(cr);
}

// The match won: a gold ring around the result popup, three won stars on its top edge.
void MatchWon(cairo_t* cr, double w, double h) {
    const double top = h * 0.16, lw = h * 0.03, star = h * 0.085;
    RoundRect(cr, lw, top, w - 2 * lw, h - top - lw, h * 0.07);
    cairo_set_line_width(cr, lw);
    Set(cr, {0.96, 0.70, 0.10});
    cairo_stroke(cr);
    for (int i = -1; i <= 1; ++i) {
        const double cx = w / 2 + i * star * 2.6, cy = top - (i == 0 ? star * 0.35 : 0);
        StarPath(cr, cx, cy, star, star * 0.43);
        GoldFill(cr, cy - star, cy + star, star * 0.16, {0.78, 0.46, 0.02});
    }
}

void Header(cairo_t* cr, double w, double h, const Theme& t) {
    // Flush with the top of the screen: square top corners, rounded bottom ones.
    const double r = std::min(w, h) * 0.12, drop = std::min(w, h) * 0.03;
    auto shape = [&](double bottom) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, w, 0);
        cairo_arc(cr, w - r, bottom - r, r, 0, kPi / 2);
        cairo_arc(cr, r, bottom - r, r, kPi / 2, kPi);
        cairo_close_path(cr);
    };
    shape(h);
    cairo_set_source_rgba(cr, 0.20, 0.32, 0.55, 0.35);
    cairo_fill(cr);
    shape(h - drop);
    VerticalGradient(cr, 0, h, t.headerTop, t.headerBottom);
    cairo_fill(cr);
}

void PlayerBadge(cairo_t* cr, double w, double h, bool cross) {
    const double m = std::min(w, h), cx = w / 2, cy = h / 2;
    DiscOnShadow(cr, cx, cy, m * 0.45, m * 0.03, 0.18);
    Set(cr, {1, 1, 1});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, m * 0.06);
    Set(cr, cross ? kCross : kNought);
    cairo_stroke(cr);
    if (cross)
        Cross(cr, cx, cy, m * 0.18, m * 0.11);
    else
        Nought(cr, cx, cy, m * 0.2, m * 0.1);
}

// The side to move, in its colour deep enough for white on it: the badge as a solid disc with a
// white mark, and a plate behind its name.
const Rgb kCrossDeep{0.78, 0.20, 0.24};
const Rgb kNoughtDeep{0.12, 0.40, 0.82};

void TurnBadge(cairo_t* cr, double w, double h, bool cross) {
    const double m = std::min(w, h), cx = w / 2, cy = h / 2;
    DiscOnShadow(cr, cx, cy, m * 0.47, m * 0.03, 0.22);
    Set(cr, cross ? kCrossDeep : kNoughtDeep);
    cairo_fill(cr);
    if (cross)
        CrossStroke(cr, cx, cy, m * 0.18, m * 0.11, {1, 1, 1});
    else
        NoughtStroke(cr, cx, cy, m * 0.2, m * 0.1, {1, 1, 1});
}

void TurnPlate(cairo_t* cr, double w, double h, bool cross) {
    const double m = std::min(w, h);
    RoundRect(cr, 0, m * 0.08, w, h - m * 0.16, (h - m * 0.16) / 2);
    Set(cr, cross ? kCrossDeep : kNoughtDeep);
    cairo_fill(cr);
}

// The same plate behind a name of two lines or more: a block with rounded corners, as a pill
// that tall would leave the lines' ends outside its rounded sides.
void TurnBlock(cairo_t* cr, double w, double h, bool cross) {
    RoundRect(cr, 0, 0, w, h, std::min(w, h) * 0.2);
    Set(cr, cross ? kCrossDeep : kNoughtDeep);
    cairo_fill(cr);
}

// The mark placed last: its tile's edge drawn again in the side's deep colour.
void LastMarkOutline(cairo_t* cr, double w, double h, bool cross) {
    const double m = std::min(w, h), inset = m * 0.04, r = m * 0.16, lw = m * 0.06;
    RoundRect(cr, inset + lw / 2, inset + lw / 2, w - 2 * inset - lw, h - 2 * inset - lw - m * 0.02,
              r - lw / 2);
    cairo_set_line_width(cr, lw);
    Set(cr, cross ? Rgb{0.62, 0.15, 0.20} : Rgb{0.10, 0.30, 0.65});
    cairo_stroke(cr);
}

void WinMark(cairo_t* cr, double w, double h, bool cross, bool big) {
    const double m = std::min(w, h), inset = m * (big ? 0.04 : 0.03);
    RoundRect(cr, inset, inset, w - 2 * inset, h - 2 * inset, m * 0.16);
    // The radius of 0.7 m is close to a square's half diagonal of 0.707 m, so the deeper gold is
    // reached only near the corners.
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, m * 0.7);
    cairo_pattern_add_color_stop_rgba(p, 0, 1.0, 0.95, 0.65, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 1, 1.0, 0.76, 0.20, 0.95);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, m * 0.04);
    Set(cr, {0.90, 0.60, 0.05});
    cairo_stroke(cr);
    const double scale = big ? 1.0 : 0.9;
    if (cross)
        Cross(cr, w / 2, h / 2, m * 0.26 * scale, m * 0.14 * scale);
    else
        Nought(cr, w / 2, h / 2, m * 0.28 * scale, m * 0.12 * scale);
}

void StarWon(cairo_t* cr, double w, double h) {
    const double m = std::min(w, h), cx = w / 2, cy = h / 2;
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, m * 0.5);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.9, 0.4, 0.6);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1.0, 0.9, 0.4, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    StarPath(cr, cx, cy + m * 0.03, m * 0.42, m * 0.18);
    GoldFill(cr, 0, h, m * 0.045, {0.80, 0.48, 0.02});
}

void Speaker(cairo_t* cr, double w, double h, bool on) {
    const double m = std::min(w, h), cx = w / 2, cy = h / 2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, m * 0.46, 0, 2 * kPi);
    VerticalGradient(cr, 0, h, {1, 1, 1}, {0.86, 0.91, 0.98});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, m * 0.04);
    Set(cr, {0.55, 0.68, 0.88});
    cairo_stroke(cr);
    // The icon is laid out in units of s from the speaker's left edge: the cone's mouth is at 2.4
    // s and the larger sound wave ends at 5.2 s. That is 0.30 m right of the centre, within the
    // disc's 0.46 m.
    const double s = m * 0.1, x0 = cx - m * 0.22;
    cairo_move_to(cr, x0, cy - s);
    cairo_line_to(cr, x0 + s, cy - s);
    cairo_line_to(cr, x0 + s * 2.4, cy - s * 2.3);
    cairo_line_to(cr, x0 + s * 2.4, cy + s * 2.3);
    cairo_line_to(cr, x0 + s, cy + s);
    cairo_line_to(cr, x0, cy + s);
    cairo_close_path(cr);
    Set(cr, kInk);
    cairo_fill(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, m * 0.05);
    if (on) {
        for (int i = 1; i <= 2; ++i) {
            // Starts each wave on its own; otherwise cairo would join the end of the first arc to
            // the start of the second.
            cairo_new_sub_path(cr);
            cairo_arc(cr, x0 + s * 2.4, cy, s * (1.0 + i * 0.9), -kPi / 4, kPi / 4);
        }
        Set(cr, {0.20, 0.65, 0.40});
        cairo_stroke(cr);
    } else {
        const double x = x0 + s * 3.6, d = s * 0.9;
        cairo_move_to(cr, x, cy - d);
        cairo_line_to(cr, x + 2 * d, cy + d);
        cairo_move_to(cr, x + 2 * d, cy - d);
        cairo_line_to(cr, x, cy + d);
        Set(cr, kCross);
        cairo_stroke(cr);
    }
}

void VideoIcon(cairo_t* cr, double w, double h, bool loaded) {
    const double m = std::min(w, h);
    RoundRect(cr, m * 0.05, m * 0.12, w - m * 0.1, h - m * 0.24, m * 0.16);
    if (loaded)
        VerticalGradient(cr, 0, h, {0.35, 0.80, 0.50}, {0.18, 0.62, 0.36});
    else
        VerticalGradient(cr, 0, h, {0.78, 0.80, 0.84}, {0.62, 0.64, 0.69});
    cairo_fill(cr);
    const double cx = w / 2, cy = h / 2, s = m * 0.2;
    if (loaded) {
        // The triangle reaches 0.7 s to the left but a full s to the right. Its weight lies at the
        // blunt side, so an even split would look off centre.
        cairo_move_to(cr, cx - s * 0.7, cy - s);
        cairo_line_to(cr, cx + s, cy);
        cairo_line_to(cr, cx - s * 0.7, cy + s);
        cairo_close_path(cr);
        Set(cr, {1, 1, 1});
        cairo_fill(cr);
    } else {
        // An open ring: the usual sign of something still loading.
        cairo_set_line_width(cr, m * 0.07);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_new_sub_path(cr);
        // With y pointing down the arc runs clockwise from the right by way of the bottom and left
        // to the top, which leaves the upper right quarter open.
        cairo_arc(cr, cx, cy, s, 0, 1.5 * kPi);
        Set(cr, {1, 1, 1});
        cairo_stroke(cr);
    }
}

void ThemeSwatch(cairo_t* cr, double w, double h, const Theme& t) {
    const double m = std::min(w, h), r = m * 0.14, lw = m * 0.04;
    RoundRect(cr, lw, lw, w - 2 * lw, h - 2 * lw, r);
    VerticalGradient(cr, 0, h, t.bgTop, t.bgBottom);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, lw);
    Set(cr, t.cellBorder);
    cairo_stroke(cr);
    // A miniature board in the theme's cells, with one piece of each kind.
    const double board = m * 0.6, cs = board / 3, x0 = (w - board) / 2, y0 = (h - board) / 2;
    // i % 3 is the column and i / 3 the row. For a square of 100 the board is 60 wide and starts
    // at 20, with cells of 20; the three samples then sit on the diagonal at 30, 50 and 70.
    for (int i = 0; i < 9; ++i) {
        double x = x0 + (i % 3) * cs, y = y0 + (i / 3) * cs;
        RoundRect(cr, x + cs * 0.08, y + cs * 0.08, cs * 0.84, cs * 0.84, cs * 0.2);
        Set(cr, t.cell);
        cairo_fill(cr);
    }
    Cross(cr, x0 + cs * 0.5, y0 + cs * 0.5, cs * 0.24, cs * 0.14);
    Nought(cr, x0 + cs * 1.5, y0 + cs * 1.5, cs * 0.26, cs * 0.12);
    StarPath(cr, x0 + cs * 2.5, y0 + cs * 2.5, cs * 0.34, cs * 0.15);
    Set(cr, t.star);
    cairo_fill(cr);
}

void InputField(cairo_t* cr, double w, double h) {
    const double m = std::min(w, h), r = m * 0.22, lw = m * 0.04;
    RoundRect(cr, lw, lw, w - 2 * lw, h - 2 * lw, r);
    Set(cr, {1, 1, 1});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, lw);
    Set(cr, {0.62, 0.71, 0.86});
    cairo_stroke(cr);
    // Inner shadow along the top edge, the look of a field one types into.
    RoundRect(cr, lw * 1.5, lw * 1.5, w - 3 * lw, m * 0.16, r * 0.6);
    // The strip is 0.16 m high, so in a wide field RoundRect cuts the requested radius of 0.132 m
    // to 0.08 m and the strip gets fully round ends.
    cairo_set_source_rgba(cr, 0.2, 0.3, 0.5, 0.06);
    cairo_fill(cr);
}

// A field that cannot be edited: flat and grey, with a small padlock at its end.
void InputLocked(cairo_t* cr, double w, double h) {
    const double m = std::min(w, h), r = m * 0.22, lw = m * 0.04;
    RoundRect(cr, lw, lw, w - 2 * lw, h - 2 * lw, r);
    Set(cr, {0.89, 0.91, 0.94});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, lw);
    Set(cr, {0.76, 0.80, 0.87});
    cairo_stroke(cr);
    // In a wide field m is the height, so the padlock's centre stays half a height from the right
    // end however long the field is.
    const double s = m * 0.16, cx = w - m * 0.5, cy = h / 2 + s * 0.35;
    cairo_set_line_width(cr, s * 0.35);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy - s * 0.7, s * 0.62, kPi, 2 * kPi);
    cairo_line_to(cr, cx + s * 0.62, cy - s * 0.2);
    cairo_move_to(cr, cx - s * 0.62, cy - s * 0.2);
    cairo_line_to(cr, cx - s * 0.62, cy - s * 0.7);
    Set(cr, {0.55, 0.60, 0.68});
    cairo_stroke(cr);
    RoundRect(cr, cx - s, cy - s * 0.3, 2 * s, s * 1.5, s * 0.25);
    // No colour is set for the body: it takes the grey last used for the shackle, so the two
    // match.
    cairo_fill(cr);
}

const Rgb kWarning{0.84, 0.27, 0.25};

// The outline of a field that must be filled in, with a warning badge at its end.
void InputAlert(cairo_t* cr, double w, double h) {
    const double m = std::min(w, h), lw = m * 0.07, r = m * 0.24;
    // The inside is left unfilled so the field beneath shows through. The line covers 0 to 0.07 m
    // from the edge, enough to hide the 0.02 to 0.06 m border of an "input" sprite of the same
    // size.
    RoundRect(cr, lw / 2, lw / 2, w - lw, h - lw, r);
    cairo_set_line_width(cr, lw);
    Set(cr, kWarning);
    cairo_stroke(cr);
    const double br = m * 0.22, cx = w - m * 0.5, cy = h / 2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, br, 0, 2 * kPi);
    cairo_fill(cr);
    // The round cap is required, not just a matter of looks: with cairo's default butt cap the
    // zero-length line below would draw nothing.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, br * 0.28);
    cairo_move_to(cr, cx, cy - br * 0.5);
    cairo_line_to(cr, cx, cy + br * 0.1);
    cairo_move_to(cr, cx, cy + br * 0.5);
    cairo_line_to(cr, cx, cy + br * 0.5);  // a round cap on nothing: the dot
    Set(cr, {1, 1, 1});
    cairo_stroke(cr);
}

// A plain card for choices that show a picture (the theme previews).
void Card(cairo_t* cr, double w, double h) {
    const double m = std::min(w, h), r = m * 0.09, pad = m * 0.02;
    Shadow(cr, pad, pad, w - 2 * pad, h - 2 * pad, r, pad * 1.5);
    RoundRect(cr, pad, pad, w - 2 * pad, h - 2 * pad - pad, r);
    VerticalGradient(cr, 0, h, {1, 1, 1}, {0.94, 0.96, 0.99});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, m * 0.012);
    Set(cr, {0.70, 0.78, 0.90});
    cairo_stroke(cr);
}

// The note that something was copied: a white check mark on a green disc.
void CopiedCheck(cairo_t* cr, double w, double h) {
    const double m = std::min(w, h), cx = w / 2, cy = h / 2, r = m * 0.46;
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    VerticalGradient(cr, cy - r, cy + r, {0.35, 0.80, 0.50}, {0.18, 0.62, 0.36});
    cairo_fill(cr);
    // The three points form one open path, so the elbow gets a single round join and the white is
    // laid down once.
    cairo_move_to(cr, cx - r * 0.48, cy + r * 0.02);
    cairo_line_to(cr, cx - r * 0.12, cy + r * 0.36);
    cairo_line_to(cr, cx + r * 0.50, cy - r * 0.32);
    cairo_set_line_width(cr, m * 0.11);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Set(cr, {1, 1, 1});
    cairo_stroke(cr);
}

// A theme not unlocked yet: a white padlock on a dark disc, plain on any card.
void Padlock(cairo_t* cr, double w, double h) {
    const double m = std::min(w, h), cx = w / 2, cy = h / 2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, m * 0.46, 0, 2 * kPi);
    Set(cr, {0.22, 0.24, 0.30});
    cairo_fill(cr);
    const double s = m * 0.16;
    cairo_set_line_width(cr, s * 0.45);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy - s * 0.35, s * 0.85, kPi, 2 * kPi);
    cairo_line_to(cr, cx + s * 0.85, cy + s * 0.2);
    cairo_move_to(cr, cx - s * 0.85, cy + s * 0.2);
    cairo_line_to(cr, cx - s * 0.85, cy - s * 0.35);
    Set(cr, {1, 1, 1});
    cairo_stroke(cr);
    RoundRect(cr, cx - s * 1.35, cy, s * 2.7, s * 2.0, s * 0.35);
    cairo_fill(cr);
}

void SliderTrack(cairo_t* cr, double w, double h) {
    RoundRect(cr, 0, 0, w, h, h / 2);
    Set(cr, {0.80, 0.85, 0.92});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, h * 0.08);
    Set(cr, {0.62, 0.70, 0.84});
    cairo_stroke(cr);
}

void SliderFill(cairo_t* cr, double w, double h) {
    // When the fill is narrower than it is high, RoundRect cuts the radius to w / 2: a fill of 4
    // by 10 gets corners of 2 instead of 5.
    RoundRect(cr, 0, 0, w, h, h / 2);
    // The gradient spans the fill's current width rather than the whole track, so both end colours
    // appear at any level.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.18, 0.50, 0.93);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.35, 0.75, 0.95);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

using Painter = std::function<void(cairo_t*, double, double)>;

const std::map<std::string, Painter>& Painters() {
    static const std::map<std::string, Painter> painters = [] {
        std::map<std::string, Painter> p;
        p["cross"] = [](cairo_t* cr, double w, double h) {
            double m = std::min(w, h);
            MarkTile(cr, w, h, {1.0, 0.96, 0.96});
            Cross(cr, w / 2, h / 2, m * 0.28, m * 0.14);
        };
        p["nought"] = [](cairo_t* cr, double w, double h) {
            double m = std::min(w, h);
            MarkTile(cr, w, h, {0.95, 0.97, 1.0});
            Nought(cr, w / 2, h / 2, m * 0.29, m * 0.12);
        };
        p["starWon"] = StarWon;
        p["winX3"] = [](cairo_t* cr, double w, double h) { WinMark(cr, w, h, true, true); };
        p["winO3"] = [](cairo_t* cr, double w, double h) { WinMark(cr, w, h, false, true); };
        // Both boards' winner frames are one picture: the popup is the same for both.
        p["winX4"] = [](cairo_t* cr, double w, double h) { WinMark(cr, w, h, true, true); };
        p["winO4"] = [](cairo_t* cr, double w, double h) { WinMark(cr, w, h, false, true); };
        for (const auto& [name, theme] : Themes()) {
            const Theme* t = &theme;
            p["menuBackground_" + name] = [t](cairo_t* cr, double w, double h) {
                MenuBackground(cr, w, h, *t);
            };
            p["gameBackground_" + name] = [t](cairo_t* cr, double w, double h) {
                GameBackground(cr, w, h, *t);
            };
            p["winnerFrame3_" + name] = [t](cairo_t* cr, double w, double h) {
                WinnerFrame(cr, w, h, *t, 0.035);
            };
            p["winnerFrame4_" + name] = [t](cairo_t* cr, double w, double h) {
                WinnerFrame(cr, w, h, *t, 0.035);
            };
            p["cell_" + name] = [t](cairo_t* cr, double w, double h) { Cell(cr, w, h, *t); };
            p["star_" + name] = [t](cairo_t* cr, double w, double h) { ThemeStar(cr, w, h, *t); };
            // The theme screen's preview: "themeDefault", "themeDark", ...
            std::string swatch = "theme" + name;
            swatch[5] = static_cast<char>(std::toupper(static_cast<unsigned char>(swatch[5])));
            p[swatch] = [t](cairo_t* cr, double w, double h) { ThemeSwatch(cr, w, h, *t); };
        }
        p["logo"] = Logo;
        p["introBackground"] = IntroBackground;
        p["soundOn"] = [](cairo_t* cr, double w, double h) { Speaker(cr, w, h, true); };
        p["soundOff"] = [](cairo_t* cr, double w, double h) { Speaker(cr, w, h, false); };
        // White text sits on the buttons: their faces are deep enough for 4.5:1 everywhere,
        // the light top of the gradient included.
        p["button"] = [](cairo_t* cr, double w, double h) {
            ButtonShape(cr, w, h, 0.42, {0.15, 0.42, 0.82}, {0.10, 0.32, 0.70}, {0.06, 0.20, 0.48});
        };
        p["buttonSmall"] = [](cairo_t* cr, double w, double h) {
            ButtonShape(cr, w, h, 0.30, {0.76, 0.33, 0.07}, {0.66, 0.26, 0.04}, {0.46, 0.17, 0.03});
        };
        // A choice that cancels or dismisses, and one that destroys or leaves: the same pill as
        // a confirming button, so a row reads as one, in colours of their own, as deep as the
        // confirming face so white text keeps 4.5:1.
        p["buttonCancel"] = [](cairo_t* cr, double w, double h) {
            ButtonShape(cr, w, h, 0.42, {0.36, 0.40, 0.47}, {0.28, 0.32, 0.39}, {0.18, 0.21, 0.27});
        };
        p["buttonDanger"] = [](cairo_t* cr, double w, double h) {
            ButtonShape(cr, w, h, 0.42, {0.80, 0.22, 0.20}, {0.68, 0.14, 0.14}, {0.48, 0.08, 0.08});
        };
        p["matchWon"] = MatchWon;
        for (const auto& [name, theme] : Themes()) {
            const Theme* t = &theme;
            const std::string suffix = name == "default" ? "" : "_" + name;
            p["popup" + suffix] = [t](cairo_t* cr, double w, double h) { Popup(cr, w, h, *t); };
            p["header" + suffix] = [t](cairo_t* cr, double w, double h) { Header(cr, w, h, *t); };
        }
        p["playerX"] = [](cairo_t* cr, double w, double h) { PlayerBadge(cr, w, h, true); };
        p["playerO"] = [](cairo_t* cr, double w, double h) { PlayerBadge(cr, w, h, false); };
        p["videoLoaded"] = [](cairo_t* cr, double w, double h) { VideoIcon(cr, w, h, true); };
        p["videoLoading"] = [](cairo_t* cr, double w, double h) { VideoIcon(cr, w, h, false); };
        p["input"] = InputField;
        p["inputLocked"] = InputLocked;
        p["inputAlert"] = InputAlert;
        p["card"] = Card;
        p["copied"] = CopiedCheck;
        p["padlock"] = Padlock;
        // The window's own pieces; the leading underscore keeps them apart from scene names.
        p["_sliderTrack"] = SliderTrack;
        p["_sliderFill"] = SliderFill;
        for (int side : {1, 2}) {
            const bool cross = side == 1;
            const std::string n = std::to_string(side);
            p["_turnBadge" + n] = [cross](cairo_t* cr, double w, double h) {
                TurnBadge(cr, w, h, cross);
            };
            p["_turnPlate" + n] = [cross](cairo_t* cr, double w, double h) {
                TurnPlate(cr, w, h, cross);
            };
            p["_turnBlock" + n] = [cross](cairo_t* cr, double w, double h) {
                TurnBlock(cr, w, h, cross);
            };
            p["_lastMark" + n] = [cross](cairo_t* cr, double w, double h) {
                LastMarkOutline(cr, w, h, cross);
            };
        }
        return p;
    }();
    return painters;
}

}  // namespace

// Accepts the window's own underscore names as well as the scene names.
bool IsKnownSprite(const std::string& name) {
    return Painters().count(name) != 0;
}

// The names come out in alphabetical order, as the map keeps its keys sorted. Calling front()
// relies on no key in the table being empty.
std::vector<std::string> SceneSpriteNames() {
    std::vector<std::string> names;
    for (const auto& [name, painter] : Painters()) {
        if (name.front() != '_') names.push_back(name);
    }
    return names;
}

// Draws at the context's current origin, so the caller translates first. An unknown name returns
// false before the context is touched. The caller must not have a path pending: the rectangle
// would be added to it, the clip would take the shape of both, and save and restore do not cover
// the path.
bool DrawSprite(cairo_t* cr, const std::string& name, double w, double h) {
    auto it = Painters().find(name);
    if (it == Painters().end()) return false;
    cairo_save(cr);
    // Backgrounds paint; the clip keeps them to the sprite's own area on a shared surface.
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    it->second(cr, w, h);
    cairo_restore(cr);
    return true;
}

Outline SpriteOutline(const std::string& name) {
    // Read off the painters above: where each shape's outer edge lies, stroke included.
    if (name == "button" || name == "buttonCancel" || name == "buttonDanger") return {0.02, 0.43};
    if (name == "buttonSmall") return {0.02, 0.31};
    if (name == "input" || name == "inputLocked") return {0.02, 0.24};
    if (name == "card") return {0.02, 0.09};
    if (name == "cross" || name == "nought") return {0.025, 0.175};
    if (name.rfind("cell_", 0) == 0) return {0.0225, 0.18};
    return {0, 0.1};
}

cairo_surface_t* RenderFocusRing(int w, int h, Outline o, double thickness, int margin) {
    if (w <= 0 || h <= 0) return nullptr;
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w + 2 * margin, h + 2 * margin);
    cairo_t* cr = cairo_create(s);
    const double m = std::min(w, h), inset = o.inset * m, half = thickness / 2;
    // The stroke's inner edge lies on the shape's outer edge, its corners concentric with it.
    RoundRect(cr, margin + inset - half, margin + inset - half, w - 2 * inset + thickness,
              h - 2 * inset + thickness, o.radius * m + half);
    // A dark line with white edges: one of the two stands out from whatever lies around the
    // control, on a light or a dark theme alike.
    cairo_set_line_width(cr, thickness);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, thickness * 0.5);
    cairo_set_source_rgb(cr, 0.09, 0.10, 0.16);
    cairo_stroke(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

// The w by h box sets the sprite's scale and (x, y) its place in the larger area. Backgrounds read
// the clip extents and fill the rest: a box 400 wide at x = 100 in an area 600 wide sees extents
// from -100 to 500.
cairo_surface_t* RenderSpriteAround(const std::string& name, int w, int h, int areaW, int areaH,
                                    int x, int y) {
    auto it = Painters().find(name);
    if (it == Painters().end() || w <= 0 || h <= 0 || areaW <= 0 || areaH <= 0) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, areaW, areaH);
    cairo_t* cr = cairo_create(s);
    // No clip to the box: the surface's own edges bound the drawing.
    cairo_translate(cr, x, y);
    it->second(cr, w, h);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

bool PaintSpriteRows(cairo_surface_t* surface, const std::string& name, int w, int h, int x, int y,
                     int top, int rows) {
    auto it = Painters().find(name);
    if (it == Painters().end() || !surface || w <= 0 || h <= 0 || rows <= 0) return false;
    // The patterns that run on past the box run on as over the whole surface, not the band.
    static int painting = 1;
    cairo_surface_set_user_data(surface, &kPaintingRows, &painting, nullptr);
    cairo_t* cr = cairo_create(surface);
    cairo_rectangle(cr, 0, top, cairo_image_surface_get_width(surface), rows);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    it->second(cr, w, h);
    cairo_destroy(cr);
    cairo_surface_set_user_data(surface, &kPaintingRows, nullptr, nullptr);
    cairo_surface_flush(surface);
    return true;
}

void DrawWinStroke(cairo_t* cr, double x0, double y0, double x1, double y1, double width,
                   double edge, bool cross) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    // The white line is wider by `edge` on each side: a width of 10 and an edge of 2 give 14. The
    // path is preserved, so the coloured line follows it exactly and leaves an even rim.
    cairo_set_line_width(cr, width + 2 * edge);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, width);
    Set(cr, cross ? kCross : kNought);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void DrawIcon(cairo_t* cr, double size) {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, size, size);
    cairo_clip(cr);
    MenuBackground(cr, size, size, Themes().at("default"));
    // In the logo's unit m (its height), the star's top lies 0.47 m above the pieces' middle and
    // the nought's white outline reaches 0.41 m below it: moved down by 0.03 m, the drawing is
    // centred, and its farthest point (the cross's lower end with its round cap) lies 0.82 m from
    // the middle.
    const double shift = 0.03, reach = 0.83;
    // Sizes the logo so that a point at `reach` lies 0.4 of the icon's size from the middle. A
    // size of 83 gives m = 40, and the farthest point, at 0.82 m, lies 32.8 out, just under the
    // limit of 33.2. If Logo's proportions change, `shift` and `reach` must be worked out again.
    const double m = size * 0.4 / reach;
    cairo_translate(cr, (size - 1.7 * m) / 2, (size - m) / 2 + shift * m);
    Logo(cr, 1.7 * m, m);
    cairo_restore(cr);
}

// Returns null for a size outside 1 to kMaxIconSize; otherwise the caller owns the surface.
cairo_surface_t* RenderIcon(int size) {
    if (size < 1 || size > kMaxIconSize) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
    DrawIcon(cr, size);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

// Returns true once the finished picture is in place at `path`. On failure it returns false with
// the reason in `error`; on success `error` is not touched. The argument checks come first, so a
// bad call never reaches the disk.
bool WriteIconPng(int size, const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    if (size < 1 || size > kMaxIconSize) {
        error = "the icon's size must be from 1 to " + std::to_string(kMaxIconSize) +
                " pixels, not " + std::to_string(size);
        return false;
    }
    if (path.empty()) {
        error = "the icon needs a file path";
        return false;
    }
    std::error_code ec;
    // The error_code form reports a problem in the status instead of throwing. A path that does
    // not exist yet is the normal case and goes straight on to the drawing.
    const fs::file_status st = fs::status(path, ec);
    if (fs::exists(st)) {
        if (!fs::is_regular_file(st)) {
            error = "'" + path + "' is not a file; the icon is not written there";
            return false;
        }
        char head[8] = {};
        std::ifstream in(path, std::ios::binary);
        in.read(head, sizeof head);
        static const char kPngSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
        // A file shorter than 8 bytes, an empty one included, fails the count and is refused like
        // any other file that is not a PNG. Only an existing PNG may be replaced.
        if (in.gcount() != sizeof head || !std::equal(head, head + 8, kPngSignature)) {
            error = "'" + path + "' exists and is not a PNG; it is left as it was";
            return false;
        }
    }
    // The size was checked above by the same rule, so this does not return null. If cairo could
    // not create the surface, the write below reports it through its status.
    cairo_surface_t* s = RenderIcon(size);
    // Written beside the target and renamed over it: a failed write leaves no half picture.
    const std::string partial = path + ".partial-" + std::to_string(::getpid());
    const cairo_status_t status = cairo_surface_write_to_png(s, partial.c_str());
    cairo_surface_destroy(s);
    if (status != CAIRO_STATUS_SUCCESS) {
        fs::remove(partial, ec);
        error = "cannot write the icon to '" + path + "': " + cairo_status_to_string(status);
        return false;
    }
    fs::rename(partial, path, ec);
    if (ec) {
        fs::remove(partial, ec);
        error = "cannot write the icon to '" + path + "': " + ec.message();
        return false;
    }
    return true;
}

// Returns a surface of exactly w by h that the caller owns, transparent where the painter draws
// nothing. The name is checked before the surface is made, so DrawSprite's result needs no test.
cairo_surface_t* RenderSprite(const std::string& name, int w, int h) {
    if (!IsKnownSprite(name) || w <= 0 || h <= 0) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    DrawSprite(cr, name, w, h);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

std::string ThemeTopColour(const std::string& theme) {
    const auto it = Themes().find(theme);
    if (it == Themes().end()) return {};
    const Rgb& c = it->second.bgTop;
    char hex[8];
    auto byte = [](double v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return hex;
}

}  // namespace vx::art
