// A double tap in the window acts only on what its first tap began on: a double tap on a popup's
// button closes the popup and never presses the Button it covered, by mouse or finger, while a
// later tap, and a double tap on one Button, still act as they should.
#ifdef VX_HAVE_WINDOW

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "game/GameManager.h"
#include "platform/scene.h"
#include "platform/sdl/Window.h"
#include "screens/UIManager.h"
#include "window_game_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace vx;
using namespace vx::sdl;

class WindowDoubleTap : public WindowGameTest {
  protected:
    void SetUp() override { Launch("vx_double_tap", true, 60 * 7); }
    // The centre of an element in window coordinates, and as a fraction of the output.
    void Centre(const std::string& name, int& x, int& y, float& fx, float& fy) {
        Element* e = app_->scene().Find(name);
        ASSERT_NE(e, nullptr) << name;
        window_->renderer().UpdateLayout();
        const Layout& l = window_->renderer().layout();
        const SDL_Rect r = l.ToPixels(e->rect);
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_->window(), &ww, &wh);
        x = static_cast<int>((r.x + r.w / 2) * float(ww) / float(l.outW));
        y = static_cast<int>((r.y + r.h / 2) * float(wh) / float(l.outH));
        fx = float(r.x + r.w / 2) / float(l.outW);
        fy = float(r.y + r.h / 2) / float(l.outH);
    }
    // One mouse press and release; `clicks` is SDL's count within a double click, `downMs` the
    // press's timestamp.
    void Click(const std::string& name, Uint8 clicks = 1, Uint32 downMs = 0) {
        int x, y;
        float fx, fy;
        Centre(name, x, y, fx, fy);
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = SDL_GetWindowID(window_->window());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.clicks = clicks;
        e.button.timestamp = downMs;
        e.button.x = x;
        e.button.y = y;
        window_->HandleEvent(e);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        window_->HandleEvent(e);
        Frames(1);
    }
    // One finger tap, down at `downMs` and up 60 ms later (the events' timestamps).
    void Touch(const std::string& name, Uint32 downMs) {
        int x, y;
        float fx, fy;
        Centre(name, x, y, fx, fy);
        vx_test::HandleFingerTap(*window_, fx, fy, downMs, 60);
        Frames(1);
    }

    // Two people on the 3x3 board; the crosses win the top row, the noughts hold 4 and 7, so
    // the centre cell is free.
    void WinARound() {
        Click("bu_new_game");
        Click("bu_player_x3");
        app_->scene().FindAs<TextInput>("player1Input")->SetText("Ann");
        app_->scene().FindAs<TextInput>("player2Input")->SetText("Bob");
        Click("bu_start");
        ASSERT_TRUE(Visible("MainGamePanel"));
        for (const char* cell : {"cellX3_1", "cellX3_4", "cellX3_2", "cellX3_7", "cellX3_3"})
            Click(cell);
        ASSERT_TRUE(Visible("winnerPopup"));
        ASSERT_EQ(GameManager::instance->winner, "x");
        Frames(20);  // the popup takes taps once it has come in
    }
    void OpenExitQuestion() {
        Click("bu_exit");
        ASSERT_TRUE(Visible("ExitPanel"));
        Frames(20);  // the popup takes taps once it has come in
    }
    // A visible Button outside `popup` whose rect holds the centre of `name`, from the scene's
    // rects; the frontmost one, as a tap would find it.
    std::string CoveredButton(const std::string& name, const std::string& popup) {
        const Element* b = app_->scene().Find(name);
        const Element* p = app_->scene().Find(popup);
        if (!b || !p) return {};
        const float cx = b->rect.x + b->rect.w / 2, cy = b->rect.y + b->rect.h / 2;
        std::string found;
        for (const Element* e : app_->scene().elements()) {
            if (e->kind() != ElementKind::Button || e == b || !e->visible()) continue;
            bool inPopup = false;
            for (const Element* a = e->parent(); a; a = a->parent()) inPopup = inPopup || a == p;
            const Rect& r = e->rect;
            if (!inPopup && cx >= r.x && cx <= r.x + r.w && cy >= r.y && cy <= r.y + r.h)
                found = e->name();
        }
        return found;
    }
    // Takes taps once nothing covers it.
    bool Reachable(const std::string& name) {
        auto* b = app_->scene().FindAs<Button>(name);
        return b && b->visible() && b->interactable();
    }
    // What the screen shows: the names of the visible elements.
    std::vector<std::string> Shown() {
        std::vector<std::string> names;
        for (const Element* e : app_->scene().elements())
            if (e->visible()) names.push_back(e->name());
        return names;
    }
    bool Visible(const char* name) {
        Element* e = app_->scene().Find(name);
        return e && e->visible();
    }
    bool CentreFree() {
        const GameManager& g = *GameManager::instance;
        return g.player1.empty() && g.player2.empty();
    }
};

