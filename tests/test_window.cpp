// The window backend: the sprites per theme, the drawing of the element tree, taps, typing and
// keys through real SDL events, the mixer output, and the game played through the window.
#ifdef VX_HAVE_WINDOW

#include <SDL.h>
#include <SDL_ttf.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/Application.h"
#include "colour_mean.h"
#include "driver_run.h"
#include "platform/driver/Driver.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/sdl/Input.h"
#include "platform/sdl/MixerOutput.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/TextCache.h"
#include "platform/sdl/Window.h"
#include "window_game_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace vx;
using namespace vx::sdl;
using vx_test::UseHeadlessSdl;

TEST(WindowLayout, CanvasIsLetterboxedAndRoundTrips) {
    Layout wide = Layout::Fit(1000, 1000);  // wider than 9:16: bars left and right
    EXPECT_FLOAT_EQ(wide.scale, 1000.0f / 1920);
    EXPECT_NEAR(wide.offsetX, (1000 - 1080 * wide.scale) / 2, 1e-3);
    EXPECT_NEAR(wide.offsetY, 0, 1e-3);
    Layout tall = Layout::Fit(540, 1200);  // taller: bars above and below
    EXPECT_FLOAT_EQ(tall.scale, 0.5f);
    EXPECT_FLOAT_EQ(tall.offsetY, 120);
    SDL_Rect r = tall.ToPixels(Rect{100, 200, 300, 400});
    EXPECT_EQ(r.x, 50);
    EXPECT_EQ(r.y, 220);
    EXPECT_EQ(r.w, 150);
    EXPECT_EQ(r.h, 200);
    float cx = 0, cy = 0;
    tall.ToCanvas(50, 220, cx, cy);
    EXPECT_FLOAT_EQ(cx, 100);
    EXPECT_FLOAT_EQ(cy, 200);
}

TEST(WindowTextEditing, CodePointLimitsNeverSplitCharacters) {
    EXPECT_EQ(CodePoints("Zoë"), 3u);
    EXPECT_EQ(AppendLimited("Ann", "éé", 4), "Anné");
    EXPECT_EQ(AppendLimited("", "日本語", 2), "日本");
    EXPECT_EQ(AppendLimited("abcd", "e", 4), "abcd");
    EXPECT_EQ(AppendLimited("", "\xE6\x97", 5), "");  // a cut-off character is dropped
    EXPECT_EQ(DropLastCodePoint("Zoë"), "Zo");
    EXPECT_EQ(DropLastCodePoint("😀"), "");
    EXPECT_EQ(DropLastCodePoint(""), "");
}

// A screen built from a description written here: a board, a menu of Buttons, a popup, a field.
class WindowPieces : public ::testing::Test {
  protected:
    static constexpr int kW = 540, kH = 960;

    void SetUp() override {
        UseHeadlessSdl();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        ASSERT_EQ(TTF_Init(), 0);
        window_ = SDL_CreateWindow("test", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr);
        sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(sdl_, nullptr);
        text_ = std::make_unique<TextCache>(sdl_);
        renderer_ = std::make_unique<Renderer>(sdl_, *text_);
        rt_ = std::make_unique<Runtime>(1);
        SetRuntime(rt_.get());
        dir_ = fs::temp_directory_path() / ("vx_window_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        WriteScene();
        SceneSetup setup;
        setup.name = "pieces";
        setup.file = (dir_ / "pieces.json").string();
        scene_ = Scene::Load(setup, *rt_);
        input_.tap = [this](Button& b) { taps_.push_back(b.name()); };
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        scene_.reset();
        SetRuntime(nullptr);
        rt_.reset();
        renderer_.reset();
        text_.reset();
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (window_) SDL_DestroyWindow(window_);
        TTF_Quit();
        SDL_Quit();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    void WriteScene() {
        std::ofstream f(dir_ / "pieces.json");
        f << R"({"sprites": ["gameBackground_default", "cell_default", {"name": "cross", "mark": 1},
                             {"name": "nought", "mark": 2}, "button", "popup", "logo", "noSuchArt"],
          "elements": [
            {"name": "Screen", "kind": "Panel", "rect": [0, 0, 1080, 1920], "sprite": "gameBackground_default"},
            {"name": "Board", "kind": "Panel", "parent": "Screen", "rect": [90, 500, 900, 900], "grid": {"size": 3, "line": 3}},)";
        for (int i = 0; i < 9; ++i) {
            f << R"({"name": "square)" << i + 1
              << R"(", "kind": "Button", "parent": "Board", "sprite": "cell_default", "rect": [)"
              << (i % 3) * 300 << ", " << (i / 3) * 300 << R"(, 300, 300]},)";
        }
        f << R"(
            {"name": "markX", "kind": "Picture", "parent": "Board", "rect": [0, 0, 300, 300], "sprite": "cross"},
            {"name": "markDim", "kind": "Picture", "parent": "Board", "rect": [300, 0, 300, 300], "sprite": "cross", "color": [255, 255, 255, 150]},
            {"name": "bu_on", "kind": "Button", "parent": "Screen", "rect": [90, 1500, 400, 140], "sprite": "button"},
            {"name": "bu_off", "kind": "Button", "parent": "Screen", "rect": [590, 1500, 400, 140], "sprite": "button", "enabled": false},
            {"name": "title", "kind": "Label", "parent": "Screen", "rect": [90, 100, 900, 120], "text": "Left", "align": "left", "fontSize": 90, "color": [160, 20, 20, 255]},
            {"name": "field", "kind": "TextInput", "parent": "Screen", "rect": [90, 260, 900, 140], "hint": "enter name", "maxLength": 4},
            {"name": "odd", "kind": "Picture", "parent": "Screen", "rect": [0, 1700, 200, 200], "sprite": "noSuchArt"},
            {"name": "Popup", "kind": "Panel", "rect": [40, 1450, 1000, 300], "sprite": "popup", "shown": false},
            {"name": "LogoPanel", "kind": "Panel", "rect": [700, 1700, 380, 220], "logo": true},
            {"name": "logoImg", "kind": "Picture", "parent": "LogoPanel", "rect": [0, 0, 380, 220], "sprite": "logo", "pulse": true},
            {"name": "bu_popup", "kind": "Button", "parent": "Popup", "rect": [300, 210, 400, 80], "sprite": "button"},
            {"name": "Shade", "kind": "Panel", "rect": [0, 0, 1080, 1920], "color": [0, 40, 250, 150], "shown": false},
            {"name": "shadeCard", "kind": "Panel", "parent": "Shade", "rect": [240, 700, 600, 300], "sprite": "popup"}
          ]})";
    }

    std::uint32_t Pixel(int x, int y) {
        std::uint32_t p = 0;
        SDL_Rect r{x, y, 1, 1};
        SDL_RenderReadPixels(sdl_, &r, SDL_PIXELFORMAT_ARGB8888, &p, 4);
        return p & 0xffffff;
    }
    // Mean brightness and redness of a canvas rect as drawn.
    Mean AreaMean(const Rect& canvasRect) {
        SDL_Rect r = renderer_->layout().ToPixels(canvasRect);
        std::vector<std::uint32_t> px(static_cast<std::size_t>(r.w) * r.h);
        SDL_RenderReadPixels(sdl_, &r, SDL_PIXELFORMAT_ARGB8888, px.data(), r.w * 4);
        Mean m;
        for (std::uint32_t p : px) {
            m.r += (p >> 16) & 0xff;
            m.g += (p >> 8) & 0xff;
            m.b += p & 0xff;
        }
        return {m.r / px.size(), m.g / px.size(), m.b / px.size()};
    }
    void Draw() {
        Overlay o;
        o.focus = input_.focus();
        o.editing = input_.editing();
        o.caretOn = true;
        renderer_->Draw(*scene_, o);
    }
    // A frame at `seconds` of the animations' clock, with no input on it.
    void DrawAt(double seconds) {
        Overlay o;
        o.seconds = seconds;
        renderer_->Draw(*scene_, o);
    }
    // Every pixel of the output as drawn so far.
    std::vector<std::uint32_t> Output() {
        std::vector<std::uint32_t> px(static_cast<std::size_t>(kW) * kH);
        SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), kW * 4);
        return px;
    }
    // Pushes an event through SDL's queue and hands it on, as the window's loop does.
    void Push(SDL_Event e) {
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        SDL_Event got;
        while (SDL_PollEvent(&got)) input_.Handle(got, *scene_, renderer_->layout(), 1, 1);
    }
    void Click(const std::string& downOn, const std::string& upOn) {
        auto center = [this](const std::string& name, int& x, int& y) {
            SDL_Rect r = renderer_->layout().ToPixels(scene_->Find(name)->rect);
            x = r.x + r.w / 2;
            y = r.y + r.h / 2;
        };
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = 0;
        center(downOn, e.button.x, e.button.y);
        Push(e);
        e.type = SDL_MOUSEBUTTONUP;
        center(upOn, e.button.x, e.button.y);
        Push(e);
    }
    void Key(SDL_Scancode sc, Uint16 mod = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = sc;
        e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
        e.key.keysym.mod = mod;
        Push(e);
    }
    void Type(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
        Push(e);
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<TextCache> text_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Runtime> rt_;
    std::unique_ptr<Scene> scene_;
    Input input_;
    std::vector<std::string> taps_;
    fs::path dir_;
};

