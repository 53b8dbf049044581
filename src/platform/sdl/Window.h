// The window front door: the game in a portrait SDL window, played by a person or by a script
// of driver commands (--script FILE).
//
// Supports: a resizable, high-density-aware window (540x960 to start, VX_WINDOW_SIZE=WxH for
// another size, never below kMinWindowW x kMinWindowH) showing the 1080x1920 canvas letterboxed
// in the colour of the screen's background; the software or an accelerated renderer; drawing only
// when the tree changed or something animates, and sleeping in SDL_WaitEventTimeout until the
// scheduler's next deadline otherwise; mouse, touch and keyboard (Input); SDL2_mixer sound, or
// silence without an audio device; links opened with SDL_OpenURL, texts copied with
// SDL_SetClipboardText; `screenshot` PNGs in script mode.
// Limits: no display ends the start with one line (exit 1) unless a video driver is named in
// SDL_VIDEODRIVER; the driver mode (--driver) never comes here. Depends on: SDL2, SDL2_ttf,
// SDL2_mixer, cairo, fontconfig and the application (app/).
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Options.h"
#include "platform/sdl/AdOverlay.h"
#include "platform/sdl/Input.h"
#include "platform/sdl/MixerOutput.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/TextCache.h"

namespace vx {

// Runs the game in a window; returns the exit status.
int RunWindow(const Options& options, const std::vector<std::string>& args);

namespace sdl {

// The start failed with a one-line reason (no display, no font).
class WindowError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Below this size (window points) the smallest texts could no longer be read.
inline constexpr int kMinWindowW = 360, kMinWindowH = 640;

struct WindowConfig {
    int width = 540, height = 960;
    bool software = false;  // SDL's software renderer rather than an accelerated one
    bool hidden = false;
    bool sound = true;
};

// One window showing one Application. SDL video must be initialised before.
class GameWindow {
  public:
    GameWindow(Application& app, WindowConfig config);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Hands one event to the input side; false when it asks to close the window.
    bool HandleEvent(const SDL_Event& event);
    // Handles every queued event without waiting; false when asked to close.
    bool PollEvents();
    // One game frame that lasted `delta` of real time (the back key goes down for it when
    // pressed since the previous frame).
    void RunFrame(Micros delta);
    // Draws when the picture may have changed (or always with `force`); true when it drew.
    bool Draw(bool force = false, bool present = true);
    bool Screenshot(const std::string& path, std::string& error);
    // Something waits on every frame (a task's condition, the logo's pulse).
    bool NeedsEveryFrame() const;
    // Real time until the next wake-up the game asked for, -1 for none.
    Micros NextWake() const;

    // A person plays: the event loop until the window closes or the game quits.
    int RunInteractive();
    // The script's commands through the driver, answers on stdout.
    int RunScript(const std::string& file);

    Input& input() { return input_; }
    Renderer& renderer() { return *renderer_; }
    SDL_Window* window() const { return window_; }
    std::uint64_t framesDrawn() const { return framesDrawn_; }
    std::uint64_t gameFrames() const { return gameFrames_; }

  private:
    void Attach(Application& app);
    // Keeps the renderer's canvas below the test banner while it is shown.
    void SyncAdInset();
    void KeepMinimumSize();
    double Seconds() const;
    double AnimationSeconds() const;

    Application& app_;
    WindowConfig config_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<TextCache> text_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<AdOverlay> ads_;
    std::uint64_t drawnAds_ = ~0ull;
    MixerOutput mixer_;
    Input input_;
    std::uint64_t drawnChanges_ = ~0ull, drawnInput_ = ~0ull;
    bool drawnCaret_ = false, exposed_ = true;
    std::uint64_t framesDrawn_ = 0, gameFrames_ = 0;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point caretSince_ = start_;
    FILE* stats_ = nullptr;
};

}  // namespace sdl
}  // namespace vx
