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
#include "app/GameScenes.h"
#include "app/Options.h"
#include "art/SpriteArt.h"
#include "platform/device.h"
#include "platform/driver/Driver.h"
#include "platform/elements.h"
#include "platform/preference_store.h"
#include "platform/scene.h"
#include "platform/sdl/AdOverlay.h"
#include "platform/sdl/Input.h"
#include "platform/sdl/Window.h"
#include "platform/web/web_access.h"
#include "platform/web/web_android.h"
#include "platform/web/web_platform.h"
#include "screens/UIManager.h"

namespace vx::web {

namespace {

EM_JS(void, vx_js_first_frame, (), { Module.vornelFirstFrame(); });

EM_JS(double, vx_js_now, (), { return performance.now(); });

// The page's text field: focused (with the game's text and whether Enter goes on to another
// field) or let go; `text` alone brings it back in step with the game's field.
EM_JS(void, vx_js_keyboard, (int on, const char* text, int next),
      { Module.vornelKeyboard(!!on, UTF8ToString(text), !!next); });
EM_JS(void, vx_js_field_text, (const char* text), { Module.vornelFieldText(UTF8ToString(text)); });
EM_JS(void, vx_js_tap_done, (int took, const char* text),
      { Module.vornelTapDone(!!took, UTF8ToString(text)); });

// The page's language and the browser's bar colour, as the game's are.
EM_JS(void, vx_js_page_look, (const char* lang, const char* colour),
      { Module.vornelPageLook(UTF8ToString(lang), UTF8ToString(colour)); });

struct Page {
    WebPlatform platform;
    Options options;
    std::unique_ptr<Application> app;
    std::unique_ptr<sdl::GameWindow> window;
    std::unique_ptr<Driver> driver;
    double lastMs = 0;
    bool soundTried = false;
    bool soundPrepared = false;
    // The field the page's text field stands for (a phone shows its keyboard meanwhile), and
    // the text the two last agreed on.
    TextInput* keyboard = nullptr;
    std::string keyboardText;
    // The field a tap on the page landed on, until the frame that handles the tap: what the
    // keyboard typed meanwhile is that field's, if the game takes the tap for typing in it.
    const TextInput* tapped = nullptr;
    bool hidden = false;  // the page is out of sight: no frames, no game time
    bool poke = false;    // the page's script changed something: the next tick runs a frame
    std::uint64_t lookChanges = ~0ull;
    std::uint64_t adsRevision = 0;  // the stand-in SDK's, at the last frame
    // The sprites the game scene draws, made ready while the intro and the logo play, so no
    // screen change has to draw them: the list, each with the banner's room its screen keeps
    // above the canvas, how far it has come, and for what scene and output.
    std::vector<std::pair<sdl::Renderer::SpriteUse, int>> warmUp;
    std::size_t warmed = 0;
    std::uint64_t warmScene = 0;
    int warmW = 0, warmH = 0, warmInset = -1;
    std::string lang, colour;
    std::string answer;
};

Page* g_page = nullptr;

// The page's sprite budget, in output-sized pictures: the game scene's sprites in one theme
// came to about 105 MB at 1170x2532 (a 390x844 phone at 3x), some nine of them.
constexpr double kPageSpriteScreens = 10;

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
    // Mixed on the browser's audio thread: a long frame here leaves no gap in the sound.
    if (p.platform.audio().Open())
        p.app->runtime().audio.AttachOutput(&p.platform.audio());
    else
        std::fprintf(stderr, "vornel-xo: no audio (no Web Audio here); the game plays silently\n");
}

// Whether Enter in `field` goes on to another field, as Tab would (the next control in the
// description's order takes typing), rather than ending the typing.
bool NextIsField(const Scene& scene, const TextInput* field) {
    bool after = false;
    for (const Element* e : scene.elements()) {
        if (e == field) {
            after = true;
            continue;
        }
        if (!after || !e->visible()) continue;
        if (e->kind() == ElementKind::TextInput)
            return static_cast<const TextInput*>(e)->interactable();
        if (e->kind() == ElementKind::Button && static_cast<const Button*>(e)->interactable())
            return false;
    }
    return false;
}

// The page's <html lang> and theme colour follow the game's language and theme.
void SyncPageLook() {
    Page& p = *g_page;
    if (p.lookChanges == Element::changes()) return;
    p.lookChanges = Element::changes();
    const std::string lang = p.app->device().LanguageName() == "French" ? "fr" : "en";
    std::string colour = art::ThemeTopColour(p.app->runtime().prefs->GetString("theme"));
    if (colour.empty()) colour = art::ThemeTopColour("default");
    if (lang == p.lang && colour == p.colour) return;
    p.lang = lang;
    p.colour = colour;
    vx_js_page_look(lang.c_str(), colour.c_str());
}

// What follows every frame, the page's own and the driver's.
void AfterFrame() {
    Page& p = *g_page;
    sdl::GameWindow& w = *p.window;
    // A field being edited wants the phone's keyboard: the page focuses its own text field,
    // holding the game's text, and keeps it in step when the game changes that text itself.
    TextInput* editing = w.input().editing();
    if (editing != p.keyboard) {
        p.keyboard = editing;
        p.keyboardText = editing ? editing->text() : std::string();
        vx_js_keyboard(editing != nullptr, p.keyboardText.c_str(),
                       editing && NextIsField(p.app->scene(), editing));
    } else if (editing && editing->text() != p.keyboardText) {
        p.keyboardText = editing->text();
        vx_js_field_text(p.keyboardText.c_str());
    }
    if (p.tapped) {
        const bool took = editing && editing == p.tapped;
        p.tapped = nullptr;
        vx_js_tap_done(took, editing ? editing->text().c_str() : "");
    }
    SyncPageLook();
    if (p.app->quitRequested()) {
        // Inside the Android app the activity closes; a page cannot close itself: the game
        // starts again, as if opened anew.
        if (InAndroidApp()) AndroidExit();
        p.app->Restart();
        w.RunFrame(0);
        w.Draw(true);
    }
    // The reader's layer follows what is now on screen.
    SyncAccess(*p.app, w, p.platform.standIns().ads());
}

// Whether `e` belongs to a screen that never shows the banner (the board).
bool OnBannerFreeScreen(const Scene& scene, const Element* e) {
    const auto& free = scene.bannerFree();
    for (; e; e = e->parent())
        if (std::find(free.begin(), free.end(), e) != free.end()) return true;
    return false;
}

// The sprites `scene` shows, each with the room its screen keeps for the banner: none on the
// board, `bannerInset` on the others (the menus and their popups).
std::vector<std::pair<sdl::Renderer::SpriteUse, int>> WarmUpList(const Scene& scene,
                                                                 int bannerInset) {
    std::vector<std::pair<sdl::Renderer::SpriteUse, int>> list;
    for (sdl::Renderer::SpriteUse& use : sdl::Renderer::SpriteUses(scene)) {
        const int inset = OnBannerFreeScreen(scene, use.element) ? 0 : bannerInset;
        use.element = nullptr;  // the scene read aside for the intro goes
        list.emplace_back(std::move(use), inset);
    }
    return list;
}

// The next few sprites of the game scene, drawn into the renderer's cache for about `ms`, each
// at the layout its screen is drawn at: the board takes the banner's room, the menus keep it.
void WarmUp(double ms) {
    Page& p = *g_page;
    sdl::Renderer& r = p.window->renderer();
    Scene& scene = p.app->scene();
    // A scene not started yet has not asked for its banner, so the room its screens keep is
    // not known: pictures made now for a screen without it would be made for nothing (and push
    // out pictures the screens need).
    if (!scene.started()) return;
    const sdl::Layout& now = r.layout();
    // The menus' room for the banner: as the window keeps it once the game scene is up on one
    // of them; before, as the menu's banner will take it.
    const bool onBoard = std::any_of(scene.bannerFree().begin(), scene.bannerFree().end(),
                                     [](const Element* e) { return e->visible(); });
    const int inset =
        scene.index() == 0 || onBoard
            ? (p.warmInset >= 0 ? p.warmInset : sdl::AdOverlay::BannerInset(now.outW, now.outH))
            : r.topInset();
    if (scene.serial() != p.warmScene || now.outW != p.warmW || now.outH != p.warmH ||
        inset != p.warmInset) {
        p.warmScene = scene.serial();
        p.warmW = now.outW;
        p.warmH = now.outH;
        p.warmInset = inset;
        p.warmed = 0;
        if (scene.index() == 0) {
            // The intro: the game scene's description, read aside for its sprites (and
            // dropped at once, before the game scene itself is made), in a tick of its own.
            const std::vector<SceneSetup> setups = GameSceneSetups(p.platform.AssetsDir());
            if (setups.size() > 1) {
                if (std::unique_ptr<Scene> game = Scene::Load(setups[1], p.app->runtime(), false))
                    p.warmUp = WarmUpList(*game, inset);
            }
            return;
        } else {
            // The game scene with its theme in force: what its screens show now.
            p.warmUp = WarmUpList(scene, inset);
        }
    }
    // The sound's context first, in a tick of its own: opening the sound device would
    // otherwise be part of the first tap.
    if (!p.soundPrepared) {
        p.soundPrepared = true;
        p.platform.audio().Prepare();
        return;
    }
    const double start = vx_js_now();
    // The sounds too: a clip made on first use is made now, so the game music's first play
    // is not a long pause.
    for (const auto& [name, clip] : p.app->runtime().audio.clips()) {
        if (vx_js_now() - start >= ms) return;
        if (!clip->made()) clip->Samples();
    }
    if (p.warmed >= p.warmUp.size()) return;
    // A big picture (a background) is drawn a band at a time, over as many ticks as it takes.
    const auto timeUp = [&] { return vx_js_now() - start >= ms; };
    while (p.warmed < p.warmUp.size() && !timeUp()) {
        const auto& [use, useInset] = p.warmUp[p.warmed];
        if (!r.PrepareSpriteInSteps(use, useInset, timeUp)) break;
        ++p.warmed;
    }
    r.DrawPreparedOnce();
    if (p.warmed == p.warmUp.size())
        std::printf("vornel-xo: the %s scene's sprites are ready (%zu pictures, %.1f MB)\n",
                    scene.name().c_str(), r.cachedSprites(),
                    static_cast<double>(r.spriteBytes()) / 1e6);
}

void Tick() {
    Page& p = *g_page;
    // Out of sight the game stands still: no frames, so neither game time nor the real-time
    // waits (a computer's move, a video's countdown) go on.
    if (p.hidden) return;
    sdl::GameWindow& w = *p.window;
    const double now = vx_js_now();
    const Micros elapsed = static_cast<Micros>((now - p.lastMs) * 1000.0);
    bool input = p.poke;
    p.poke = false;
    // The test ads raise their events (a video's reward) between frames: the next frame
    // delivers them.
    if (StandInAdsSdk* ads = p.platform.standIns().ads(); ads && ads->revision() != p.adsRevision) {
        p.adsRevision = ads->revision();
        input = true;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        OpenSoundOnGesture(e);
        w.HandleEvent(e);
        input = true;
    }
    // As the window does: a frame after input, at every wake-up the game asked for, and on
    // every animation frame while something moves; otherwise the page only waits.
    const Micros wake = w.NextWake();
    const bool intro = p.app->scene().index() == 0 ||
                       (vx::UIManager::instance && vx::UIManager::instance->logoAnimEnabled());
    if (!input && !w.NeedsEveryFrame() && !w.input().editing() && (wake < 0 || wake > elapsed)) {
        // Nothing to run this frame; what the page's script changed is drawn (a name the
        // driver typed). While the intro and the logo play, time to make ready what the
        // screens will need (later, a piece of it could delay a tap).
        w.Draw();
        if (intro) WarmUp(8);
        return;
    }
    p.lastMs = now;
    w.RunPacedFrame(elapsed);
    AfterFrame();
    // While the intro and the logo play (seconds, on purpose), a little of it every frame.
    if (intro) WarmUp(4);
}

}  // namespace