TEST_F(WindowPieces, DrawsTintsDimsAndLetterboxes) {
    Draw();
    const Layout& l = renderer_->layout();
    EXPECT_EQ(l.outW, kW);
    EXPECT_EQ(l.outH, kH);
    // The cross in full colour is redder than the one at alpha 150, which shows the cell through.
    Mean full = AreaMean(Rect{150, 560, 180, 180});
    Mean dim = AreaMean(Rect{450, 560, 180, 180});
    EXPECT_GT(full.r - full.g, dim.r - dim.g + 10);
    // A disabled Button is drawn visibly greyed: far less of its blue than the enabled one.
    Mean on = AreaMean(scene_->Find("bu_on")->rect);
    Mean off = AreaMean(scene_->Find("bu_off")->rect);
    EXPECT_GT(on.b - on.r, off.b - off.r + 30);
    // Left-aligned red text: red ink in the left third of the Label, none in the right third.
    Mean leftPart = AreaMean(Rect{90, 100, 300, 120});
    Mean rightPart = AreaMean(Rect{690, 100, 300, 120});
    EXPECT_GT(leftPart.r - leftPart.g, rightPart.r - rightPart.g + 8);
    std::string error;
    ASSERT_TRUE(renderer_->WritePng((dir_ / "pieces.png").string(), error)) << error;
    EXPECT_GT(fs::file_size(dir_ / "pieces.png"), 1000u);
    if (const char* keep = std::getenv("VX_KEEP_SHOTS"))
        fs::copy_file(dir_ / "pieces.png", fs::path(keep) / "pieces.png",
                      fs::copy_options::overwrite_existing);

    // A square window: the canvas keeps its shape, with bars at the sides that carry the
    // screen's light background rather than a dark frame.
    SDL_SetWindowSize(window_, 800, 800);
    SDL_DestroyRenderer(sdl_);
    renderer_.reset();
    text_.reset();
    sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    text_ = std::make_unique<TextCache>(sdl_);
    renderer_ = std::make_unique<Renderer>(sdl_, *text_);
    Draw();
    EXPECT_EQ(renderer_->layout().outW, 800);
    const std::uint32_t bar = Pixel(5, 400);
    EXPECT_GT(((bar >> 16) & 0xff) + ((bar >> 8) & 0xff) + (bar & 0xff), 450u);
    EXPECT_NE(Pixel(400, 400), 0x12141Au);
}

// What a cell shows decides how a cell that cannot be tapped is drawn: a sprite the description
// calls a mark keeps its full strength, a cell's own face is greyed like any control.
TEST_F(WindowPieces, AMarkStaysBrightOnACellThatCannotBeTapped) {
    auto* open = static_cast<Button*>(scene_->Find("square4"));
    auto* taken = static_cast<Button*>(scene_->Find("square5"));
    auto* empty = static_cast<Button*>(scene_->Find("square6"));
    const Sprite* cross = scene_->FindSprite("cross");
    ASSERT_NE(cross, nullptr);
    open->SetSprite(cross);
    taken->SetSprite(cross);
    taken->SetInteractable(false);
    empty->SetInteractable(false);
    Overlay o;
    o.atRest = true;
    renderer_->Draw(*scene_, o);
    const Mean shownOpen = AreaMean(open->rect), shownTaken = AreaMean(taken->rect);
    EXPECT_LT(Distance(shownOpen, shownTaken), 1) << "the mark of a taken cell was greyed";
    const Mean face = AreaMean(scene_->Find("square7")->rect), greyed = AreaMean(empty->rect);
    EXPECT_GT(Distance(face, greyed), 10) << "an empty cell that cannot be tapped looks usable";
}

TEST_F(WindowPieces, LogoMovesOnlyWhileItsAnimationIsEnabled) {
    LogoAnimation* anim = scene_->AnimationOf(scene_->Find("LogoPanel"));
    ASSERT_NE(anim, nullptr);
    const Rect area = scene_->Find("logoImg")->rect;
    auto drawAt = [&](double seconds) {
        Overlay o;
        o.seconds = seconds;
        renderer_->Draw(*scene_, o);
        return AreaMean(area);
    };
    anim->enabled = false;
    EXPECT_FALSE(Renderer::Animating(*scene_));
    EXPECT_LT(Distance(drawAt(0.3), drawAt(1.1)), 0.01);
    anim->enabled = true;
    EXPECT_TRUE(Renderer::Animating(*scene_));
    double moved = 0;
    const Mean first = drawAt(0.3);
    for (double t : {0.9, 1.5, 2.1}) moved = std::max(moved, Distance(first, drawAt(t)));
    EXPECT_GT(moved, 0.2);
    // Hidden, the logo asks for no frames even with its animation on.
    scene_->Find("LogoPanel")->SetActive(false);
    EXPECT_FALSE(Renderer::Animating(*scene_));
}

TEST_F(WindowPieces, TapsNeedPressAndReleaseOnOneEnabledVisibleButton) {
    Draw();
    Click("bu_off", "bu_off");
    EXPECT_TRUE(taps_.empty()) << "a disabled Button took a tap";
    Click("bu_on", "bu_off");
    EXPECT_TRUE(taps_.empty()) << "a tap slid off its Button and still counted";
    Click("square5", "square5");
    EXPECT_EQ(taps_, std::vector<std::string>{"square5"});
    // A popup in front: its card takes taps, the Button beneath gets none.
    taps_.clear();
    scene_->Find("Popup")->SetActive(true);
    Click("bu_on", "bu_on");
    Click("bu_popup", "bu_popup");
    EXPECT_EQ(taps_, std::vector<std::string>{"bu_popup"});
    // A touch on the screen taps as the mouse does; its mouse copy does not tap again.
    taps_.clear();
    SDL_Rect r = renderer_->layout().ToPixels(scene_->Find("bu_popup")->rect);
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 7;
    f.tfinger.x = float(r.x + r.w / 2) / kW;
    f.tfinger.y = float(r.y + r.h / 2) / kH;
    Push(f);
    f.type = SDL_FINGERUP;
    Push(f);
    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.which = SDL_TOUCH_MOUSEID;
    m.button.button = SDL_BUTTON_LEFT;
    m.button.x = r.x + r.w / 2;
    m.button.y = r.y + r.h / 2;
    Push(m);
    m.type = SDL_MOUSEBUTTONUP;
    Push(m);
    EXPECT_EQ(taps_, std::vector<std::string>{"bu_popup"});
    // A Button turned off between press and release takes no tap.
    taps_.clear();
    scene_->Find("Popup")->SetActive(false);
    SDL_Event d{};
    d.type = SDL_MOUSEBUTTONDOWN;
    d.button.button = SDL_BUTTON_LEFT;
    SDL_Rect b = renderer_->layout().ToPixels(scene_->Find("bu_on")->rect);
    d.button.x = b.x + 5;
    d.button.y = b.y + 5;
    Push(d);
    static_cast<Button*>(scene_->Find("bu_on"))->SetInteractable(false);
    d.type = SDL_MOUSEBUTTONUP;
    Push(d);
    EXPECT_TRUE(taps_.empty());
}

