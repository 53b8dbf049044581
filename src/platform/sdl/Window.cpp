// The window: its renderer, sound and ads, its events, frames and pacing, and its event loop
// (its script mode is in WindowScript.cpp, its choice of renderer in RendererChoice.cpp).
#include "platform/sdl/Window.h"

#include <SDL_ttf.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/device.h"
#include "platform/driver/Driver.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/stop_signal.h"

namespace vx {

namespace {
using Clock = std::chrono::steady_clock;
// Taken while the program starts, so the first frame's time includes the launch itself.
const Clock::time_point kProcessStart = Clock::now();
constexpr const char* kNoDisplay =
    "vornel-xo: no display available; run with --driver for the headless game";
constexpr Micros kCaretHalfPeriod = 530000;

Micros Since(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t).count();
}

// The calling thread's CPU time.
double ThreadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// The wall clock in milliseconds, for a benchmark that took its own time before exec.
double WallMillis() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Whether a sound device could be there, looked up without asking the sound libraries: with
// none of these ALSA would print its own errors on the terminal before failing.
bool SoundDeviceLikely() {
#if defined(__linux__) && !defined(__ANDROID__)
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!Env("SDL_AUDIODRIVER").empty() || !Env("PULSE_SERVER").empty()) return true;
    const std::string run = Env("XDG_RUNTIME_DIR");
    if (!run.empty() && (fs::exists(fs::path(run) / "pulse" / "native", ec) ||
                         fs::exists(fs::path(run) / "pipewire-0", ec)))
        return true;
    if (fs::exists("/dev/dsp", ec)) return true;
    // A configuration of its own may send ALSA's default somewhere without a card.
    if (fs::exists("/etc/asound.conf", ec)) return true;
    if (const std::string home = Env("HOME"); !home.empty() && fs::exists(home + "/.asoundrc", ec))
        return true;
    for (const fs::directory_entry& e : fs::directory_iterator("/dev/snd", ec))
        if (e.path().filename().string().rfind("pcmC", 0) == 0) return true;
    return false;
#else
    return true;
#endif
}
}  // namespace

