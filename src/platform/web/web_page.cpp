// The browser's frame loop and the page's calls into the game.
#include "platform/web/web_page.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/Application.h"
#include "app/Options.h"
#include "platform/driver/Driver.h"
#include "platform/elements.h"
#include "platform/scene.h"
#include "platform/sdl/Window.h"
#include "platform/web/web_access.h"
#include "platform/web/web_platform.h"

namespace vx::web {

namespace {

EM_JS(void, vx_js_first_frame, (), { Module.vornelFirstFrame(); });

EM_JS(double, vx_js_now, (), { return performance.now(); });

EM_JS(void, vx_js_keyboard, (int on), { Module.vornelKeyboard(!!on); });

struct Page {
    WebPlatform platform;
    Options options;
    std::unique_ptr<Application> app;
    std::unique_ptr<sdl::GameWindow> window;
    std::unique_ptr<Driver> driver;
    double lastMs = 0;
    bool soundTried = false;
    bool keyboard = false;  // the page's text field has the focus (a phone shows its keyboard)
    std::string answer;
};

Page* g_page = nullptr;

}  // namespace

// The page's calls come only once the game has started (and never if its start failed).
bool Running() {
    return g_page && g_page->app && g_page->window && g_page->driver;
}

namespace {

// The first tap or key: the page may now start its audio.
void OpenSoundOnGesture(const SDL_Event& e) {
    Page& p = *g_page;
    if (p.soundTried) return;
    if (e.type != SDL_FINGERDOWN && e.type != SDL_MOUSEBUTTONDOWN && e.type != SDL_KEYDOWN) return;
    p.soundTried = true;
    std::string error;
    if (p.window->mixer().Open(error)) {
        p.window->mixer().SetReportsPlaying(true);
        p.app->runtime().audio.AttachOutput(&p.window->mixer());
    } else {
        std::fprintf(stderr, "vornel-xo: no audio (%s); the game plays silently\n", error.c_str());
    }
}

// What follows every frame, the page's own and the driver's.
void AfterFrame() {
    Page& p = *g_page;
    sdl::GameWindow& w = *p.window;
    // A field being edited wants the phone's keyboard: the page focuses its own text field.
    if (const bool editing = w.input().editing() != nullptr; editing != p.keyboard) {
        p.keyboard = editing;
        vx_js_keyboard(editing);
    }
    if (p.app->quitRequested()) {
        // A page cannot close itself: the game starts again, as if opened anew.
        p.app->Restart();
        w.RunFrame(0);
        w.Draw(true);
    }
    // The reader's layer follows what is now on screen.
    SyncAccess(*p.app, w, p.platform.standIns().ads());
}

void Tick() {
    Page& p = *g_page;
    sdl::GameWindow& w = *p.window;
    const double now = vx_js_now();
    const Micros elapsed = static_cast<Micros>((now - p.lastMs) * 1000.0);
    bool input = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        OpenSoundOnGesture(e);
        w.HandleEvent(e);
        input = true;
    }
    // As the window does: a frame after input, at every wake-up the game asked for, and on
    // every animation frame while something moves; otherwise the page only waits.
    const Micros wake = w.NextWake();
    if (!input && !w.NeedsEveryFrame() && !w.input().editing() && (wake < 0 || wake > elapsed))
        return;
    p.lastMs = now;
    w.RunPacedFrame(elapsed);
    AfterFrame();
}

}  // namespace

int RunPage(const std::vector<std::string>& args) {
    g_page = new Page();  // lives as long as the page
    Page& p = *g_page;
    try {
        p.options = ParseOptions(args);
    } catch (const OptionError& e) {
        std::fprintf(stderr, "vornel-xo: %s; the page's query is ignored\n", e.what());
        p.options = Options();
    }
    p.options.driver = false;
    // The browser is not Android: no back key reaches the page, and the share link goes to the
    // browser's share sheet or clipboard.
    if (!p.options.platformGiven) p.options.platform = "WebGLPlayer";
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "vornel-xo: %s\n", SDL_GetError());
        return 1;
    }
    try {
        p.app = std::make_unique<Application>(p.platform, p.options);
        sdl::WindowConfig config;
        // WebGL: SDL's software renderer would draw at the page's CSS pixels, not the device's.
        config.why = "the browser's canvas";
        p.window = std::make_unique<sdl::GameWindow>(*p.app, p.platform, config);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vornel-xo: %s\n", e.what());
        return 1;
    }
    Driver::Config dc;
    dc.frameTime = ToMicros(p.options.frameTime);
    p.driver = std::make_unique<Driver>(*p.app, &p.platform.standIns(), dc);
    p.driver->frame = [] {
        g_page->window->RunFrame(ToMicros(g_page->options.frameTime));
        g_page->window->Draw();
        AfterFrame();
    };
    p.driver->tap = [](Button& b) { g_page->window->TapButton(b); };
    p.app->runtime().log.SetKeepInMemory(false);
    p.window->RunFrame(0);
    p.window->Draw(true);
    vx_js_first_frame();
    p.lastMs = vx_js_now();
    // 0 frames a second: the browser's own animation frames.
    emscripten_set_main_loop(Tick, 0, 0);
    return 0;
}

}  // namespace vx::web