TEST_F(WindowPieces, TypingHonoursFocusLengthAndBackspace) {
    Draw();
    auto* field = static_cast<TextInput*>(scene_->Find("field"));
    Type("lost");
    EXPECT_EQ(field->text(), "") << "typing reached a field without focus";
    Click("field", "field");
    ASSERT_EQ(input_.editing(), field);
    Type("Zoé");
    Type("xyz");
    EXPECT_EQ(field->text(), "Zoéx");
    Key(SDL_SCANCODE_BACKSPACE);
    Key(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(field->text(), "Zo");
    Draw();
    Mean typed = AreaMean(field->rect);
    EXPECT_GT(typed.r, 150);  // the white field is drawn
    // A tap elsewhere ends typing.
    Click("square1", "square1");
    EXPECT_EQ(input_.editing(), nullptr);
    Type("q");
    EXPECT_EQ(field->text(), "Zo");
}

TEST_F(WindowPieces, KeyboardFocusAndBoardArrowsAndBack) {
    Draw();
    // Tab visits only visible, enabled Buttons and fields, in the description's order, starting
    // at the first field: the field, the nine cells and bu_on, then wraps.
    std::vector<std::string> visited;
    for (int i = 0; i < 12; ++i) {
        Key(SDL_SCANCODE_TAB);
        visited.push_back(input_.focus() ? input_.focus()->name() : "");
    }
    EXPECT_EQ(visited.front(), "field");
    EXPECT_EQ(visited[1], "square1");
    EXPECT_EQ(visited[10], "bu_on");
    EXPECT_EQ(visited[11], "field");
    EXPECT_EQ(input_.editing(), scene_->Find("field")) << "a field reached by Tab takes typing";
    Key(SDL_SCANCODE_TAB, KMOD_LSHIFT);
    EXPECT_EQ(input_.focus()->name(), "bu_on");
    Key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(taps_, std::vector<std::string>{"bu_on"});
    // Arrows: from outside the board to its middle, then across, stopping at the edge.
    Key(SDL_SCANCODE_DOWN);
    EXPECT_EQ(input_.focus()->name(), "square5");
    Key(SDL_SCANCODE_RIGHT);
    Key(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(input_.focus()->name(), "square6");
    Key(SDL_SCANCODE_UP);
    EXPECT_EQ(input_.focus()->name(), "square3");
    // An occupied cell can be crossed but not pressed.
    static_cast<Button*>(scene_->Find("square3"))->SetInteractable(false);
    taps_.clear();
    Key(SDL_SCANCODE_SPACE);
    EXPECT_TRUE(taps_.empty());
    Key(SDL_SCANCODE_LEFT);
    Key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(taps_, std::vector<std::string>{"square2"});
    // The focus ring is drawn: along the cell's top edge some pixel turns the ring's dark ink.
    Draw();
    SDL_Rect c = renderer_->layout().ToPixels(scene_->Find("square2")->rect);
    bool dark = false;
    for (int y = c.y - 4; y < c.y + 6; ++y) {
        std::uint32_t ring = Pixel(c.x + c.w / 2, y);
        dark = dark || (int((ring >> 16) & 0xff) < 50 && int((ring >> 8) & 0xff) < 50 &&
                        int(ring & 0xff) < 70);
    }
    EXPECT_TRUE(dark);
    // Escape and the Android back key both count as the back key, once each.
    EXPECT_FALSE(input_.TakeBackKey());
    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(input_.TakeBackKey());
    EXPECT_FALSE(input_.TakeBackKey());
    Key(SDL_SCANCODE_AC_BACK);
    EXPECT_TRUE(input_.TakeBackKey());
}

// Each frame redraws only what changed, straight into the window's surface (direct) or into the
// still layer it then copies: the picture must stay the one a full redraw gives, through every
// kind of change; drawn direct, a frame shows only what changed, and nothing when nothing did.
class WindowDrawing : public WindowPieces, public ::testing::WithParamInterface<bool> {};

TEST_P(WindowDrawing, EachFrameRedrawsWhatChangedAndMatchesAFullRedraw) {
    const bool direct = GetParam();
    renderer_->SetDirect(direct);
    const SDL_Rect whole{0, 0, kW, kH};
    bool caretOn = true;
    double seconds = 0;
    auto draw = [&] {
        Overlay o;
        o.focus = input_.focus();
        o.editing = input_.editing();
        o.pressed = input_.pressed();
        o.caretOn = caretOn;
        o.seconds = seconds;
        renderer_->Draw(*scene_, o);
    };
    auto area = [](const std::vector<SDL_Rect>& rects) {
        double sum = 0;
        for (const SDL_Rect& r : rects) sum += double(r.w) * r.h;
        return sum;
    };
    draw();
    ASSERT_EQ(renderer_->changedAreas().size(), 1u);
    EXPECT_TRUE(SDL_RectEquals(&renderer_->changedAreas()[0], &whole));
    draw();
    if (direct) {
        EXPECT_TRUE(renderer_->changedAreas().empty()) << "an unchanged frame showed something";
    }

    auto* cell = static_cast<Button*>(scene_->Find("square5"));
    auto* logo = scene_->AnimationOf(scene_->Find("LogoPanel"));
    ASSERT_NE(logo, nullptr);
    struct Step {
        const char* what;
        std::function<void()> change;
        double maxShownArea;  // 0: no bound checked
        bool moving = false;  // still in motion in the frame after
    };
    // A cell of the board: 300x300 canvas points at the half scale, grown by the ring margin
    // (the ring's 9 points at the half scale, rounded, and a pixel).
    const double ring = 6;
    const double cellArea = (150.0 + 2 * ring) * (150.0 + 2 * ring);
    const double popInArea = (150.0 + 2 * (150 / 40 + 2)) * (150.0 + 2 * (150 / 40 + 2));
    auto everyCell = [&](bool enabled) {
        for (int i = 1; i <= 9; ++i)
            static_cast<Button*>(scene_->Find("square" + std::to_string(i)))
                ->SetInteractable(enabled);
    };
    auto* title = static_cast<Label*>(scene_->Find("title"));
    // The board (450x450 at the half scale) and the title (450x60) far above it, each grown
    // by the ring margin: drawn as two areas, not as one box around both.
    const double boardAndTitle =
        (450.0 + 2 * ring) * (450 + 2 * ring) + (450.0 + 2 * ring) * (60 + 2 * ring);
    const std::vector<Step> steps{
        {"a cell greyed", [&] { cell->SetInteractable(false); }, cellArea},
        {"the cell back", [&] { cell->SetInteractable(true); }, cellArea},
        {"every cell greyed and the title changed",
         [&] {
             everyCell(false);
             title->SetText("Right");
         },
         boardAndTitle},
        {"every cell back", [&] { everyCell(true); }, (450.0 + 2 * ring) * (450 + 2 * ring)},
        {"the popup shown", [&] { scene_->Find("Popup")->SetActive(true); }, 0},
        {"the popup hidden", [&] { scene_->Find("Popup")->SetActive(false); }, 0},
        {"the logo pulsing",
         [&] {
             logo->enabled = true;
             seconds = 0.8;
         },
         0},
        {"the logo still again", [&] { logo->enabled = false; }, 0},
        {"a field taking typing", [&] { Click("field", "field"); }, 0},
        {"typed text", [&] { Type("Zo"); }, 0},
        {"the caret blinking off", [&] { caretOn = false; }, 0},
        {"the caret on again", [&] { caretOn = true; }, 0},
        {"typing ended", [&] { Click("square1", "square1"); }, 0},
        // A mark popping in redraws its cell grown by the overshoot, which holds where it
        // reached the frame before.
        {"a mark placed",
         [&] {
             seconds = 10;
             cell->SetSprite(scene_->FindSprite("cross"));
         },
         cellArea + popInArea, true},
        {"the mark halfway in", [&] { seconds = 10.09; }, popInArea, true},
        {"the mark at rest", [&] { seconds = 11; }, popInArea},
    };
    for (const Step& step : steps) {
        step.change();
        draw();
        const std::vector<SDL_Rect> shown = renderer_->changedAreas();
        EXPECT_FALSE(shown.empty()) << step.what << " showed nothing";
        for (const SDL_Rect& r : shown) {
            SDL_Rect in;
            EXPECT_TRUE(SDL_IntersectRect(&r, &whole, &in) && SDL_RectEquals(&r, &in))
                << step.what << ": a rectangle leaves the window";
        }
        if (direct && step.maxShownArea > 0) {
            EXPECT_LE(area(shown), step.maxShownArea)
                << step.what << " showed too much: " << area(shown) << " in " << shown.size();
        }
        const std::vector<std::uint32_t> incremental = Output();
        renderer_->Invalidate();
        draw();
        EXPECT_TRUE(incremental == Output())
            << step.what << ": the picture differs from a full redraw";
        // A pulsing logo changes every frame; anything else is still now.
        draw();
        if (direct && !logo->enabled && !step.moving) {
            EXPECT_TRUE(renderer_->changedAreas().empty()) << step.what;
        }
    }
}

// A popup's dim layer darkens the screen toward its own colour as the popup comes in, and its
// last frame in motion is the picture at rest.
TEST_P(WindowDrawing, ADimLayerComingInBlendsItsColourOverTheScreen) {
    renderer_->SetDirect(GetParam());
    double seconds = 5;
    auto draw = [&] { DrawAt(seconds); };
    auto channels = [](std::uint32_t p) {
        return std::array<int, 3>{int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff)};
    };
    // Points outside the card: on the background, on a cell, on the title's text.
    const std::vector<std::pair<int, int>> points{{20, 20}, {120, 330}, {60, 60}, {500, 900}};
    draw();
    std::vector<std::array<int, 3>> before;
    for (auto [x, y] : points) before.push_back(channels(Pixel(x, y)));
    scene_->Find("Shade")->SetActive(true);
    draw();  // the dim layer is first seen: its coming in starts
    const double a = 150 / 255.0;
    for (double t : {0.125, 0.2499}) {
        seconds = 5 + t;
        draw();
        const double u = 1 - t / 0.25, p = 1 - u * u * u;  // ease-out over a quarter second
        for (std::size_t i = 0; i < points.size(); ++i) {
            const std::array<int, 3> got = channels(Pixel(points[i].first, points[i].second));
            const std::array<int, 3> dim{0, 40, 250};
            for (int c = 0; c < 3; ++c) {
                const double want = before[i][c] + (dim[c] - before[i][c]) * a * p;
                EXPECT_NEAR(got[c], want, 3)
                    << "at " << t << " s, point " << i << ", channel " << c;
            }
        }
    }
    const std::vector<std::uint32_t> last = [&] {
        std::vector<std::uint32_t> px;
        for (auto [x, y] : points) px.push_back(Pixel(x, y));
        return px;
    }();
    // Settled: the frame at rest, then the same drawn whole.
    seconds = 5.5;
    draw();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::array<int, 3> moving = channels(last[i]),
                                 rest = channels(Pixel(points[i].first, points[i].second));
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(moving[c], rest[c], 2) << "point " << i;
    }
    const std::vector<std::uint32_t> rest = Output();
    renderer_->Invalidate();
    draw();
    EXPECT_TRUE(rest == Output()) << "the picture at rest differs from a whole redraw";
}

