// The browser front door: the game on the page's canvas, one frame per animation frame of the
// browser, and the driver's commands for the page's script (window.vornel, docs/web.md).
//
// Supports: the canvas filling the page at the device's pixel density (the window backend's
// renderer, input and sound, drawing through WebGL); touch, mouse and keys; a phone's keyboard
// while a field is edited (the page's own invisible text field takes the focus); the sound
// device opened on the first tap or key (browsers start audio only after a gesture); the
// services of WebPlatform (store, language, links, share, ads); options from the page's query
// string (?language=French&seed=1, the driver's option names without the dashes). Limits: the
// exit popup's "yes" launches the game again, as a page cannot close itself; the driver's
// `screenshot` is refused and its `log` stays empty (a person's game keeps no lines in memory).
// Depends on: emscripten, the window backend (sdl/), WebPlatform and the application (app/).
#pragma once

#include <string>
#include <vector>

namespace vx::web {

// Starts the game on the page and hands the frames to the browser; returns at once.
int RunPage(const std::vector<std::string>& args);
// The game has started on the page, so the page's script may call into it.
bool Running();

}  // namespace vx::web