namespace sdl {

GameWindow::GameWindow(GameHost& host, SdlPlatform& platform, WindowConfig config)
    : host_(host), platform_(platform), config_(config) {
    if (!TTF_WasInit() && TTF_Init() != 0)
        throw WindowError(std::string("the text library did not start: ") + TTF_GetError());
    // The back key must reach the game on Android instead of closing the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= config_.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    config_.width = std::max(config_.width, kMinWindowW);
    config_.height = std::max(config_.height, kMinWindowH);
    window_ = SDL_CreateWindow("VORNEL XO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               config_.width, config_.height, flags);
    if (!window_) throw WindowError(kNoDisplay + 11);
    SDL_SetWindowMinimumSize(window_, kMinWindowW, kMinWindowH);
    // SDL's software renderer otherwise shows its frame through a GL texture where the video
    // driver has no framebuffer of its own (offscreen), which costs more than the drawing.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    rendererReason_ = config_.why.empty() ? "asked for" : config_.why;
    if (!config_.software) {
        sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        std::string gl;
        // Mesa's software OpenGL costs a thread pool and far more memory than SDL's own
        // software renderer, for no speed: it is kept only when asked for by name.
        if (sdlRenderer_ && !config_.accelerated && RasterisesInSoftware(sdlRenderer_, &gl)) {
            SDL_DestroyRenderer(sdlRenderer_);
            sdlRenderer_ = nullptr;
            rendererReason_ = "OpenGL rasterises in software (" + gl + ")";
        }
    }
    if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdlRenderer_) {
        SDL_DestroyWindow(window_);
        throw WindowError(std::string("no renderer for the window: ") + SDL_GetError());
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(sdlRenderer_, &info) == 0 && info.name) {
        direct_ = std::string(info.name) == "software";
        rendererReason_ = std::string(info.name) + ": " + rendererReason_;
    }
    if (const std::string fps = Env("VX_WINDOW_PERIOD_US"); !fps.empty())
        pacer_.SetPeriod(std::atoll(fps.c_str()));
    try {
        text_ = std::make_unique<TextCache>(sdlRenderer_);
    } catch (const FontError&) {
        SDL_DestroyRenderer(sdlRenderer_);
        SDL_DestroyWindow(window_);
        throw;
    }
    renderer_ = std::make_unique<Renderer>(sdlRenderer_, *text_);
    input_.settling = [this] { return renderer_->PopupSettling(AnimationSeconds()); };
    ads_ = std::make_unique<AdOverlay>(*text_);
    renderer_->SetDirect(direct_);
    SDL_StopTextInput();  // typing starts only when a field takes focus
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
        pacer_.SetPeriod(1000000 / mode.refresh_rate);
    if (const char* path = std::getenv("VX_WINDOW_STATS"); path && *path) {
        stats_ = std::fopen(path, "w");
        if (stats_)
            std::fprintf(stats_, "window %.3f\nrenderer %s\n",
                         static_cast<double>(Since(kProcessStart)) / 1000.0,
                         rendererReason_.c_str());
    }
    platform_.SetMixer(&mixer_);
    adWakeEvent_ = SDL_RegisterEvents(1);
    Attach(host_);
    host_.onLaunch = [this](GameHost& h) { Attach(h); };
    host_.onSceneLoaded = [this](Scene&) {
        input_.Reset();
        exposed_ = true;
    };
}

GameWindow::~GameWindow() {
    // A device still opening is waited for, so its one line about a failure is not lost.
    if (soundStarted_) SoundOpened(true);
    host_.onLaunch = nullptr;
    host_.onSceneLoaded = nullptr;
    if (StandInAdsSdk* sdk = platform_.standIns().ads()) sdk->SetEventWake(nullptr);
    if (CurrentRuntime()) host_.runtime().audio.SetOutput(nullptr);
    platform_.SetMixer(nullptr);
    if (stats_) std::fclose(stats_);
    ads_.reset();
    renderer_.reset();
    text_.reset();
    SDL_DestroyRenderer(sdlRenderer_);
    SDL_DestroyWindow(window_);
}

void GameWindow::KeepMinimumSize() {
#ifdef __EMSCRIPTEN__
    // The page sizes its canvas to the phone's screen, whatever its size.
    return;
#endif
    // Window managers may ignore the minimum SDL hands them; below it the texts would be too
    // small to read, so the window grows back.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w < kMinWindowW || h < kMinWindowH)
        SDL_SetWindowSize(window_, std::max(w, kMinWindowW), std::max(h, kMinWindowH));
}

void GameWindow::StartSound() {
    if (soundStarted_ || !config_.sound) return;
    soundStarted_ = true;
    if (!SoundDeviceLikely()) {
        std::fprintf(stderr,
                     "vornel-xo: no audio device (no sound card found); the game plays "
                     "silently\n");
        return;
    }
    wakeEvent_ = SDL_RegisterEvents(1);
    mixer_.OpenInBackground(wakeEvent_);
}

void GameWindow::SoundOpened(bool wait) {
    std::string error;
    if (!mixer_.TakeOpened(error, wait)) return;
    if (mixer_.open()) {
        if (CurrentRuntime()) host_.runtime().audio.AttachOutput(&mixer_);
    } else {
        std::fprintf(stderr, "vornel-xo: no audio device (%s); the game plays silently\n",
                     error.c_str());
    }
}

void GameWindow::Attach(GameHost& host) {
    host.SetLogWrittenByHost(true);
    // A person playing reads no debug lines from memory; a script's driver does.
    if (interactive_) host.runtime().log.SetKeepInMemory(false);
    ads_->Attach(platform_.standIns().ads());
    // An ad's event (a video's payout) must be handled without waiting for the next input: the
    // SDK's thread wakes the event wait.
    if (StandInAdsSdk* sdk = platform_.standIns().ads(); sdk && adWakeEvent_ != Uint32(-1)) {
        sdk->SetEventWake([type = adWakeEvent_] {
            SDL_Event e{};
            e.type = type;
            SDL_PushEvent(&e);
        });
    }
    input_.Reset();
}

void GameWindow::SyncAdInset() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
    const auto& free = host_.scene().bannerFree();
    ads_->SeeScene(
        host_.scene().serial(),
        std::any_of(free.begin(), free.end(), [](const Element* e) { return e->visible(); }));
    renderer_->SetTopInset(ads_->TopInset(w, h));
}

double GameWindow::Seconds() const {
    // A script's frames are not paced by the wall clock: its pictures follow the game's real
    // time, so the same script shoots the same screens.
    if (scripted_) return ToSeconds(host_.runtime().clock.realMicros());
    return static_cast<double>(Since(start_)) / 1e6;
}

double GameWindow::AnimationSeconds() const {
    // The game's real-time clock: a script's frames then show the same stage of an animation
    // on every run, and a person's frames follow the wall clock.
    return static_cast<double>(host_.runtime().clock.realMicros()) / 1e6;
}