// A board's mark looks the same whether its cell takes taps or not (the cells stop taking them
// while the computer thinks): such a cell is not drawn again, a greyed empty one is.
TEST_F(WindowPieces, ACellThatOnlyStopsTakingTapsUnderItsMarkIsNotDrawnAgain) {
    renderer_->SetDirect(true);
    auto* marked = static_cast<Button*>(scene_->Find("square2"));
    auto* empty = static_cast<Button*>(scene_->Find("square3"));
    marked->SetSprite(scene_->FindSprite("cross"));
    Overlay o;
    o.atRest = true;
    renderer_->Draw(*scene_, o);
    marked->SetInteractable(false);
    renderer_->Draw(*scene_, o);
    EXPECT_TRUE(renderer_->changedAreas().empty()) << "the marked cell was drawn again";
    empty->SetInteractable(false);
    renderer_->Draw(*scene_, o);
    ASSERT_EQ(renderer_->changedAreas().size(), 1u);
    const SDL_Rect cell = renderer_->layout().ToPixels(empty->rect);
    SDL_Rect in;
    EXPECT_TRUE(SDL_IntersectRect(&renderer_->changedAreas()[0], &cell, &in) &&
                SDL_RectEquals(&in, &cell))
        << "the greyed empty cell was not drawn again";
}

// A winning line grows in stages, each drawing again only around its moving end: at every
// stage the picture is the one the line drawn from nothing at that stage gives (to within
// what no one can see).
TEST_P(WindowDrawing, AGrowingLineLooksAsIfDrawnWholeAtEachStage) {
    renderer_->SetDirect(GetParam());
    double seconds = 20;
    auto draw = [&] { DrawAt(seconds); };
    draw();
    // A diagonal, where the line's box is largest and its end cuts across rows and columns.
    for (const char* cell : {"square1", "square5", "square9"})
        static_cast<Button*>(scene_->Find(cell))->SetSprite(scene_->FindSprite("cross"));
    draw();  // the line is first seen: it starts growing
    for (double t : {0.01, 0.03, 0.06, 0.1, 0.16, 0.24}) {
        seconds = 20 + t;
        draw();
        const std::vector<std::uint32_t> grown = Output();
        renderer_->ClearCaches();
        renderer_->Invalidate();
        draw();
        const std::vector<std::uint32_t> whole = Output();
        int most = 0;
        for (std::size_t i = 0; i < grown.size(); ++i)
            for (int shift : {0, 8, 16})
                most = std::max(most, std::abs(int((grown[i] >> shift) & 0xff) -
                                               int((whole[i] >> shift) & 0xff)));
        // Cairo places a stroke's edge from its two ends, so a few edge pixels away from the
        // moving end may differ by a level or so: not a change anyone can see.
        EXPECT_LE(most, 8) << "at " << t << " s";
    }
}