int RunPage(const std::vector<std::string>& args) {
    g_page = new Page();  // lives as long as the page
    Page& p = *g_page;
    // The query's keys and values, in pairs: only the few the page takes, each on its own.
    p.options = ParsePageQuery(args);
    // The browser is not Android: the page brings its back key itself (the back gesture,
    // vornel.backKey), and the share link goes to the browser's share sheet or clipboard. Inside
    // the Android app the activity is the device: its back press reaches vornel.backKey too.
    p.options.platform = InAndroidApp() ? "Android" : "WebGLPlayer";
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
        // Every screen's pictures stay: drawn again, a screen change would stall the page.
        p.window->renderer().SetSpriteKeeping(kPageSpriteScreens, 0);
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
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) {
            p.tapped = static_cast<vx::TextInput*>(e);
            return 1;
        }
    }
    return 0;
}

// The text of the field the last tap landed on (the page's text field starts from it).
EMSCRIPTEN_KEEPALIVE const char* vx_web_tapped_text() {
    if (!vx::web::Running() || !vx::web::g_page->tapped) return "";
    return vx::web::g_page->tapped->text().c_str();
}

// A field is being edited.
EMSCRIPTEN_KEEPALIVE int vx_web_editing() {
    return vx::web::Running() && vx::web::g_page->window->input().editing() != nullptr;
}

