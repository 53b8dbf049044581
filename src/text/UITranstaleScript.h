// Writes the text table into the fixed Labels of every screen and popup, once before the first
// frame, right after the language is chosen.
#pragma once

#include <span>
#include <string>

#include "platform/surface.h"
#include "text/LanguageManager.h"

namespace vx {

class OperationRegistry;

class UITranstaleScript : public DeclaredController<UITranstaleScript>,
                          public SingleInstance<UITranstaleScript> {
  public:
    static constexpr const char* kClassName = "UITranstaleScript";
    // Unconditional: the scene holds one UITranstaleScript, and a reloaded scene's must win.
    UITranstaleScript() { TakeInstance(this, true); }
    const char* className() const override { return kClassName; }

    // One Label and the text field it shows.
    struct LabelText {
        const char* name;
        Label* UITranstaleScript::*label;
        std::string LanguageManager::*text;
    };
    // Every Label, in declaration order, which is also the order of writing.
    static std::span<const LabelText> LabelTexts();

    // Copies each Label's text field from LanguageManager::instance as it is.
    void AutoTranslateUIElements();

    // The fields the scene binds, the operations and the state fields.
    static const Surface<UITranstaleScript>& Declared();

    Label* app_name_txt = nullptr;
    Label* bu_new_game_txt = nullptr;
    Label* bu_scores_txt = nullptr;
    Label* bu_settings_txt = nullptr;
    Label* bu_share_game_txt = nullptr;
    Label* bu_more_games_txt = nullptr;
    Label* bu_privacy_txt = nullptr;
    Label* bu_com_x3_txt = nullptr;
    Label* bu_com_x4_txt = nullptr;
    Label* bu_player_x3_txt = nullptr;
    Label* bu_player_x4_txt = nullptr;
    Label* bu_back_txt = nullptr;
    Label* bu_exit_txt = nullptr;
    Label* bu_back_txt_2 = nullptr;
    Label* bu_exit_txt_2 = nullptr;
    Label* bu_back_main_menu_txt = nullptr;
    Label* bu_back_menu_txt = nullptr;
    Label* bu_back_setting_txt = nullptr;
    Label* bu_back_score_txt = nullptr;
    Label* bu_back_game_txt = nullptr;
    Label* tv_player1_txt = nullptr;
    Label* tv_player2_txt = nullptr;
    Label* if_enter_name_txt = nullptr;
    Label* if_enter_name_txt_2 = nullptr;
    Label* tv_sound_txt = nullptr;
    Label* tv_theme_txt = nullptr;
    Label* tv_theme_title_txt = nullptr;
    Label* tv_reset_game_txt = nullptr;
    Label* tv_confirm_reset_msg_txt = nullptr;
    Label* tv_wins_txt = nullptr;
    Label* tv_loses_txt = nullptr;
    Label* tv_easy_txt = nullptr;
    Label* tv_medium_txt = nullptr;
    Label* tv_hard_txt = nullptr;
    Label* tv_default_theme_txt = nullptr;
    Label* tv_dark_theme_txt = nullptr;
    Label* tv_purple_theme_txt = nullptr;
    Label* tv_apply_txt = nullptr;
    Label* tv_check_connection_msg_txt = nullptr;
    Label* tv_watch_ad_msg_txt = nullptr;
    Label* tv_theme_unlocked_msg_txt = nullptr;
    Label* tv_title_reward = nullptr;
    Label* tv_bu_watch = nullptr;
    Label* tv_bu_nowatch = nullptr;
    Label* tv_confirm_exit_msg_txt = nullptr;
    Label* tv_equal_msg_txt = nullptr;
    Label* tv_title_rateus = nullptr;
    Label* tv_desc_rateus = nullptr;
    Label* tv_bu_rateus = nullptr;
    Label* tv_bu_norate = nullptr;
};

}  // namespace vx