// The exit question on the main menu: its "no" button closes it, and the scene puts another
// Button under that button's centre, which a second tap there must not press.
TEST_F(WindowDoubleTap, MouseDoubleClickOnAPopupButtonDoesNotPressTheButtonItCovered) {
    ASSERT_NO_FATAL_FAILURE(OpenExitQuestion());
    const std::string covered = CoveredButton("bu_exit_no", "exitPopup");
    ASSERT_FALSE(covered.empty()) << "no Button lies under the popup's button";
    Click("bu_exit_no", 1);
    ASSERT_FALSE(Visible("ExitPanel"));
    ASSERT_TRUE(Reachable(covered)) << covered;
    const std::vector<std::string> before = Shown();
    Click("bu_exit_no", 2);  // the same place, as the second click of a double click
    EXPECT_EQ(Shown(), before) << "the double click pressed " << covered;
    // A click of its own on the same place presses the Button that was covered.
    Click("bu_exit_no", 1);
    EXPECT_NE(Shown(), before) << covered << " did not take a click of its own";
}

TEST_F(WindowDoubleTap, FingerDoubleTapOnAPopupButtonDoesNotPressTheButtonItCovered) {
    ASSERT_NO_FATAL_FAILURE(OpenExitQuestion());
    const std::string covered = CoveredButton("bu_exit_no", "exitPopup");
    ASSERT_FALSE(covered.empty()) << "no Button lies under the popup's button";
    Touch("bu_exit_no", 10000);
    ASSERT_FALSE(Visible("ExitPanel"));
    ASSERT_TRUE(Reachable(covered)) << covered;
    const std::vector<std::string> before = Shown();
    Touch("bu_exit_no", 10150);
    EXPECT_EQ(Shown(), before) << "the double tap pressed " << covered;
    // Well after the double tap's time, a tap there is a tap of its own.
    Touch("bu_exit_no", 11000);
    EXPECT_NE(Shown(), before) << covered << " did not take a tap of its own";
}

TEST_F(WindowDoubleTap, DoubleTapOnOneButtonActsTwice) {
    Click("bu_new_game");
    Click("bu_com_x3");
    const std::string easy = UIManager::instance->gameLevel;
    Click("BuLevel", 1);
    const std::string medium = UIManager::instance->gameLevel;
    Click("BuLevel", 2);
    EXPECT_NE(medium, easy);
    EXPECT_NE(UIManager::instance->gameLevel, medium);
    EXPECT_NE(UIManager::instance->gameLevel, easy);
    Touch("BuLevel", 20000);
    Touch("BuLevel", 20120);
    EXPECT_EQ(UIManager::instance->gameLevel, medium) << "three levels, four presses";
}

// Back on the names screen, then Back again where it was: the player-type screen's Back lies
// there. A second tap that comes down 250 ms or more after the first is a tap of its own and
// goes back to the menu; a quicker one stays bound to the names screen's Back, which is gone.
TEST_F(WindowDoubleTap, ASecondTapAQuarterSecondLaterAlwaysActs) {
    struct Case {
        bool finger;
        Uint32 gapMs;
        bool acts;
    };
    Uint32 t = 30000;
    for (const Case& c : {Case{true, 120, false}, Case{true, 249, false}, Case{true, 250, true},
                          Case{true, 400, true}, Case{false, 120, false}, Case{false, 250, true},
                          Case{false, 400, true}}) {
        SCOPED_TRACE((c.finger ? "finger, " : "mouse, ") + std::to_string(c.gapMs) + " ms");
        if (Visible("TypePlayerPanel")) Click("bu_back_type");
        ASSERT_TRUE(Visible("MenuPanel"));
        Click("bu_new_game");
        Click("bu_player_x3");
        ASSERT_TRUE(Visible("PlayerInputFieldsPanel"));
        t += 5000;
        if (c.finger) {
            Touch("bu_back_names", t);
            ASSERT_TRUE(Visible("TypePlayerPanel"));
            Touch("bu_back_type", t + c.gapMs);
        } else {
            Click("bu_back_names", 1, t);
            ASSERT_TRUE(Visible("TypePlayerPanel"));
            Click("bu_back_type", 2, t + c.gapMs);
        }
        EXPECT_EQ(Visible("MenuPanel"), c.acts);
    }
}

// The keyboard cannot reach what a popup covers either: Tab stops only on the popup's Buttons,
// and Enter on a cell focused before the popup came presses nothing.
TEST_F(WindowDoubleTap, KeyboardStaysOnTheOpenPopup) {
    WinARound();
    auto key = [&](SDL_Scancode sc) {
        vx_test::HandleKey(*window_, sc);
        Frames(1);
    };
    std::vector<std::string> stops;
    for (int i = 0; i < 4; ++i) {
        key(SDL_SCANCODE_TAB);
        ASSERT_NE(window_->input().focus(), nullptr);
        stops.push_back(window_->input().focus()->name());
    }
    EXPECT_EQ(stops, std::vector<std::string>(4, "bu_next_winner"));
    key(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(Visible("WinnerPanel"));
    // The next round: the arrows focus the centre cell; a popup over it keeps Enter off it.
    key(SDL_SCANCODE_UP);
    ASSERT_NE(window_->input().focus(), nullptr);
    ASSERT_EQ(window_->input().focus()->name(), "cellX3_5");
    app_->scene().Find("ExitPanel")->SetActive(true);
    key(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(CentreFree()) << "Enter reached a cell under the popup";
}

}  // namespace

#endif