// The page's text field now holds `typed` (a keyboard's word as it is composed, a deletion, a
// paste): the game's field follows by the difference, within its length and only with whole
// UTF-8 letters. Answers what the game's field holds then.
EMSCRIPTEN_KEEPALIVE const char* vx_web_follow(const char* typed) {
    if (!vx::web::Running()) return "";
    vx::web::Page& p = *vx::web::g_page;
    vx::TextInput* field = p.window->input().editing();
    if (!field) return "";
    field->SetText(vx::sdl::FollowTyped(field->text(), typed ? typed : "", field->maxLength));
    p.keyboardText = field->text();
    p.poke = true;
    return p.keyboardText.c_str();
}

// Enter on the page's text field: on to the next field as Tab does, or the typing ends as
// Enter ends it in the window.
EMSCRIPTEN_KEEPALIVE void vx_web_enter() {
    if (!vx::web::Running()) return;
    vx::web::Page& p = *vx::web::g_page;
    vx::TextInput* field = p.window->input().editing();
    if (!field) return;
    const bool tab = vx::web::NextIsField(p.app->scene(), field);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = tab ? SDL_SCANCODE_TAB : SDL_SCANCODE_RETURN;
    e.key.keysym.sym = tab ? SDLK_TAB : SDLK_RETURN;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

// The page went out of sight (another app, another tab, the screen off) or came back. Back,
// the first frame counts from now: the time away is no game time.
EMSCRIPTEN_KEEPALIVE void vx_web_page_visible(int visible) {
    if (!vx::web::Running()) return;
    vx::web::Page& p = *vx::web::g_page;
    if (p.hidden == !visible) return;
    p.hidden = !visible;
    if (visible) {
        p.lastMs = vx::web::vx_js_now();
        p.poke = true;
    }
}

// The back key, pressed once (the back gesture, an app wrapper's back button): the step the
// game runs for Android's back key, popups included (on the main menu it does nothing).
// Answers whether the game scene was there to take it.
EMSCRIPTEN_KEEPALIVE int vx_web_back() {
    if (!vx::web::Running()) return 0;
    vx::web::Page& p = *vx::web::g_page;
    vx::UIManager* ui = vx::UIManager::instance;
    if (!ui) return 0;
    // Over a full-screen ad the back key is the ad's, as on Android and in the window; the game
    // sees no key.
    if (p.window->ads().Back()) {
        p.poke = true;
        return 1;
    }
    vx::Device& device = p.app->device();
    // The game's every-frame check runs the step only on Android and only in a frame the key is
    // down; the page runs it itself, once, with the key down, and lets go before the next frame,
    // so inside the Android app it does not run twice either.
    device.SetBackKeyDown(true);
    ui->OnBackButtonPressed();
    device.SetBackKeyDown(false);
    p.poke = true;
    return 1;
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
