// The driver's command core: plays the game from text commands, one per line, and answers each
// with one JSON line. It runs the very same scenes and controllers as the window. Its front doors
// feed it lines: standard input (headless/DriverLoop.h) and the window's --script file.
//
// Supports: every command of the driver protocol (press, type, back, frames, wait, timescale,
// state, element, visible, log, prefs, sounds, device, bridge, ads, ad, restart, screenshot,
// quit). Limits: time advances only by frames of a fixed length; `screenshot` needs a renderer,
// which the headless backend lacks: the window backend lends one (drawing in memory, no
// window), and without it the command is refused. Depends on: the platform layer and
// nlohmann-json; never on SDL.
#pragma once

#include <functional>
#include <string>

#include "platform/frame_loop.h"

namespace vx {

class GameHost;
class Button;
class StandIns;

class Driver {
  public:
    struct Config {
        Micros frameTime = 16667;
        std::string screenshotDir = ".";
    };
    // `standIns`: the platform's stand-ins, which the `bridge`, `ads` and `ad` commands read and
    // drive; null where real services run (the commands then report nothing and refuse).
    Driver(GameHost& host, StandIns* standIns, Config config);

    // Runs one command and returns its answer (one JSON object, no newline).
    std::string Execute(const std::string& line);
    bool finished() const { return finished_; }

    // A backend that can draw lends these: writing a PNG of the screen (false and a sentence in
    // `error` on failure), and the tap path a press goes through (default: the Button's calls).
    std::function<bool(const std::string& path, std::string& error)> screenshot;
    std::function<void(Button&)> tap;
    // Runs one frame; a window backend also draws it. Default: the host's frame.
    std::function<void()> frame;

  private:
    void RunFrames(long long n);
    std::string Dispatch(const std::string& cmd, const std::string& rest);

    GameHost& host_;
    StandIns* standIns_;
    Config config_;
    bool finished_ = false;
};

}  // namespace vx