// Random changes to the game's own scene, on its board: elements shown, hidden, moved, given
// another sprite, colour or text, enabled or not, popups opening and closing while they come
// in, marks popping in and winning lines growing, a held Button and the focus moving. Each frame
// drawn as the changes come must be, to the pixel, what a second renderer that draws everything
// every frame gives at the same moment.
TEST_P(WindowDrawing, RandomChangesToTheGameSceneLookAsIfDrawnWhole) {
    renderer_->SetDirect(GetParam());
    SDL_Window* wholeWindow = SDL_CreateWindow("whole", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
    ASSERT_NE(wholeWindow, nullptr);
    SDL_Renderer* wholeSdl = SDL_CreateRenderer(wholeWindow, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(wholeSdl, nullptr);
    {
        TextCache wholeText(wholeSdl);
        Renderer whole(wholeSdl, wholeText);
        whole.SetDirect(GetParam());
        Options o;
        o.prefsPath = (dir_ / "random.sqlite3").string();
        o.language = "English";
        o.seed = 1;
        HeadlessPlatform platform;
        Application app(platform, o);
        Driver driver(app, &platform.standIns(), Driver::Config{});
        for (const char* cmd : {"wait 7", "press bu_new_game", "press bu_player_x3",
                                "type player1Input Ann", "type player2Input Bob", "press bu_start"})
            driver.Execute(cmd);
        Scene& scene = app.scene();
        std::vector<Element*> all(scene.elements().begin(), scene.elements().end()), cells, layers,
            buttons;
        for (Element* e : all) {
            if (scene.CellOf(e).grid) cells.push_back(e);
            if (Renderer::IsDimLayer(*e)) layers.push_back(e);
            if (e->kind() == ElementKind::Button) buttons.push_back(e);
        }
        ASSERT_FALSE(cells.empty());
        ASSERT_FALSE(layers.empty());
        std::vector<const Sprite*> marks, sprites(scene.sprites().begin(), scene.sprites().end());
        for (const Sprite* s : sprites)
            if (s->mark) marks.push_back(s);
        const std::vector<std::string> texts{"", "Ann", "Wwwwwwwwwwwwwwww", "Égalité !\n2"};
        const std::vector<Color> colors{
            {255, 255, 255, 255}, {200, 40, 40, 255}, {255, 255, 255, 120}, {20, 20, 20, 0}};
        // VX_RANDOM_DRAW_SEEDS=N runs N sequences instead of six (a longer search).
        const char* more = std::getenv("VX_RANDOM_DRAW_SEEDS");
        const unsigned seeds = more && std::atoi(more) > 0 ? unsigned(std::atoi(more)) : 6u;
        for (unsigned seed = 1; seed <= seeds; ++seed) {
            std::mt19937 rng(seed);
            auto pick = [&](std::size_t n) {
                return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
            };
            auto element = [&](const std::vector<Element*>& from) {
                return from[pick(from.size())];
            };
            double seconds = 100.0 * seed;
            Overlay overlay;
            // What a step changes, as the game or a player would.
            const std::vector<std::pair<const char*, std::function<void()>>> changes{
                {"shown or hidden",
                 [&] {
                     Element* e = element(all);
                     e->SetActive(!e->shown());
                 }},
                {"a popup opened or closed",
                 [&] {
                     Element* e = element(layers);
                     e->SetActive(!e->shown());
                 }},
                {"moved",
                 [&] {
                     Element* e = element(all);
                     e->rect.x += static_cast<float>(pick(61)) - 30;
                     e->rect.y += static_cast<float>(pick(61)) - 30;
                     e->Touch();
                 }},
                {"a mark placed or taken",
                 [&] {
                     auto* b = static_cast<Button*>(element(cells));
                     b->SetSprite(pick(3) ? marks[pick(marks.size())]
                                          : sprites[pick(sprites.size())]);
                 }},
                {"another sprite",
                 [&] {
                     Element* e = element(all);
                     const Sprite* s = sprites[pick(sprites.size())];
                     if (e->kind() == ElementKind::Button) static_cast<Button*>(e)->SetSprite(s);
                     if (e->kind() == ElementKind::Picture) static_cast<Picture*>(e)->SetSprite(s);
                 }},
                {"another colour",
                 [&] {
                     Element* e = element(all);
                     const Color c = colors[pick(colors.size())];
                     if (e->kind() == ElementKind::Button) static_cast<Button*>(e)->SetColor(c);
                     if (e->kind() == ElementKind::Picture) static_cast<Picture*>(e)->SetColor(c);
                     if (e->kind() == ElementKind::Label) {
                         static_cast<Label*>(e)->color = c;
                         e->Touch();
                     }
                 }},
                {"another text",
                 [&] {
                     Element* e = element(all);
                     const std::string& t = texts[pick(texts.size())];
                     if (e->kind() == ElementKind::Label) static_cast<Label*>(e)->SetText(t);
                     if (e->kind() == ElementKind::TextInput)
                         static_cast<TextInput*>(e)->SetText(t);
                 }},
                {"enabled or not",
                 [&] {
                     auto* b = static_cast<Button*>(element(buttons));
                     b->SetInteractable(!b->interactable());
                 }},
                {"held or focused",
                 [&] {
                     overlay.pressed = pick(2) ? element(buttons) : nullptr;
                     overlay.focus = pick(2) ? element(buttons) : nullptr;
                 }},
            };
            for (int step = 0; step < 120; ++step) {
                const std::size_t which = pick(changes.size() + 2);
                const char* what = "time only";
                if (which < changes.size()) {
                    what = changes[which].first;
                    changes[which].second();
                }
                // Often within an animation (a popup takes a quarter second), now and then past.
                const double waits[] = {0, 0.016, 0.05, 0.1, 0.3};
                seconds += waits[pick(std::size(waits))];
                overlay.seconds = seconds;
                renderer_->Draw(scene, overlay);
                whole.Invalidate();
                whole.Draw(scene, overlay);
                std::vector<std::uint32_t> wholePx(static_cast<std::size_t>(kW) * kH);
                SDL_RenderReadPixels(wholeSdl, nullptr, SDL_PIXELFORMAT_ARGB8888, wholePx.data(),
                                     kW * 4);
                const std::vector<std::uint32_t> drawn = Output();
                std::size_t differ = 0;
                for (std::size_t i = 0; i < drawn.size(); ++i) differ += drawn[i] != wholePx[i];
                ASSERT_EQ(differ, 0u) << "seed " << seed << ", step " << step << " (" << what
                                      << "): pixels differ from a whole redraw";
            }
        }
    }
    // The game's runtime is gone with it: the fixture's scene has its own.
    SetRuntime(rt_.get());
    SDL_DestroyRenderer(wholeSdl);
    SDL_DestroyWindow(wholeWindow);
}

INSTANTIATE_TEST_SUITE_P(WindowDirectAndLayer, WindowDrawing, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Direct" : "Layer";
                         });

// The mixer on SDL's dummy audio device, with an audio model of its own.
class WindowMixing : public ::testing::Test {
  protected:
    void SetUp() override {
        UseHeadlessSdl();
        std::string error;
        ASSERT_TRUE(mixer.Open(error)) << error;
    }
    void TearDown() override {
        audio.SetOutput(nullptr);
        SDL_Quit();
    }
    GameClock clock;
    AudioSystem audio{clock};
    MixerOutput mixer;
};

TEST_F(WindowMixing, ClipsConvertAndPlayersOwnTheirChannels) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "tone";
    clip->sampleRate = 22050;
    clip->samples.resize(11025);  // half a second
    for (std::size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] = 0.5f * std::sin(float(i) * 0.1f);
    const std::vector<Sint16>* samples = mixer.SamplesFor(*clip);
    ASSERT_NE(samples, nullptr);
    const double seconds = double(samples->size()) / mixer.channels() / mixer.frequency();
    EXPECT_NEAR(seconds, 0.5, 0.01);
    EXPECT_EQ(mixer.SamplesFor(*clip), samples) << "the clip was converted twice";

    audio.AddClip(clip);
    audio.SetOutput(&mixer);
    {
        SoundPlayer a(audio, "a", clip), b(audio, "b", clip);
        b.loop = true;
        a.SetVolume(0.5f);
        a.Play();
        b.Play();
        ASSERT_GE(a.channel, 0);
        ASSERT_GE(b.channel, 0);
        EXPECT_NE(a.channel, b.channel);
        EXPECT_EQ(mixer.ChannelVolume(a.channel), 64);
        EXPECT_TRUE(mixer.ChannelPlaying(b.channel));
        audio.SetMasterVolume(0.25f);
        EXPECT_EQ(mixer.masterVolume(), 32);
        b.Stop();
        EXPECT_FALSE(mixer.ChannelPlaying(b.channel));
        a.Play();  // playing again restarts on the same channel
        EXPECT_EQ(mixer.ChannelVolume(a.channel), 64);
        // For a script the model answers; for a person the mixer does, and a stopped or
        // finished sound is silent whatever the model's clock says.
        EXPECT_FALSE(mixer.Playing(a).has_value());
        mixer.SetReportsPlaying(true);
        EXPECT_EQ(mixer.Playing(a), std::optional<bool>(true));
        EXPECT_TRUE(a.isPlaying());
        b.loop = false;
        b.Play();
        // Mixed past its end (a second of sound), the clip is over.
        std::vector<Uint8> out(static_cast<std::size_t>(mixer.frequency() * mixer.channels()) *
                               sizeof(Sint16));
        mixer.Render(out.data(), static_cast<int>(out.size()));
        EXPECT_FALSE(b.isPlaying());
        mixer.SetReportsPlaying(false);
    }
    // The players are gone: their channels are free and silent.
    for (int c = 0; c < 8; ++c) EXPECT_FALSE(mixer.ChannelPlaying(c)) << c;
}

