// The browser front door: the game on the page's canvas, one frame per animation frame of the
// browser, and the driver's commands for the page's script (window.vornel, docs/web.md).
//
// Supports: the canvas filling the page at the device's pixel density (the window backend's
// renderer, input and sound, drawing through WebGL); touch, mouse and keys; the sound device
// opened on the first tap or key (browsers start audio only after a gesture); the store on
// IndexedDB (WebPreferenceStore); the device's language from navigator.languages; links in a
// new tab; the share link through the Web Share API where the browser has it, else the
// clipboard; the stand-in ad SDK without a thread; options from the page's query string
// (?language=French&seed=1, the driver's option names without the dashes). Limits: the exit
// popup's "yes" launches the game again, as a page cannot close itself; no text input from a
// phone's on-screen keyboard (a desktop keyboard types). Depends on: emscripten, the window
// backend (sdl/) and the application (app/).
#pragma once

#include <string>
#include <vector>

namespace vx::web {

// Starts the game on the page and hands the frames to the browser; returns at once.
int RunPage(const std::vector<std::string>& args);

}  // namespace vx::web