// The page's script calls these (page.js).
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* vx_web_command(const char* line) {
    if (!vx::web::Running()) return R"({"ok":false,"error":"the game is not running"})";
    vx::web::Page& p = *vx::web::g_page;
    p.answer = p.driver->Execute(line ? line : "");
    return p.answer.c_str();
}

// The element's rectangle in CSS pixels, as JSON; "null" for an unknown name.
EMSCRIPTEN_KEEPALIVE const char* vx_web_rect(const char* name) {
    if (!vx::web::Running()) return "null";
    vx::web::Page& p = *vx::web::g_page;
    vx::Element* e = p.app->scene().Find(name ? name : "");
    if (!e) return "null";
    const SDL_Rect r = p.window->ToWindowPoints(e->rect);
    p.answer = "{\"x\":" + std::to_string(r.x) + ",\"y\":" + std::to_string(r.y) +
               ",\"width\":" + std::to_string(r.w) + ",\"height\":" + std::to_string(r.h) + "}";
    return p.answer.c_str();
}

// Whether a tap at this point of the page (CSS pixels) lands on a field that can be typed in:
// the page's script asks while the tap's own event runs, as a phone's browser shows its
// keyboard only for a focus given there.
EMSCRIPTEN_KEEPALIVE int vx_web_field_at(double x, double y) {
    if (!vx::web::Running()) return 0;
    vx::web::Page& p = *vx::web::g_page;
    for (vx::Element* e : p.app->scene().elements()) {
        if (e->kind() != vx::ElementKind::TextInput || !e->visible()) continue;
        if (!static_cast<vx::TextInput*>(e)->interactable()) continue;
        const SDL_Rect r = p.window->ToWindowPoints(e->rect);
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return 1;
    }
    return 0;
}

// A field is being edited.
EMSCRIPTEN_KEEPALIVE int vx_web_editing() {
    return vx::web::Running() && vx::web::g_page->window->input().editing() != nullptr;
}

// Text typed into the page's own field (a phone's keyboard), as the window's text events.
EMSCRIPTEN_KEEPALIVE void vx_web_text(const char* utf8) {
    std::string text = utf8 ? utf8 : "";
    while (!text.empty()) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // An event holds up to 31 bytes: cut before a continuation byte, never inside a letter.
        std::size_t n = std::min<std::size_t>(text.size(), sizeof e.text.text - 1);
        while (n < text.size() && n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
        if (n == 0) break;
        std::memcpy(e.text.text, text.data(), n);
        SDL_PushEvent(&e);
        text.erase(0, n);
    }
}

// A deletion typed into the page's field: the backspace key.
EMSCRIPTEN_KEEPALIVE void vx_web_backspace() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
    e.key.keysym.sym = SDLK_BACKSPACE;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

// Draws `n` frames of what is on screen; the mean milliseconds of one.
EMSCRIPTEN_KEEPALIVE double vx_web_draw_ms(int n, const char* touch, int popIn) {
    if (!vx::web::Running() || n <= 0) return 0;
    vx::web::Page& p = *vx::web::g_page;
    n = std::min(n, 10000);
    // With an element's name, each frame is one in which that element changed (a cell is
    // greyed and back in turn, as while the computer thinks); without, each frame is drawn as
    // though everything had. With `popIn`
    // the element is a cell holding a mark, and each frame is one the window draws while that
    // mark pops in (taken off and put back whenever it has settled).
    vx::Element* changed = touch && *touch ? p.app->scene().Find(touch) : nullptr;
    if (touch && *touch && !changed) return -1;
    auto* cell = popIn && changed ? p.app->scene().FindAs<vx::Button>(touch) : nullptr;
    const vx::Sprite* mark = cell ? cell->sprite() : nullptr;
    if (popIn && (!mark || !mark->mark)) return -1;
    const double start = vx::web::vx_js_now();
    int frames = n;  // with `popIn`, the frames that take the mark off count too
    for (int i = 0; i < n; ++i) {
        if (cell) {
            if (!p.window->NeedsEveryFrame()) {
                cell->SetSprite(nullptr);
                p.window->Draw();
                ++frames;
                cell->SetSprite(mark);
            }
            p.window->Draw();
            continue;
        }
        if (auto* button = changed && changed->kind() == vx::ElementKind::Button
                               ? static_cast<vx::Button*>(changed)
                               : nullptr)
            button->SetInteractable(!button->interactable());  // greyed and back, in turn
        else if (changed)
            changed->Touch();
        else
            p.window->renderer().Invalidate();
        p.window->Draw(true);
    }
    if (cell) cell->SetSprite(mark);
    // Reading a pixel back waits for the graphics process to have drawn them all.
    if (SDL_Renderer* r = SDL_GetRenderer(p.window->window())) {
        Uint32 pixel = 0;
        SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    }
    return (vx::web::vx_js_now() - start) / frames;
}
}