bool GameWindow::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    return false;
                // The pointer or the focus coming and going, or a move, leave the picture as
                // it is.
                case SDL_WINDOWEVENT_ENTER:
                case SDL_WINDOWEVENT_LEAVE:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MOVED:
                case SDL_WINDOWEVENT_TAKE_FOCUS:
                    return true;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    KeepMinimumSize();
                    exposed_ = true;
                    return true;
                default:
                    exposed_ = true;
                    return true;
            }
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            exposed_ = true;
            return true;
        default:
            break;
    }
    if (wakeEvent_ != 0 && event.type == wakeEvent_) {
        SoundOpened(false);
        return true;
    }
    // Only a wake-up: the frame that follows hands the ad's events to the game.
    if (adWakeEvent_ != Uint32(-1) && event.type == adWakeEvent_) return true;
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SyncAdInset();
    renderer_->UpdateLayout();
    const Layout& l = renderer_->layout();
    // A shown test ad takes the taps meant for it before the game sees them.
    if (ads_->HandleEvent(event, sdlRenderer_, float(l.outW) / std::max(ww, 1),
                          float(l.outH) / std::max(wh, 1)))
        return true;
    const std::uint64_t before = input_.revision();
    const bool handled = input_.Handle(event, host_.scene(), l, float(l.outW) / std::max(ww, 1),
                                       float(l.outH) / std::max(wh, 1));
    if (input_.revision() != before) caretSince_ = Clock::now();
    (void)handled;
    return true;
}

bool GameWindow::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (!HandleEvent(e)) return false;
    return true;
}

void GameWindow::RunFrame(Micros delta) {
    if (input_.TakeBackKey()) host_.device().SetBackKeyDown(true);
    host_.RunFrame(delta);
    ads_->Tick(host_.runtime().clock.realMicros());
    ++gameFrames_;
    input_.Validate();
    input_.FollowPopups(host_.scene());
}

void GameWindow::RunPacedFrame(Micros elapsed) {
    RunFrame(pacer_.Delta(elapsed));
    Draw();
    pacer_.Sleeping(NeedsEveryFrame() || NextWake() >= 0);
}

bool GameWindow::NeedsEveryFrame() const {
    bool anyFrameWait = false;
    host_.runtime().scheduler.NextRealDeadline(anyFrameWait);
    // A scene that has just replaced the old one runs its start steps on its first frame. The
    // frame after the last one in motion is owed too (the picture at rest): a loop that asks
    // only at its next turn (the page's) would find the motion over and draw it never.
    // An ad's events waiting for the frame loop are owed a frame as well.
    const StandInAdsSdk* sdk = platform_.standIns().ads();
    return anyFrameWait || !host_.scene().started() || Renderer::Animating(host_.scene()) ||
           renderer_->Settling(AnimationSeconds()) || ads_->Animating() || ads_->Guarding() ||
           drawnAnimating_ || (sdk && sdk->EventsWaiting());
}

Micros GameWindow::NextWake() const {
    bool anyFrameWait = false;
    const Runtime& rt = host_.runtime();
    Micros d = rt.scheduler.NextRealDeadline(anyFrameWait);
    return d < 0 ? -1 : std::max<Micros>(0, d - rt.clock.realMicros());
}

bool GameWindow::Draw(bool force, bool present) {
    const bool drew = DrawFrame(force, present);
    // The frame's debug lines go to the log file once the frame is on the screen.
    host_.runtime().log.Flush();
    return drew;
}

