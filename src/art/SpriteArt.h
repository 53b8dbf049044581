// The game's sprites, drawn from code with cairo at the pixel size they are shown at, so they stay
// crisp on any screen and the game ships no image files. Every backend that draws with cairo
// shows these same pictures; the theme colours live here too.
//
// Supports: every sprite name the scene descriptions use (pieces, win marks, per-theme
// backgrounds, cells, stars and frames for "default", "dark" and "purple", the logo, buttons,
// popups, icons, theme swatches, the text field), plus a window's own slider pieces and focus
// ring, the side to move's badge and name plate ("_turnBadge1", "_turnPlate2", "_turnBlock1" for a
// name of two lines...), the outline of the mark placed last ("_lastMark1", "_lastMark2"), the
// stroke through a won line and the game's app icon. Limits: an unknown name draws nothing (the
// caller reports it once). Depends on: cairo only; no SDL, no game code.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace vx::art {

// Draws sprite `name` filling a w x h area at the context's origin; false when the name is
// unknown. Sprites are still pictures: the renderer moves the logo as a whole.
bool DrawSprite(cairo_t* cr, const std::string& name, double w, double h);

// True when DrawSprite knows the name.
bool IsKnownSprite(const std::string& name);
// The names a scene description may use, sorted (the window's own pieces left out).
std::vector<std::string> SceneSpriteNames();

// A fresh ARGB32 (premultiplied) surface holding the sprite; null for an unknown name.
cairo_surface_t* RenderSprite(const std::string& name, int w, int h);

// An areaW x areaH surface holding sprite `name` as drawn for a w x h box at (x, y), its drawing
// carried on past the box to the surface's edges, so that the box's part is the sprite's own
// picture (a background continued into the window's bars); null for an unknown name.
cairo_surface_t* RenderSpriteAround(const std::string& name, int w, int h, int areaW, int areaH,
                                    int x, int y);

// Paints rows [top, top + rows) of `surface` (ARGB32, cleared) as RenderSpriteAround paints the
// whole of it, the sprite drawn for a w x h box at (x, y); with the box at (0, 0) and the surface
// its size, as RenderSprite does. A background painted a band at a time, in several moments, is
// the same picture to the byte (a shape's antialiasing may differ by a level where bands meet).
// False for an unknown name.
bool PaintSpriteRows(cairo_surface_t* surface, const std::string& name, int w, int h, int x, int y,
                     int top, int rows);

// The rounded rectangle a sprite's visible shape follows: its inset from the area's edges and
// its corner radius, both as shares of the area's shorter side.
struct Outline {
    double inset = 0, radius = 0.1;
};
Outline SpriteOutline(const std::string& name);

// A keyboard-focus ring hugging `outline` of a w x h control, `thickness` pixels wide, on a
// surface `margin` pixels larger than the control on every side.
cairo_surface_t* RenderFocusRing(int w, int h, Outline outline, double thickness, int margin);

// The stroke through a won line, from (x0, y0) to (x1, y1): `width` wide in the winner's colour,
// with a light edge `edge` wide on each side that keeps it apart from the marks under it.
void DrawWinStroke(cairo_t* cr, double x0, double y0, double x1, double y1, double width,
                   double edge, bool cross);

// The game's icon for a home screen or a web app's manifest, `size` pixels square: the main
// menu's background to every edge and the logo inside the central circle whose radius is 40% of
// the side, so a launcher's round or rounded mask cuts none of it.
constexpr int kMaxIconSize = 4096;
void DrawIcon(cairo_t* cr, double size);
// A fresh ARGB32 surface holding the icon; null for a size outside 1..kMaxIconSize.
cairo_surface_t* RenderIcon(int size);
// Writes the icon as a PNG to `path`, replacing an earlier PNG there only once the new one is
// complete. False, with a one-line `error`, for a size outside 1..kMaxIconSize, a path that is a
// folder or an existing file that is not a PNG (left as it was), or a file that cannot be
// written.
bool WriteIconPng(int size, const std::string& path, std::string& error);

// The top of a theme's backgrounds as "#rrggbb" (what a browser's bar beside the game takes);
// empty for an unknown theme.
std::string ThemeTopColour(const std::string& theme);

}  // namespace vx::art
