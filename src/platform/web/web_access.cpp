// The reader's view of the page, and the layer's taps.
#include "platform/web/web_access.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <string>

#include "app/Application.h"
#include "game/GameManager.h"
#include "game/GameManagerX4.h"
#include "platform/access_tree.h"
#include "platform/hit_test.h"
#include "platform/scene.h"
#include "platform/sdl/Window.h"
#include "platform/standin/ads_standin.h"
#include "screens/UIManager.h"
#include "text/LanguageManager.h"

namespace vx::web {

namespace {

EM_JS(double, vx_js_access_now, (), { return performance.now(); });

EM_JS(void, vx_js_access, (const char* view), {
    if (Module.vornelAccess) Module.vornelAccess(UTF8ToString(view));
});

struct Synced {
    Application* app = nullptr;
    sdl::GameWindow* window = nullptr;
    StandInAdsSdk* ads = nullptr;
    // What the last view was built from, and the view itself.
    std::uint64_t changes = ~0ull, scene = 0, adsRevision = ~0ull;
    int width = -1, height = -1;
    std::string view;
    // What the layer costs, for the page's bench: views built, views handed over (they
    // differed from the last), and the milliseconds of both, the layer's own work included.
    long built = 0, handed = 0;
    double ms = 0;
};

Synced g_synced;

const char* KindCode(AccessItem::Kind kind) {
    switch (kind) {
        case AccessItem::Kind::Button:
            return "b";
        case AccessItem::Kind::Cell:
            return "c";
        case AccessItem::Kind::Text:
            return "t";
        case AccessItem::Kind::Field:
            return "f";
        case AccessItem::Kind::Progress:
            return "p";
    }
    return "t";
}

const StandInAdsSdk::AdState* ShownAd(StandInAdsSdk* ads, AdKind kind) {
    const StandInAdsSdk::AdState* s = ads ? ads->current(kind) : nullptr;
    if (!s || !s->shown || s->destroyed) return nullptr;
    if (kind == AdKind::Banner && !s->loaded) return nullptr;
    return s;
}

bool AdCovers(StandInAdsSdk* ads) {
    return ShownAd(ads, AdKind::Interstitial) || ShownAd(ads, AdKind::Rewarded);
}

// The board in view and its side to move, while a round runs.
nlohmann::json Turn() {
    const UIManager* ui = UIManager::instance;
    if (!ui) return nullptr;
    const Board* board = nullptr;
    if (ui->GridPanelX3 && ui->GridPanelX3->visible()) board = GameManager::instance;
    if (ui->GridPanelX4 && ui->GridPanelX4->visible()) board = GameManagerX4::instance;
    if (!board || board->finishGame) return nullptr;
    const Label* name = board->activePlayer == 1   ? ui->Player1NameTxt
                        : board->activePlayer == 2 ? ui->Player2NameTxt
                                                   : nullptr;
    if (!name) return nullptr;
    return {{"name", name->text()}, {"mark", board->activePlayer}};
}

// The name of the theme in force, in the language in force.
std::string Theme() {
    const UIManager* ui = UIManager::instance;
    const LanguageManager* words = LanguageManager::instance;
    if (!ui || !words || ui->currentTheme.empty()) return "";
    if (ui->currentTheme == ui->darkTheme) return words->tv_dark_theme;
    if (ui->currentTheme == ui->purpleTheme) return words->tv_purple_theme;
    if (ui->currentTheme == ui->defaultTheme) return words->tv_default_theme;
    return "";
}

std::string BuildView(Application& app, sdl::GameWindow& window, StandInAdsSdk* ads) {
    nlohmann::json view;
    std::string language = app.device().LanguageName();
    std::transform(language.begin(), language.end(), language.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    view["lang"] = language == "french" ? "fr" : "en";
    nlohmann::json items = nlohmann::json::array();
    // A full-screen ad takes every tap: nothing of the game is within reach under it.
    if (!AdCovers(ads)) {
        for (const AccessItem& item : BuildAccessTree(app.scene())) {
            const SDL_Rect r = window.ToWindowPoints(item.element->rect);
            nlohmann::json j = {{"k", KindCode(item.kind)},
                                {"id", item.element->name()},
                                {"x", r.x},
                                {"y", r.y},
                                {"w", r.w},
                                {"h", r.h}};
            if (!item.text.empty() || item.kind == AccessItem::Kind::Field) j["t"] = item.text;
            if (!item.icon.empty()) j["i"] = item.icon;
            if (!item.enabled) j["off"] = 1;
            if (item.kind == AccessItem::Kind::Cell) {
                j["r"] = item.row;
                j["c"] = item.column;
                j["m"] = item.mark;
            }
            if (!item.hint.empty()) j["hint"] = item.hint;
            if (item.label) j["lab"] = item.label->name();
            if (item.warned) j["warn"] = 1;
            if (item.kind == AccessItem::Kind::Progress) j["v"] = item.value;
            if (item.popup) j["pop"] = item.popup->name();
            items.push_back(std::move(j));
        }
    }
    view["items"] = std::move(items);
    // The marks of the board in view, covered or not: what was placed is said even when the
    // move that placed it opened a popup over the board.
    view["board"] = nullptr;
    for (const Grid* grid : app.scene().grids()) {
        if (!grid->host || !grid->host->visible()) continue;
        nlohmann::json marks = nlohmann::json::array();
        for (const Button* cell : grid->cells)
            marks.push_back(cell->sprite() ? cell->sprite()->mark : 0);
        view["board"] = {{"size", grid->size}, {"marks", std::move(marks)}};
        break;
    }
    view["turn"] = Turn();
    view["theme"] = Theme();
    if (const auto* video = ShownAd(ads, AdKind::Rewarded))
        view["ad"] = {{"kind", "video"}, {"paid", video->rewardPaid}, {"n", video->showings}};
    else if (const auto* inter = ShownAd(ads, AdKind::Interstitial))
        view["ad"] = {{"kind", "interstitial"}, {"paid", false}, {"n", inter->showings}};
    else
        view["ad"] = nullptr;
    if (ShownAd(ads, AdKind::Banner) && !AdCovers(ads)) {
        // The banner takes the top of the page, above the game's canvas.
        const SDL_Rect canvas = window.ToWindowPoints(Rect{0, 0, sdl::kCanvasW, sdl::kCanvasH});
        int w = 0, h = 0;
        SDL_GetWindowSize(window.window(), &w, &h);
        view["banner"] = {{"x", 0}, {"y", 0}, {"w", w}, {"h", std::max(canvas.y, 1)}};
    }
    // A text that is not valid UTF-8 (an old stored name, say) must not stop the page's frames.
    return view.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A tap at the centre of the element as a finger's would land: pushed to the window's events,
// which the next frame hands to its input, hit test and press rules first.
bool TapAt(sdl::GameWindow& window, const Element& e) {
    const SDL_Rect r = window.ToWindowPoints(e.rect);
    SDL_Event ev{};
    ev.type = SDL_MOUSEBUTTONDOWN;
    ev.button.windowID = SDL_GetWindowID(window.window());
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.state = SDL_PRESSED;
    ev.button.clicks = 1;
    ev.button.x = r.x + r.w / 2;
    ev.button.y = r.y + r.h / 2;
    if (SDL_PushEvent(&ev) != 1) return false;
    ev.type = SDL_MOUSEBUTTONUP;
    ev.button.state = SDL_RELEASED;
    return SDL_PushEvent(&ev) == 1;
}

// An event of the layer's own, which the window ignores: it only makes the page run a frame, so
// that what an ad's control set off (its events, queued for the next frame) comes through.
void Wake() {
    static const Uint32 type = SDL_RegisterEvents(1);
    if (type == static_cast<Uint32>(-1)) return;
    SDL_Event ev{};
    ev.type = type;
    SDL_PushEvent(&ev);
}

}  // namespace

void SyncAccess(Application& app, sdl::GameWindow& window, StandInAdsSdk* ads) {
    Synced& s = g_synced;
    s.app = &app;
    s.window = &window;
    s.ads = ads;
    int w = 0, h = 0;
    SDL_GetWindowSize(window.window(), &w, &h);
    const std::uint64_t changes = Element::changes(), scene = app.scene().serial();
    const std::uint64_t adsRevision = ads ? ads->revision() : 0;
    if (changes == s.changes && scene == s.scene && adsRevision == s.adsRevision && w == s.width &&
        h == s.height)
        return;
    s.changes = changes;
    s.scene = scene;
    s.adsRevision = adsRevision;
    s.width = w;
    s.height = h;
    const double start = vx_js_access_now();
    std::string view = BuildView(app, window, ads);
    ++s.built;
    if (view != s.view) {
        s.view = std::move(view);
        ++s.handed;
        vx_js_access(s.view.c_str());
    }
    s.ms += vx_js_access_now() - start;
}

}  // namespace vx::web

// The layer's calls (a11y.js).
extern "C" {

// Taps the Button or field `name` for the reader, if a finger could: it is shown, a tap at its
// centre reaches it and it takes taps. 1: the tap is on its way; 0: refused.
EMSCRIPTEN_KEEPALIVE int vx_a11y_press(const char* name) {
    vx::web::Synced& s = vx::web::g_synced;
    if (!s.app || !s.window || vx::web::AdCovers(s.ads)) return 0;
    vx::Element* e = s.app->scene().Find(name ? name : "");
    if (!e || !e->visible() || !vx::ReachableAtCentre(s.app->scene(), *e)) return 0;
    if (e->kind() == vx::ElementKind::Button) {
        if (!static_cast<vx::Button*>(e)->interactable()) return 0;
    } else if (e->kind() == vx::ElementKind::TextInput) {
        if (!static_cast<vx::TextInput*>(e)->interactable()) return 0;
    } else {
        return 0;
    }
    return vx::web::TapAt(*s.window, *e) ? 1 : 0;
}

// What the layer has cost so far, as JSON: {"built", "handed", "ms"}.
EMSCRIPTEN_KEEPALIVE const char* vx_a11y_cost() {
    static std::string answer;
    const vx::web::Synced& s = vx::web::g_synced;
    answer = nlohmann::json{{"built", s.built}, {"handed", s.handed}, {"ms", s.ms}}.dump();
    return answer.c_str();
}

// The test ads' controls: "close" (a shown interstitial, or the video once it has paid out)
// and "banner" (a tap on the banner). 1: done; 0: no such control on screen.
EMSCRIPTEN_KEEPALIVE int vx_a11y_ad(const char* what) {
    vx::web::Synced& s = vx::web::g_synced;
    if (!s.ads || !what) return 0;
    const std::string w = what;
    bool done = false;
    if (w == "close") {
        if (const auto* video = vx::web::ShownAd(s.ads, vx::AdKind::Rewarded))
            done = video->rewardPaid && s.ads->CloseAd(vx::AdKind::Rewarded);
        else if (vx::web::ShownAd(s.ads, vx::AdKind::Interstitial))
            done = s.ads->CloseAd(vx::AdKind::Interstitial);
    } else if (w == "banner" && !vx::web::AdCovers(s.ads) &&
               vx::web::ShownAd(s.ads, vx::AdKind::Banner)) {
        done = s.ads->TapAd(vx::AdKind::Banner);
    }
    if (done) vx::web::Wake();
    return done ? 1 : 0;
}
}
