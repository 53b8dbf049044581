// A popup that is still coming in takes no key press, as it takes no tap: Enter on its focused
// Button acts only once the popup is at rest.
#ifdef VX_HAVE_WINDOW

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "app/Application.h"
#include "game/GameManager.h"
#include "platform/driver/Driver.h"
#include "platform/scene.h"
#include "platform/sdl/Window.h"
#include "window_game_fixture.h"

namespace {

using namespace vx;

class WindowPopupKeys : public WindowGameTest {
  protected:
    void SetUp() override { Launch("vx_popup_keys", false, 60 * 7); }
    void Key(SDL_Scancode sc) { vx_test::HandleKey(*window_, sc); }
    bool Visible(const char* name) {
        Element* e = app_->scene().Find(name);
        return e && e->visible();
    }
};

TEST_F(WindowPopupKeys, EnterDuringThePopupsComingInPressesNothing) {
    Driver driver(*app_, nullptr, Driver::Config{});
    driver.frame = [&] { Frames(1); };
    for (const char* c : {"press bu_new_game", "press bu_player_x3", "type player1Input Ann",
                          "type player2Input Bob", "press bu_start", "press cellX3_1",
                          "press cellX3_4", "press cellX3_2", "press cellX3_7", "press cellX3_3"})
        ASSERT_NE(driver.Execute(c).find("\"ok\":true"), std::string::npos) << c;
    ASSERT_TRUE(Visible("winnerPopup"));
    // The winning frame drew the popup's first frame: it is coming in now.
    Key(SDL_SCANCODE_TAB);
    ASSERT_NE(window_->input().focus(), nullptr);
    ASSERT_EQ(window_->input().focus()->name(), "bu_next_winner");
    Key(SDL_SCANCODE_RETURN);
    Frames(1);
    EXPECT_TRUE(Visible("winnerPopup")) << "Enter pressed the popup's Button while it came in";
    EXPECT_EQ(GameManager::instance->winner, "x");
    // At rest, the same key presses it.
    Frames(30);
    Key(SDL_SCANCODE_RETURN);
    Frames(1);
    EXPECT_FALSE(Visible("winnerPopup"));
}

}  // namespace

#endif
