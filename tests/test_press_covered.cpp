// The driver's `press` follows a finger: a Button under an open popup's dim layer or card is
// refused, and the refusal changes nothing; once the popup has gone the Button presses again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver_run.h"

namespace {

using driver_run::Drive;
using driver_run::json;
using driver_run::TempDir;
using driver_run::With;

struct CoveredCase {
    const char* name;
    std::vector<std::string> toPopup;  // leads to the open popup
    std::vector<std::string> covered;  // Buttons visible and enabled under it
    std::string closer;                // the popup's own Button, which is reachable
    std::string after;                 // reachable again once the popup is closed
};

TEST(DriverPressCovered, ButtonsUnderAnOpenPopupAreRefused) {
    const std::vector<CoveredCase> cases = {
        {"exit question over the main menu",
         {"wait 7", "press bu_exit"},
         {"bu_new_game", "bu_scores", "bu_settings"},
         "bu_exit_no",
         "bu_scores"},
        {"result popup over the board",
         With(driver_run::ToBoard(), {"press cellX3_1", "press cellX3_4", "press cellX3_2",
                                      "press cellX3_7", "press cellX3_3"}),
         {"bu_back_game"},
         "bu_next_winner",
         "cellX3_5"},
        {"reset question over the settings",
         {"wait 7", "press bu_settings", "press bu_reset_game"},
         {"bu_sound", "bu_themes", "bu_back_setting"},
         "bu_reset_no",
         "bu_sound"},
    };
    for (const CoveredCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<std::string> commands = With(c.toPopup, {"visible", "state"});
        for (const std::string& b : c.covered) commands.push_back("press " + b);
        commands.push_back("visible");
        commands.push_back("state");
        commands.push_back("press " + c.closer);
        commands.push_back("press " + c.after);
        const driver_run::Run run = Drive(dir, commands);
        ASSERT_EQ(run.status, 0);
        ASSERT_EQ(run.answers.size(), commands.size());
        for (std::size_t i = 0; i < c.toPopup.size(); ++i)
            ASSERT_EQ(run.answers[i]["ok"], true) << c.toPopup[i] << ": " << run.answers[i].dump();
        const std::size_t first = c.toPopup.size() + 2;
        for (std::size_t i = 0; i < c.covered.size(); ++i) {
            const json& a = run.answers[first + i];
            EXPECT_EQ(a["ok"], false) << c.covered[i] << " was pressed under the popup";
            EXPECT_NE(a.value("error", "").find(c.covered[i]), std::string::npos) << a.dump();
        }
        const std::size_t afterPresses = first + c.covered.size();
        // A refused press changes nothing: no frame ran, no screen changed.
        EXPECT_EQ(run.answers[afterPresses]["panels"], run.answers[c.toPopup.size()]["panels"]);
        EXPECT_EQ(run.answers[afterPresses + 1], run.answers[c.toPopup.size() + 1]);
        EXPECT_EQ(run.answers[afterPresses + 2]["ok"], true)
            << run.answers[afterPresses + 2].dump();
        EXPECT_EQ(run.answers[afterPresses + 3]["ok"], true)
            << run.answers[afterPresses + 3].dump();
    }
}

#ifdef VX_HAVE_WINDOW
// The window's script mode presses through the mouse's tap path, which a popup blocks: the
// press is refused there too, not answered as done while nothing happened.
TEST(WindowScriptPressCovered, ButtonUnderTheExitQuestionIsRefused) {
    TempDir dir;
    const std::vector<std::string> commands = {"wait 7",  "press bu_exit",    "press bu_new_game",
                                               "visible", "press bu_exit_no", "press bu_new_game",
                                               "visible"};
    const driver_run::Run run = Drive(dir, commands, driver_run::Mode::WindowScript);
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.answers.size(), commands.size());
    EXPECT_EQ(run.answers[2]["ok"], false) << run.answers[2].dump();
    const json menu = run.answers[3]["panels"];
    EXPECT_NE(std::find(menu.begin(), menu.end(), "ExitPanel"), menu.end()) << menu.dump();
    EXPECT_EQ(run.answers[5]["ok"], true) << run.answers[5].dump();
    const json type = run.answers[6]["panels"];
    EXPECT_NE(std::find(type.begin(), type.end(), "TypePlayerPanel"), type.end()) << type.dump();
}
#endif

}  // namespace