bool GameWindow::DrawFrame(bool force, bool present) {
    // A scene just swapped in has not run its first steps: what it shows (the banner's room
    // among it) is only settled once they have run, on the next frame.
    if (!force && !host_.scene().started()) return false;
    SyncAdInset();
    const bool resized = renderer_->UpdateLayout();
    TextInput* editing = input_.editing();
    const bool caretOn = editing && (Since(caretSince_) / kCaretHalfPeriod) % 2 == 0;
    const bool animating =
        Renderer::Animating(host_.scene()) || renderer_->Settling(AnimationSeconds());
    // The frame after the last one in motion draws the picture at rest: that last one showed
    // its animation a little short of its end.
    if (!force && !resized && !exposed_ && !animating && !drawnAnimating_ &&
        drawnChanges_ == Element::changes() && drawnInput_ == input_.revision() &&
        drawnCaret_ == caretOn && drawnAds_ == ads_->Signature())
        return false;
    drawnAnimating_ = animating;
    Overlay overlay;
    overlay.focus = input_.focusShown();
    overlay.pressed = input_.pressed();
    overlay.editing = editing;
    overlay.caret = input_.caret();
    overlay.caretOn = caretOn;
    overlay.seconds = AnimationSeconds();
    // Drawn straight into the window, the ads leave their old picture behind: a change of
    // theirs redraws the whole frame.
    if (direct_ && ads_->Signature() != drawnAds_) renderer_->Invalidate();
    const double cpu0 = stats_ ? ThreadCpuMicros() : 0;
    renderer_->Draw(host_.scene(), overlay);
    // A motion the renderer saw start in this very frame (a popup opening with the winning
    // mark) counts too: when the frame is slow, the next turn may find it already over.
    drawnAnimating_ = animating || renderer_->Settling(overlay.seconds);
    ads_->SetDark(renderer_->darkBackdrop());
    ads_->Draw(sdlRenderer_);
    drawnAds_ = ads_->Signature();
    drawnChanges_ = Element::changes();
    drawnInput_ = input_.revision();
    drawnCaret_ = caretOn;
    const double cpu1 = stats_ ? ThreadCpuMicros() : 0;
    if (present) Present();
    ++framesDrawn_;
    if (stats_) {
        // When, and the main thread's CPU for drawing and for showing the frame (µs), and how
        // many pixels it showed.
        double shown = 0;
        for (const SDL_Rect& r : renderer_->changedAreas()) shown += double(r.w) * r.h;
        std::fprintf(stats_, "draw %.3f %.0f %.0f %.0f\n",
                     static_cast<double>(Since(kProcessStart)) / 1000.0, cpu1 - cpu0,
                     ThreadCpuMicros() - cpu1, shown);
        // The first picture on the screen, on the wall clock, for a benchmark timing from exec.
        if (framesDrawn_ == 1 && present)
            std::fprintf(stats_, "first-present %.3f\n", WallMillis());
        // Where the canvas lies in the window (points), whenever that changes: a benchmark's
        // taps aim at the game's elements through it (a banner above the canvas moves it).
        const SDL_Rect canvas = ToWindowPoints(Rect{0, 0, kCanvasW, kCanvasH});
        if (!SDL_RectEquals(&canvas, &statsCanvas_)) {
            std::fprintf(stats_, "canvas %d %d %d %d\n", canvas.x, canvas.y, canvas.w, canvas.h);
            statsCanvas_ = canvas;
        }
        std::fflush(stats_);
    }
    return true;
}

void GameWindow::Present() {
    if (!direct_) {
        SDL_RenderPresent(sdlRenderer_);
        exposed_ = false;
        return;
    }
    // The software renderer drew into the window's own surface, which keeps its pixels between
    // frames: only what changed goes to the screen, all of it after an expose.
    SDL_RenderFlush(sdlRenderer_);
    const std::vector<SDL_Rect>& rects = renderer_->changedAreas();
    if (exposed_)
        SDL_UpdateWindowSurface(window_);
    else if (!rects.empty())
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
    exposed_ = false;
}

bool GameWindow::Screenshot(const std::string& path, std::string& error) {
    Draw(true, false);
    const bool ok = renderer_->WritePng(path, error);
    Present();
    return ok;
}

namespace {
// Waits up to `wake` microseconds (-1: without end) for an event, in steps of 10 ms.
int CoarseWait(SDL_Event& e, Micros wake) {
    const Clock::time_point start = Clock::now();
    for (;;) {
        if (SDL_PollEvent(&e)) return 1;
        if (StopRequested()) return 0;
        Micros left = wake < 0 ? 10000 : wake - Since(start);
        if (left <= 0) return 0;
        SDL_Delay(static_cast<Uint32>(std::min<Micros>(left, 10000) + 999) / 1000);
    }
}
}  // namespace

