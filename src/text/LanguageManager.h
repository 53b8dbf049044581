// The text table: every text the game shows or compares, in English or French as the device's
// language says, or the scene's own texts for any other language.
#pragma once

#include <span>
#include <string>

#include "platform/surface.h"

namespace vx {

class OperationRegistry;

class LanguageManager : public DeclaredController<LanguageManager>,
                        public SingleInstance<LanguageManager> {
  public:
    static constexpr const char* kClassName = "LanguageManager";
    // Unconditional: the scene holds one LanguageManager, and a reloaded scene's must win.
    LanguageManager() { TakeInstance(this, true); }
    const char* className() const override { return kClassName; }

    // One text field; `english` and `french` are null for the fields the language choice
    // leaves to the scene.
    struct TextField {
        const char* name;
        std::string LanguageManager::*field;
        const char* english;
        const char* french;
    };
    // Every text field, in declaration order.
    static std::span<const TextField> TextFields();

    void Start() override;

    // Sets every translated field to the device language's text when it is English or French.
    void AutoTranslateGameLanguage();

    // The fields the scene binds, the operations and the state fields.
    static const Surface<LanguageManager>& Declared();

    std::string app_name;
    std::string bu_new_game;
    std::string bu_scores;
    std::string bu_settings;
    std::string bu_share_game;
    std::string bu_more_games;
    std::string bu_privacy;
    std::string bu_com_x3;
    std::string bu_com_x4;
    std::string bu_player_x3;
    std::string bu_player_x4;
    std::string bu_back;
    std::string bu_exit;
    std::string tv_player1;
    std::string tv_player2;
    std::string tv_computer;
    std::string if_enter_name;
    std::string tv_easy;
    std::string tv_medium;
    std::string tv_hard;
    std::string tv_sound;
    std::string tv_theme;
    std::string tv_reset_game;
    std::string tv_confirm_reset_msg;
    std::string tv_wins;
    std::string tv_loses;
    std::string tv_default_theme;
    std::string tv_dark_theme;
    std::string tv_purple_theme;
    std::string tv_apply;
    std::string tv_check_connection_msg;
    std::string tv_watch_ad_msg;
    std::string tv_title_reward;
    std::string tv_bu_watch;
    std::string tv_bu_nowatch;
    std::string tv_theme_unlocked_msg;
    std::string tv_theme_warning_msg1;
    std::string tv_theme_warning_msg2;
    std::string tv_confirm_exit_msg;
    std::string tv_star;
    std::string tv_stars;
    std::string tv_has_win;
    std::string tv_game;
    std::string tv_title_rateus;
    std::string tv_desc_rateus;
    std::string tv_bu_rateus;
    std::string tv_bu_norate;
    std::string tv_equal_msg;
    // Draw variants that keep the scene's texts in every language.
    std::string tv_equal_msg2;
    std::string tv_equal_msg3;
    std::string tv_equal_msg4;
    std::string tv_equal_msg5;
    std::string tv_equal_msg6;
    std::string tv_equal_msg7;
};

}  // namespace vx