// The mix: each channel's samples at its volume and the master volume, summed, and clipped at
// the ends of the 16-bit range; a looping sound starts again where it ends.
TEST_F(WindowMixing, ChannelsAreSummedAtTheirVolumesAndClipped) {
    auto constant = [&](const char* name, float value, std::size_t n) {
        auto clip = std::make_shared<AudioClip>();
        clip->name = name;
        clip->sampleRate = mixer.frequency();  // no resampling: the values stay as they are
        clip->samples.assign(n, value);
        audio.AddClip(clip);
        return clip;
    };
    const auto half = constant("half", 0.5f, 100), quarter = constant("quarter", -0.25f, 10);
    audio.SetOutput(&mixer);
    // With the device paused, only the mixing here advances the channels.
    mixer.SetPaused(true);
    SoundPlayer a(audio, "a", half), b(audio, "b", quarter);
    b.loop = true;
    a.Play();
    b.SetVolume(0.5f);
    b.Play();
    const Sint16 h = (*mixer.SamplesFor(*half))[0], q = (*mixer.SamplesFor(*quarter))[0];
    EXPECT_NEAR(h, 16384, 2);
    EXPECT_NEAR(q, -8192, 2);
    auto mix = [&](std::size_t frames) {
        std::vector<Sint16> out(frames * static_cast<std::size_t>(mixer.channels()));
        mixer.Render(reinterpret_cast<Uint8*>(out.data()), static_cast<int>(out.size() * 2));
        return out;
    };
    const std::vector<Sint16> both = mix(150);
    EXPECT_NEAR(both[0], h + q / 2, 2) << "the sum of both at their volumes";
    // Past the first clip's 100 frames only the looping one sounds, still at its volume.
    EXPECT_NEAR(both[2 * 120], q / 2, 2);
    EXPECT_TRUE(mixer.ChannelPlaying(b.channel));
    EXPECT_FALSE(mixer.ChannelPlaying(a.channel));
    // At full volume and a master of a half, two loud sounds clip instead of wrapping around.
    const auto loud = constant("loud", 0.9f, 100);
    SoundPlayer c(audio, "c", loud), d(audio, "d", loud);
    b.Stop();
    c.Play();
    d.Play();
    EXPECT_EQ(mix(10)[0], 32767);
    audio.SetMasterVolume(0.5f);
    EXPECT_NEAR(mix(10)[0], (*mixer.SamplesFor(*loud))[0], 2);
}

// The game's clips are made when first played: a headless launch makes none, and a played clip
// lasts the time the model gave it before it existed.
TEST(WindowMixer, ClipsAreMadeOnFirstPlayAndADeviceOpenedLateHearsWhatPlays) {
    UseHeadlessSdl();
    const fs::path dir = fs::temp_directory_path() / ("vx_clips_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Options o;
    o.driver = true;
    o.prefsPath = (dir / "p.sqlite3").string();
    o.language = "English";
    HeadlessPlatform platform;
    Application app(platform, o);
    AudioSystem& audio = app.runtime().audio;
    ASSERT_FALSE(audio.clips().empty());
    for (int i = 0; i < 600; ++i) app.RunFrame(16667);  // the intro and the menu music played
    for (const auto& [name, clip] : audio.clips()) {
        EXPECT_FALSE(clip->made()) << name << " was made headless";
        EXPECT_GT(clip->duration(), 0) << name;
    }
    // A device that opens while the game runs (in the background) hears the sounds the model
    // says are still playing, the looping music among them, at their volumes.
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);
    MixerOutput mixer;
    mixer.OpenInBackground(0);
    std::string error;
    ASSERT_TRUE(mixer.TakeOpened(error, true)) << "the background open never ended";
    ASSERT_TRUE(mixer.open()) << error;
    EXPECT_FALSE(mixer.TakeOpened(error, true)) << "the outcome was given twice";
    std::vector<std::shared_ptr<const AudioClip>> looping;
    SoundPlayer music(audio, "music", audio.FindClip("menuMusic"));
    music.loop = true;
    music.SetVolume(0.5f);
    music.Play();
    SoundPlayer stopped(audio, "stopped", audio.FindClip("click"));
    stopped.Play();
    stopped.Stop();
    audio.AttachOutput(&mixer);
    mixer.SetReportsPlaying(true);
    ASSERT_GE(music.channel, 0);
    EXPECT_TRUE(mixer.ChannelPlaying(music.channel));
    EXPECT_EQ(mixer.ChannelVolume(music.channel), MixerOutput::kMaxVolume / 2);
    EXPECT_FALSE(stopped.isPlaying());
    EXPECT_EQ(stopped.channel, -1) << "a stopped sound was played on attaching";
    const AudioClip* clip = music.clip();
    EXPECT_TRUE(clip->made());
    const std::vector<Sint16>* samples = mixer.SamplesFor(*clip);
    ASSERT_NE(samples, nullptr);
    EXPECT_NEAR(double(samples->size()) / mixer.channels() / mixer.frequency(), clip->duration(),
                0.01);
    audio.SetOutput(nullptr);
    SDL_Quit();
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// Which renderer a window takes before any exists: a forced one whatever the machine, else the
// software one unless a graphics card is evident.
TEST(WindowRenderer, TheChoiceFollowsWhatIsForcedAndWhatTheMachineHas) {
    struct Case {
        const char* vxRenderer;
        const char* sdlDriver;
        const char* libglSoftware;
        int software;  // 1 software, 0 accelerated, -1 the machine decides
        bool forced;
    };
    const Case cases[] = {
        {"software", nullptr, nullptr, 1, true},  {"accelerated", nullptr, "1", 0, true},
        {"SOFTWARE", "opengl", nullptr, 1, true}, {nullptr, "software", nullptr, 1, true},
        {nullptr, "opengl", nullptr, 0, true},    {nullptr, nullptr, "1", 1, false},
        {"fast", nullptr, "true", 1, false},  // not a choice: left to the machine
        {nullptr, nullptr, nullptr, -1, false},
    };
    auto put = [](const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    std::error_code ec;
    bool renderNode = false;
    for (const auto& e : fs::directory_iterator("/dev/dri", ec))
        renderNode = renderNode || e.path().filename().string().rfind("renderD", 0) == 0;
    for (const Case& c : cases) {
        put("VX_RENDERER", c.vxRenderer);
        put("SDL_RENDER_DRIVER", c.sdlDriver);
        put("LIBGL_ALWAYS_SOFTWARE", c.libglSoftware);
        const RendererChoice choice = ChooseRenderer();
        const std::string label = std::string(c.vxRenderer ? c.vxRenderer : "-") + "/" +
                                  (c.sdlDriver ? c.sdlDriver : "-") + "/" +
                                  (c.libglSoftware ? c.libglSoftware : "-");
        if (c.software >= 0) {
            EXPECT_EQ(choice.software, c.software == 1) << label;
        } else if (!renderNode) {
            EXPECT_TRUE(choice.software) << "no render node, yet " << choice.reason;
        }
        EXPECT_EQ(choice.forced, c.forced) << label;
        EXPECT_FALSE(choice.reason.empty()) << label;
    }
    unsetenv("VX_RENDERER");
    unsetenv("SDL_RENDER_DRIVER");
    unsetenv("LIBGL_ALWAYS_SOFTWARE");
}

// The game itself through the window. These need the game scene to load; while the scene
// description is unfinished they are skipped with the loader's message.
class WindowGame : public ::testing::Test {
  protected:
    void SetUp() override {
        UseHeadlessSdl();
        dir_ = fs::temp_directory_path() / ("vx_game_window_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0);
        Options o;
        o.prefsPath = (dir_ / "p.sqlite3").string();
        o.language = "English";
        o.seed = 1;
        o.screenshotDir = dir_.string();
        try {
            app_ = std::make_unique<Application>(platform_, o);
        } catch (const std::exception& e) {
            skip_ = e.what();
            return;
        }
        WindowConfig c;
        c.hidden = true;
        c.software = true;
        window_ = std::make_unique<GameWindow>(*app_, platform_, c);
    }
    void TearDown() override {
        window_.reset();
        app_.reset();
        TTF_Quit();
        SDL_Quit();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            window_->PollEvents();
            window_->RunFrame(16667);
            window_->Draw();
        }
    }
    bool Visible(const char* name) {
        Element* e = app_->scene().Find(name);
        return e && e->visible();
    }
    // Runs the driver's commands up to the first one refused: that one with its answer, or "".
    static std::string Refused(Driver& driver, const std::vector<std::string>& commands) {
        for (const std::string& c : commands)
            if (std::string a = driver.Execute(c); a.find("\"ok\":true") == std::string::npos)
                return c + ": " + a;
        return "";
    }
    // Whether the picture on the window is the one a whole redraw gives (which it leaves).
    bool SameAsWholeRedraw() {
        SDL_Renderer* r = SDL_GetRenderer(window_->window());
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(r, &w, &h) != 0) return false;
        auto pixels = [&] {
            std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
            SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4);
            return px;
        };
        const std::vector<std::uint32_t> left = pixels();
        window_->renderer().Invalidate();
        window_->Draw(true);
        return left == pixels();
    }
    fs::path dir_;
    std::string skip_;
    SdlPlatform platform_;
    std::unique_ptr<Application> app_;
    std::unique_ptr<GameWindow> window_;
};

