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
#include <optional>
#include <string>
#include <vector>

#include "platform/ads_sdk.h"
#include "platform/frame_loop.h"
#include "platform/standin/ads_standin.h"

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
    // The answer to a line too long to be read (see LineReader).
    static std::string LineTooLong();
    bool finished() const { return finished_; }

    // A backend that can draw lends these: writing a PNG of the screen (false and a sentence in
    // `error` on failure), and the tap path a press goes through (default: the Button's calls).
    std::function<bool(const std::string& path, std::string& error)> screenshot;
    std::function<void(Button&)> tap;
    // Runs one frame; a window backend also draws it. Default: the host's frame.
    std::function<void()> frame;

    // A command's argument, as its reader took it from the rest of the line.
    struct Args {
        std::string name;  // a Button, a TextInput, an element or a file
        std::string text;  // the text to type; the message of an ad event
        long long whole = 0;
        double number = 0;
        AdKind adKind = AdKind::Banner;
        AdEventType adEvent = AdEventType::Loaded;
    };

  private:
    // One command: its name, the reader of its argument (nullopt when it takes the line, else
    // the sentence that refuses it), and its handler, run only on an argument read.
    struct Command {
        const char* name;
        std::optional<std::string> (*read)(const char* name, const std::string& rest, Args& args);
        std::string (Driver::*run)(const Args& args);
        // Runs frames: once the game is stopping it cannot run, and is answered so.
        bool playsFrames = false;
    };
    static const std::vector<Command>& Commands();

    // Runs up to n frames, fewer when the game starts stopping; false when it ran fewer.
    bool RunFrames(long long n);
    // The one frame of a command whose effect is already under way (a tap, an ad's event):
    // it runs even when a stop has come meanwhile, so what was done is also handled.
    void FinishFrame();
    // The stand-in SDK's full-screen ad on the screen (a shown interstitial or video), if any.
    bool FullScreenAd(AdKind& kind) const;
    std::string Dispatch(const std::string& cmd, const std::string& rest);
    // The time reached; a refusal when the frames were cut short by a stop.
    std::string TimeAnswer(bool ranAll);

    std::string Press(const Args& args);
    std::string Type(const Args& args);
    std::string Back(const Args& args);
    std::string Frames(const Args& args);
    std::string Wait(const Args& args);
    std::string SetTimeScale(const Args& args);
    std::string State(const Args& args);
    std::string ElementAnswer(const Args& args);
    std::string Visible(const Args& args);
    std::string Log(const Args& args);
    std::string Prefs(const Args& args);
    std::string Sounds(const Args& args);
    std::string DeviceAnswer(const Args& args);
    std::string Bridge(const Args& args);
    std::string Ads(const Args& args);
    std::string Ad(const Args& args);
    std::string Restart(const Args& args);
    std::string Screenshot(const Args& args);
    std::string Quit(const Args& args);

    GameHost& host_;
    StandIns* standIns_;
    Config config_;
    bool finished_ = false;
};

}  // namespace vx