int GameWindow::RunInteractive() {
    // A person hears the sound in real time, so the mixer knows best when it has ended.
    mixer_.SetReportsPlaying(true);
    interactive_ = true;
    host_.runtime().log.SetKeepInMemory(false);
    // The invisible drivers cannot block on their event queue; SDL would then poll it every
    // millisecond, so the loop polls it itself, 100 times a second.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const bool coarseWait = driver == "offscreen" || driver == "dummy";
    Clock::time_point last = Clock::now();
    RunFrame(0);
    Draw(true);
    // Only now, with the first picture shown, may anything wait: the sound device opens on a
    // thread of its own.
    StartSound();
    pacer_.Sleeping(NeedsEveryFrame() || NextWake() >= 0);
    const Micros period = pacer_.period();
    while (!host_.quitRequested()) {
        const Micros elapsed = Since(last);
        Micros wake = -1;
        if (NeedsEveryFrame()) {
            wake = std::max<Micros>(0, period - elapsed);
        } else {
            if (Micros d = NextWake(); d >= 0) wake = std::max<Micros>(0, d - elapsed);
            // A blinking caret needs a picture at each blink, not a frame at display rate.
            if (input_.editing()) {
                Micros toBlink = kCaretHalfPeriod - Since(caretSince_) % kCaretHalfPeriod;
                wake = wake < 0 ? toBlink : std::min(wake, toBlink);
            }
        }
        SDL_Event e;
        int got = 0;
        if (coarseWait) {
            got = CoarseWait(e, wake);
        } else if (wake < 0) {
            got = SDL_WaitEvent(&e);
        } else {
            got = SDL_WaitEventTimeout(&e, static_cast<int>((wake + 999) / 1000));
        }
        if (got) {
            if (!HandleEvent(e) || !PollEvents()) break;
        }
        // A frame runs after input (the game reacts to it) and at every wake-up it asked for.
        const Micros since = Since(last);
        last = Clock::now();
        RunPacedFrame(since);
    }
    return 0;
}

SDL_Rect GameWindow::ToWindowPoints(const Rect& canvasRect) {
    SyncAdInset();
    renderer_->UpdateLayout();
    const Layout& l = renderer_->layout();
    const SDL_Rect r = l.ToPixels(canvasRect);
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    const float sx = float(ww) / float(std::max(l.outW, 1));
    const float sy = float(wh) / float(std::max(l.outH, 1));
    return SDL_Rect{static_cast<int>(r.x * sx), static_cast<int>(r.y * sy),
                    static_cast<int>(r.w * sx), static_cast<int>(r.h * sy)};
}

}  // namespace sdl

int RunWindow(sdl::SdlPlatform& platform, const std::function<std::unique_ptr<GameHost>()>& launch,
              const std::string& script, const Driver::Config& scriptConfig) {
#ifdef __GLIBC__
    // Pictures are big and short-lived (a drawing, then its texture): always mapped on their
    // own, they go back to the system when freed instead of leaving holes in the heap.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    const char* named = std::getenv("SDL_VIDEODRIVER");
    auto set = [](const char* var) {
        const char* v = std::getenv(var);
        return v && *v;
    };
    // On Linux with neither an X nor a Wayland display there is nothing to open; asking SDL
    // anyway only adds the display libraries' own complaints to our one line.
    if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
#if defined(__linux__) && !defined(__ANDROID__)
        std::fprintf(stderr, "%s\n", kNoDisplay);
        return 1;
#endif
    }
    // SDL turns SIGINT and SIGTERM into its quit event, which ends its event wait; the game's
    // handlers stay in front and hand it every stop signal.
    if (!StartWithStopSignalsHandedOn(
            [] { return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0; })) {
        std::fprintf(stderr, "%s\n", kNoDisplay);
        return 1;
    }
    // Without a display SDL may settle for its invisible drivers; a person would see nothing.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((!named || !*named) && (driver == "offscreen" || driver == "dummy")) {
        std::fprintf(stderr, "%s\n", kNoDisplay);
        SDL_Quit();
        return 1;
    }
    int status = 1;
    try {
        const Micros before = Since(kProcessStart);
        const std::unique_ptr<GameHost> game = launch();
        if (const char* path = std::getenv("VX_WINDOW_STATS"); path && *path)
            std::fprintf(stderr, "vornel-xo: video up at %.1f ms, game launched at %.1f ms\n",
                         before / 1000.0, Since(kProcessStart) / 1000.0);
        const sdl::RendererChoice choice = sdl::ChooseRenderer();
        sdl::WindowConfig config;
        // WIDTHxHEIGHT in VX_WINDOW_SIZE opens the window at another size (screenshots at several
        // sizes); anything else keeps the default.
        if (const char* size = std::getenv("VX_WINDOW_SIZE"); size && *size) {
            int w = 0, h = 0;
            char end = 0;
            if (std::sscanf(size, "%dx%d%c", &w, &h, &end) == 2 && w > 0 && h > 0 && w <= 16384 &&
                h <= 16384) {
                config.width = w;
                config.height = h;
            }
        }
        config.software = choice.software;
        config.accelerated = choice.forced && !choice.software;
        config.why = choice.reason;
        sdl::GameWindow window(*game, platform, config);
        status = script.empty() ? window.RunInteractive() : window.RunScript(script, scriptConfig);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vornel-xo: %s\n", e.what());
        status = 1;
    }
    if (TTF_WasInit()) TTF_Quit();
    SDL_Quit();
    return status;
}

}  // namespace vx