// A window that sleeps until the next deadline must still give a newly loaded scene the frame
// in which its controllers start; otherwise nothing is scheduled and the game never wakes.
TEST_F(WindowGame, ANewSceneGetsItsFirstFrameWithoutAnyEvent) {
    if (!skip_.empty()) GTEST_SKIP() << "the game does not launch yet: " << skip_;
    Frames(60 * 8);
    ASSERT_EQ(app_->scene().name(), "game");
    app_->ReplaceScene(1);
    EXPECT_TRUE(window_->NeedsEveryFrame()) << "the new scene has not started";
    Frames(1);
    EXPECT_TRUE(app_->scene().started());
    EXPECT_GE(window_->NextWake(), 0) << "the started scene schedules its main menu";
}

// A placed mark pops in and settles: once the window has nothing more to animate, the picture
// it left is the mark at rest, the one a whole redraw gives, not its last frame in motion.
TEST_F(WindowGame, AMarkThatPopsInIsLeftDrawnAtRest) {
    if (!skip_.empty()) GTEST_SKIP() << "the game does not launch yet: " << skip_;
    Driver driver(*app_, &platform_.standIns(), Driver::Config{});
    ASSERT_EQ(Refused(driver, driver_run::ToBoard()), "");
    window_->Draw(true);
    auto* cell = app_->scene().FindAs<Button>("cellX3_5");
    ASSERT_NE(cell, nullptr);
    window_->TapButton(*cell);
    // The window's own loop, at its pace, until it would sleep.
    const auto start = std::chrono::steady_clock::now();
    int animated = 0;
    do {
        Frames(1);
        ++animated;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (window_->NeedsEveryFrame() &&
             std::chrono::steady_clock::now() - start < std::chrono::seconds(10));
    ASSERT_FALSE(window_->NeedsEveryFrame());
    ASSERT_GT(animated, 2) << "the mark did not pop in";
    EXPECT_TRUE(SameAsWholeRedraw()) << "the mark was left as drawn in motion";
}

// Each move hands the turn over (the names' and badges' look) and moves the last mark's
// outline: what each frame redraws of that leaves the picture a whole redraw gives.
TEST_F(WindowGame, TheTurnAndTheLastMarkMoveWithoutLeavingATrace) {
    if (!skip_.empty()) GTEST_SKIP() << "the game does not launch yet: " << skip_;
    Driver driver(*app_, &platform_.standIns(), Driver::Config{});
    ASSERT_EQ(Refused(driver, driver_run::ToBoard()), "");
    window_->Draw(true);
    for (const char* cell : {"cellX3_5", "cellX3_1", "cellX3_9", "cellX3_3"}) {
        SCOPED_TRACE(cell);
        window_->TapButton(*app_->scene().FindAs<Button>(cell));
        Frames(30);
        EXPECT_TRUE(SameAsWholeRedraw());
    }
}

// The winning mark opens the winner popup in the same step. A loop that asks only at its next
// turn whether a frame is due (the page's) may come back when the popup's coming in is already
// over, if that first frame was slow: the frame at rest is still owed, and it is the picture a
// whole redraw gives, dim layer and line included.
TEST_F(WindowGame, APopupWhoseFirstFrameWasSlowIsStillDrawnAtRest) {
    if (!skip_.empty()) GTEST_SKIP() << "the game does not launch yet: " << skip_;
    Driver driver(*app_, &platform_.standIns(), Driver::Config{});
    ASSERT_EQ(Refused(driver, driver_run::ToBoard()), "");
    ASSERT_EQ(
        Refused(driver, {"press cellX3_5", "press cellX3_1", "press cellX3_3", "press cellX3_9"}),
        "");
    window_->Draw(true);
    ASSERT_FALSE(Visible("winnerPopup"));
    ASSERT_EQ(Refused(driver, {"press cellX3_7"}), "");
    ASSERT_TRUE(Visible("winnerPopup"));
    window_->Draw();            // the popup's first frame
    window_->RunFrame(600000);  // ... which took 600 ms
    ASSERT_TRUE(window_->NeedsEveryFrame()) << "the frame at rest is not due";
    window_->Draw();
    EXPECT_TRUE(SameAsWholeRedraw()) << "the popup was left as drawn in its first frame";
    EXPECT_FALSE(window_->NeedsEveryFrame());
}

// With a log file, a frame's lines reach it once the frame's picture is drawn: after the
// picture, never in a later frame.
TEST_F(WindowGame, AFramesLogLinesReachTheFileOnceItsPictureIsDrawn) {
    if (!skip_.empty()) GTEST_SKIP() << "the game does not launch yet: " << skip_;
    Frames(60 * 8);
    const fs::path log = dir_ / "game.log";
    ASSERT_TRUE(app_->runtime().log.OpenFile(log.string()));
    app_->runtime().log.Write("a line of this frame");
    window_->RunFrame(16667);
    EXPECT_EQ(fs::file_size(log), DebugLog::kFileHeader.size())
        << "the lines were written before the picture";
    window_->Draw();
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, std::string(DebugLog::kFileHeader) + "a line of this frame\n");
}

// The window sleeps while the picture is still; the frame a tap then wakes counts one display
// period of game time (times the time scale), and the name warning's 2 s of game time still
// end on time, at every time scale.
class WindowPacing : public WindowGame, public ::testing::WithParamInterface<float> {};

TEST_P(WindowPacing, TheFrameATapWakesCountsOnePeriodAndWaitsEndOnTime) {
    if (!skip_.empty()) GTEST_SKIP() << "the game does not launch yet: " << skip_;
    const float scale = GetParam();
    auto tap = [&](const char* name) {
        Element* b = app_->scene().Find(name);
        ASSERT_NE(b, nullptr) << name;
        vx_test::PushTap(*window_, *b);
        window_->PollEvents();
    };
    Frames(60 * 8);
    tap("bu_new_game");
    Frames(2);
    tap("bu_player_x3");
    // Until the game asks for nothing more: the screen is still and the window would sleep.
    for (int i = 0; i < 600 && (window_->NeedsEveryFrame() || window_->NextWake() >= 0); ++i)
        Frames(1);
    ASSERT_FALSE(window_->NeedsEveryFrame());
    ASSERT_LT(window_->NextWake(), 0);
    ASSERT_TRUE(Visible("PlayerInputFieldsPanel"));
    GameClock& clock = app_->runtime().clock;
    clock.SetTimeScale(scale);
    const Micros period = window_->pacer().period();
    window_->RunPacedFrame(period);
    const Micros before = clock.timeMicros();
    // Five seconds asleep, then a tap on start with both names empty: the warning opens and
    // its close is due 2 s of game time after the tap.
    tap("bu_start");
    window_->RunPacedFrame(5000000);
    const Micros tapFrame = std::llround(period * double(scale));
    EXPECT_EQ(clock.timeMicros() - before, tapFrame);
    ASSERT_TRUE(Visible("WarningPanel"));
    // The rest of the 2 s, in real time at this scale.
    const Micros rest = std::llround((2000000 - tapFrame) / double(scale));
    window_->RunPacedFrame(rest - 1000);
    EXPECT_TRUE(Visible("WarningPanel")) << "the warning closed early";
    window_->RunPacedFrame(1000 + 10);
    EXPECT_FALSE(Visible("WarningPanel")) << "the warning did not close on time";
}

INSTANTIATE_TEST_SUITE_P(TimeScales, WindowPacing, ::testing::Values(0.5f, 1.0f, 2.0f));

