// Every Button the driver protocol names: the menu and popup controls, then the cells of both
// boards.
#pragma once

#include <string>
#include <vector>

namespace vx_test {

// Builds the list afresh on each call and returns it by value, so a caller may reorder or trim its
// copy without affecting another's. The fixed names come first and the numbered cell names are
// appended in two loops, which makes the order the same every time.
inline std::vector<std::string> ProtocolButtons() {
    std::vector<std::string> b = {"bu_new_game",     "bu_scores",
                                  "bu_settings",     "bu_share_game",
                                  "bu_more_games",   "bu_privacy",
                                  "bu_exit",         "bu_com_x3",
                                  "bu_com_x4",       "bu_player_x3",
                                  "bu_player_x4",    "BuLevel",
                                  "bu_back_type",    "bu_start",
                                  "bu_back_names",   "bu_back_game",
                                  "bu_next_winner",  "bu_next_equal",
                                  "bu_exit_yes",     "bu_exit_no",
                                  "bu_rateus",       "bu_norate",
                                  "bu_back_score",   "bu_sound",
                                  "bu_themes",       "bu_reset_game",
                                  "bu_back_setting", "bu_reset_yes",
                                  "bu_reset_no",     "bu_theme_default",
                                  "bu_theme_dark",   "bu_theme_purple",
                                  "bu_back_theme",   "bu_apply",
                                  "bu_cancel_apply", "bu_watch",
                                  "bu_nowatch",      "bu_close_theme_warning",
                                  "bu_close_reward"};
    // Cell numbers start at 1, as in the board tests, so the names run from cellX3_1 to cellX3_9
    // with no cellX3_0.
    for (int i = 1; i <= 9; ++i) b.push_back("cellX3_" + std::to_string(i));
    // The X4 board is five cells wide, and the 4 is the run that wins on it; hence 25 names,
    // cellX4_1 to cellX4_25, not 16.
    for (int i = 1; i <= 25; ++i) b.push_back("cellX4_" + std::to_string(i));
    return b;
}

}  // namespace vx_test
