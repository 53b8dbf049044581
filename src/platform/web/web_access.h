// The page's accessibility layer, the game's side: the reader's view of what is on screen
// (BuildAccessTree, with each item's place on the page, the language in force, the side to
// move, the theme in force and the test ads shown) handed to a11y.js whenever it changes, and
// the layer's activations turned into the same taps a finger makes.
//
// Supports: a view rebuilt only on a frame in which the element tree, the ads or the page's
// size changed, and handed over only when it differs from the last one; a Button or field
// activated from the layer as a tap at its centre (the window's input then applies the hit
// test and the press rules as for a finger); the test ads' close control and banner. Limits:
// the ads' controls go to the stand-in SDK as the overlay's taps do, not through the overlay's
// own hit test. Depends on: emscripten, the window backend, the game's controllers (the side
// to move, the theme's name) and a11y.js.
#pragma once

namespace vx {
class Application;
class StandInAdsSdk;
namespace sdl {
class GameWindow;
}
}  // namespace vx

namespace vx::web {

// After every frame: hands the view to the page when it changed.
void SyncAccess(Application& app, sdl::GameWindow& window, StandInAdsSdk* ads);

}  // namespace vx::web