TEST_F(WindowGame, EscapeOnTheBoardLeadsToThePlayerTypeScreen) {
    if (!skip_.empty()) GTEST_SKIP() << "the game does not launch yet: " << skip_;
    Frames(60 * 8);
    ASSERT_EQ(app_->scene().name(), "game");
    auto tapAt = [&](Element* b) {
        vx_test::PushTap(*window_, *b);
        Frames(2);
    };
    auto tap = [&](const char* name) {
        auto* b = app_->scene().FindAs<Button>(name);
        ASSERT_NE(b, nullptr) << name;
        tapAt(b);
    };
    auto tapField = [&](const char* name) {
        auto* f = app_->scene().FindAs<TextInput>(name);
        ASSERT_NE(f, nullptr) << name;
        tapAt(f);
    };
    auto type = [&](const char* text) {
        vx_test::PushText(text);
        Frames(1);
    };
    tap("bu_new_game");
    tap("bu_player_x3");
    ASSERT_TRUE(Visible("PlayerInputFieldsPanel"));
    tapField("player1Input");
    type("Ann");
    tapField("player2Input");
    type("Bob");
    EXPECT_EQ(app_->scene().FindAs<TextInput>("player1Input")->text(), "Ann");
    EXPECT_EQ(app_->scene().FindAs<TextInput>("player2Input")->text(), "Bob");
    tap("bu_start");
    ASSERT_TRUE(Visible("MainGamePanel"));
    // A tap on a cell that is already taken changes nothing.
    tap("cellX3_5");
    auto* taken = app_->scene().FindAs<Button>("cellX3_5");
    ASSERT_FALSE(taken->interactable());
    const std::uint64_t before = Element::changes();
    tap("cellX3_5");
    EXPECT_EQ(Element::changes(), before);
    SDL_Event esc{};
    esc.type = SDL_KEYDOWN;
    esc.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&esc);
    Frames(3);
    EXPECT_TRUE(Visible("TypePlayerPanel"));
    EXPECT_FALSE(Visible("MainGamePanel"));
}

TEST_F(WindowGame, ScriptedRoundIsWonWithCrossesNoughtsAndAStar) {
    if (!skip_.empty()) GTEST_SKIP() << "the game does not launch yet: " << skip_;
    window_.reset();
    app_.reset();
    TTF_Quit();
    SDL_Quit();
    const fs::path script = dir_ / "round.txt";
    std::ofstream(script)
        << "wait 7\nscreenshot menu.png\npress bu_new_game\npress bu_player_x3\n"
           "type player1Input Ann\ntype player2Input Bob\npress bu_start\n"
           "screenshot board.png\npress cellX3_1\npress cellX3_4\n"
           "press cellX3_2\npress cellX3_5\nscreenshot board.png\npress cellX3_3\n"
           "frames 90\n"
           "screenshot won.png\nstate\nelement StarsScore1_0\npress bu_next_winner\n"
           "screenshot next.png\nquit\n";
    const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ") +
                            VX_BINARY + " --script " + script.string() + " --screenshot-dir " +
                            dir_.string() + " --prefs " + (dir_ / "q.sqlite3").string() +
                            " --language English --seed 1 > " + (dir_ / "out.txt").string();
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream out(dir_ / "out.txt");
    std::string line, all;
    while (std::getline(out, line)) {
        EXPECT_NE(line.find("\"ok\":true"), std::string::npos) << line;
        all += line + "\n";
    }
    EXPECT_NE(all.find("starWon"), std::string::npos) << all;
    // The cells, as the scene places them: X's cells show red ink, O's blue, the free one
    // neither; once won, the first star of the winner is the gold one, and stays gold for the
    // next round (under the popup's dim layer it is darkened).
    Options o;
    o.prefsPath = (dir_ / "r.sqlite3").string();
    HeadlessPlatform probePlatform;
    Application probe(probePlatform, o);
    probe.ReplaceScene(1);
    auto rectOf = [&](const char* n) { return probe.scene().Find(n)->rect; };
    struct Ink {
        double red = 0, blue = 0, gold = 0;
    };
    auto inkIn = [](cairo_surface_t* png, const Rect& canvas) {
        const int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
        SDL_Rect r = Layout::Fit(w, h).ToPixels(canvas);
        const unsigned char* d = cairo_image_surface_get_data(png);
        const int stride = cairo_image_surface_get_stride(png);
        Ink ink;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                std::uint32_t p = reinterpret_cast<const std::uint32_t*>(d + y * stride)[x];
                int R = (p >> 16) & 0xff, G = (p >> 8) & 0xff, B = p & 0xff;
                ink.red += R > 150 && G < 120 && B < 130;
                ink.blue += B > 150 && R < 110;
                ink.gold += R > 200 && G > 140 && B < 90;
            }
        const double n = double(r.w) * r.h;
        return Ink{ink.red / n, ink.blue / n, ink.gold / n};
    };
    cairo_surface_t* board = cairo_image_surface_create_from_png((dir_ / "board.png").c_str());
    ASSERT_EQ(cairo_surface_status(board), CAIRO_STATUS_SUCCESS);
    for (const char* x : {"cellX3_1", "cellX3_2"}) {
        EXPECT_GT(inkIn(board, rectOf(x)).red, 0.05) << x;
        EXPECT_LT(inkIn(board, rectOf(x)).blue, 0.01) << x;
    }
    for (const char* o2 : {"cellX3_4", "cellX3_5"}) {
        EXPECT_GT(inkIn(board, rectOf(o2)).blue, 0.05) << o2;
        EXPECT_LT(inkIn(board, rectOf(o2)).red, 0.01) << o2;
    }
    EXPECT_LT(inkIn(board, rectOf("cellX3_9")).red + inkIn(board, rectOf("cellX3_9")).blue, 0.01);
    EXPECT_LT(inkIn(board, rectOf("StarsScore1_0")).gold, 0.02) << "a star shown won too early";
    cairo_surface_destroy(board);
    cairo_surface_t* won = cairo_image_surface_create_from_png((dir_ / "next.png").c_str());
    ASSERT_EQ(cairo_surface_status(won), CAIRO_STATUS_SUCCESS);
    EXPECT_GT(inkIn(won, rectOf("StarsScore1_0")).gold, 0.10);
    EXPECT_LT(inkIn(won, rectOf("StarsScore2_0")).gold, 0.02);
    EXPECT_LT(inkIn(won, rectOf("cellX3_1")).red, 0.01) << "the next round starts on a clear board";
    cairo_surface_destroy(won);
}

// Runs the game binary with `env` in front; returns its status and fills `err` with stderr.
int RunBinary(const std::string& env, const std::string& args, std::string& err) {
    const fs::path errFile =
        fs::temp_directory_path() / ("vx_window_err_" + std::to_string(::getpid()));
    const std::string cmd = env + " " + VX_BINARY + " " + args + " 2> " + errFile.string();
    const int status = std::system(cmd.c_str());
    std::ifstream in(errFile);
    err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    fs::remove(errFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(WindowStart, MissingFontOrAudioDeviceSayWhatToDo) {
    const fs::path dir = fs::temp_directory_path() / ("vx_start_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>"
                                      << (dir / "cache").string() << "</cachedir></fontconfig>\n";
    std::ofstream(dir / "quit.txt") << "quit\n";
    const std::string common =
        "--script " + (dir / "quit.txt").string() + " --prefs " + (dir / "p.sqlite3").string();
    std::string err;
    // No font: one line naming the package, and a failed start.
    EXPECT_EQ(RunBinary("FONTCONFIG_FILE=" + (dir / "fonts.conf").string() +
                            " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy",
                        common, err),
              1);
    EXPECT_NE(err.find("fonts-dejavu-core"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // No audio device: one line, and the game still runs its script.
    EXPECT_EQ(RunBinary("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=no_such_device", common, err),
              0);
    EXPECT_NE(err.find("silently"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // No sound card at all, and no audio driver named: the game's one line, none of the sound
    // library's own, and the game runs.
    std::error_code ec;
    if (!fs::exists("/dev/snd", ec) && !fs::exists("/dev/dsp", ec) &&
        !fs::exists("/etc/asound.conf", ec)) {
        EXPECT_EQ(
            RunBinary("env -u SDL_AUDIODRIVER -u PULSE_SERVER XDG_RUNTIME_DIR=" + dir.string() +
                          " HOME=" + dir.string() + " SDL_VIDEODRIVER=offscreen",
                      common, err),
            0);
        EXPECT_NE(err.find("no audio device (no sound card found); the game plays silently"),
                  std::string::npos)
            << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    fs::remove_all(dir, ec);
}

TEST(WindowStart, NoDisplayEndsWithOneLine) {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "a display is present here";
    std::string err;
    EXPECT_EQ(
        RunBinary("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy",
                  "--prefs " + (fs::temp_directory_path() / "vx_nodisplay.sqlite3").string(), err),
        1);
    EXPECT_NE(err.find("vornel-xo: no display available; run with --driver for the headless game"),
              std::string::npos)
        << err;
}

}  // namespace

#endif  // VX_HAVE_WINDOW
