// The window front door: the game in a portrait SDL window, played by a person or by a script
// of driver commands (--script FILE).
//
// Supports: a resizable, high-density-aware window (540x960 to start, VX_WINDOW_SIZE=WxH for
// another size, never below kMinWindowW x kMinWindowH) showing the 1080x1920 canvas letterboxed
// in the colour of the screen's background; an accelerated renderer only where a graphics card
// backs it, SDL's software renderer otherwise (ChooseRenderer), which then draws straight into
// the window's surface and shows only the rectangles that changed; drawing only when the tree
// changed or something animates, and sleeping in SDL_WaitEventTimeout until the scheduler's
// next deadline otherwise, the frame after a still sleep counting one display period
// (FramePacer); mouse, touch and keyboard (Input); sound mixed by MixerOutput on a device opened on
// a thread after the first frame, or silence without an audio device; links opened with
// SDL_OpenURL, texts copied with SDL_SetClipboardText; `screenshot` PNGs in script mode. Limits: no
// display ends the start with one line (exit 1) unless a video driver is named in SDL_VIDEODRIVER;
// the driver mode (--driver) never comes here. Depends on: SDL2, SDL2_ttf, cairo,
// fontconfig, the game it is handed (GameHost) and its platform (SdlPlatform).
#pragma once

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/driver/Driver.h"
#include "platform/host.h"
#include "platform/sdl/AdOverlay.h"
#include "platform/sdl/Input.h"
#include "platform/sdl/MixerOutput.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/TextCache.h"

namespace vx {

// Runs the game that `launch` starts on `platform` in a window, played by a person, or by the
// driver commands of the file `script` when one is named; returns the exit status.
int RunWindow(sdl::SdlPlatform& platform, const std::function<std::unique_ptr<GameHost>()>& launch,
              const std::string& script, const Driver::Config& scriptConfig);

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
    bool software = false;     // SDL's software renderer, whatever the machine has
    bool accelerated = false;  // an accelerated renderer even if it rasterises in software
    bool hidden = false;
    bool sound = true;
    std::string why;  // how the renderer was chosen, for VX_WINDOW_STATS
};

// Which renderer a window gets, and why, before any renderer exists: VX_RENDERER=software or
// =accelerated forces one (so does SDL_RENDER_DRIVER naming one); otherwise an accelerated one
// is tried only where a graphics card is evident (Linux: a DRM render node of a real driver),
// and the window checks then that OpenGL is not a software rasteriser.
struct RendererChoice {
    bool software = true, forced = false;
    std::string reason;
};
RendererChoice ChooseRenderer();
// An OpenGL renderer whose GL_RENDERER is Mesa's llvmpipe, softpipe or swrast.
bool RasterisesInSoftware(SDL_Renderer* renderer, std::string* name = nullptr);

// How much time a frame stands for. A window that drew a still picture sleeps until something
// happens; when the game had asked for no wake-up (no deadline, no frame), the frame a tap
// wakes counts at most one display period, so what the tap starts runs at a phone's frame
// pace. After a sleep with a deadline, the frame counts the real time, so waits end on time.
class FramePacer {
  public:
    explicit FramePacer(Micros period = 16667) : period_(period) {}
    // The state before the next sleep: whether the game asked to be woken.
    void Sleeping(bool scheduled) { idle_ = !scheduled; }
    // The delta of the frame after the sleep, which lasted `elapsed` real time.
    Micros Delta(Micros elapsed) {
        const Micros d = idle_ ? std::min(elapsed, period_) : elapsed;
        idle_ = false;
        return d;
    }
    Micros period() const { return period_; }
    void SetPeriod(Micros period) { period_ = period > 0 ? period : period_; }

  private:
    Micros period_;
    bool idle_ = false;
};

// One window showing one game running on `platform`, which gets the window's mixer
// while the window lives. SDL video must be initialised before.
class GameWindow {
  public:
    GameWindow(GameHost& host, SdlPlatform& platform, WindowConfig config);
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
    // The interactive loop's frame: `elapsed` real time since the previous one, paced by the
    // FramePacer, then drawn; notes for the pacer whether the game wants a wake-up.
    void RunPacedFrame(Micros elapsed);
    FramePacer& pacer() { return pacer_; }
    // The first frame is shown: the audio device may now be opened (on a thread).
    void StartSound();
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
    int RunScript(const std::string& file, const Driver::Config& config);
    // A mouse tap at the Button's centre, as a script's `press` makes it: whatever would stop
    // a finger (a popup over it) stops it too.
    void TapButton(Button& b);
    // Where a rectangle of the canvas lies in the window, in window points.
    SDL_Rect ToWindowPoints(const Rect& canvasRect);

    Input& input() { return input_; }
    Renderer& renderer() { return *renderer_; }
    AdOverlay& ads() { return *ads_; }
    SDL_Window* window() const { return window_; }
    // The software renderer draws into the window's surface and shows changed rectangles.
    bool drawsDirect() const { return direct_; }
    const std::string& rendererReason() const { return rendererReason_; }
    MixerOutput& mixer() { return mixer_; }
    std::uint64_t framesDrawn() const { return framesDrawn_; }
    std::uint64_t gameFrames() const { return gameFrames_; }

  private:
    void Attach(GameHost& host);
    // Keeps the renderer's canvas below the test banner while it is shown.
    void SyncAdInset();
    void KeepMinimumSize();
    bool DrawFrame(bool force, bool present);
    void Present();
    // Attaches the device once its background open has ended, or says there is none.
    void SoundOpened(bool wait);
    double Seconds() const;
    double AnimationSeconds() const;

    GameHost& host_;
    SdlPlatform& platform_;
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
    bool drawnCaret_ = false, drawnAnimating_ = false, exposed_ = true;
    bool direct_ = false;
    std::string rendererReason_;
    FramePacer pacer_;
    Uint32 wakeEvent_ = 0;
    Uint32 adWakeEvent_ = Uint32(-1);  // pushed by the ad SDK's thread when it queues an event
    bool soundStarted_ = false, interactive_ = false, scripted_ = false;
    std::uint64_t framesDrawn_ = 0, gameFrames_ = 0;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point caretSince_ = start_;
    FILE* stats_ = nullptr;
    SDL_Rect statsCanvas_{0, 0, 0, 0};
};

}  // namespace sdl
}  // namespace vx
