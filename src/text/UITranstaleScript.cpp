// Writes the text table into the fixed Labels of every screen and popup, once before the first
// frame, right after the language is chosen.
#include "text/UITranstaleScript.h"

#include <array>

#include "platform/operations.h"
#include "platform/scene.h"

namespace vx {

namespace {

// The Label's name comes from the member itself, so a name can never drift from its field.
#define VX_LABEL(label, text)                                     \
    UITranstaleScript::LabelText {                                \
#label, &UITranstaleScript::label, &LanguageManager::text \
    }

// Several Labels may share one text: bu_back fills seven of them and bu_exit two, so changing one
// entry of the text table changes all its Labels. In rows such as tv_title_reward both names are
// alike, but the first is a Label of this class and the second a string of LanguageManager. Texts
// without a row, such as tv_star, are not written here.
const auto kLabelTexts = std::to_array<UITranstaleScript::LabelText>({
    VX_LABEL(app_name_txt, app_name),
    VX_LABEL(bu_new_game_txt, bu_new_game),
    VX_LABEL(bu_scores_txt, bu_scores),
    VX_LABEL(bu_settings_txt, bu_settings),
    VX_LABEL(bu_share_game_txt, bu_share_game),
    VX_LABEL(bu_more_games_txt, bu_more_games),
    VX_LABEL(bu_privacy_txt, bu_privacy),
    VX_LABEL(bu_com_x3_txt, bu_com_x3),
    VX_LABEL(bu_com_x4_txt, bu_com_x4),
    VX_LABEL(bu_player_x3_txt, bu_player_x3),
    VX_LABEL(bu_player_x4_txt, bu_player_x4),
    VX_LABEL(bu_back_txt, bu_back),
    VX_LABEL(bu_exit_txt, bu_exit),
    VX_LABEL(bu_back_txt_2, bu_back),
    VX_LABEL(bu_exit_txt_2, bu_exit),
    VX_LABEL(bu_back_main_menu_txt, bu_back),
    VX_LABEL(bu_back_menu_txt, bu_back),
    VX_LABEL(bu_back_setting_txt, bu_back),
    VX_LABEL(bu_back_score_txt, bu_back),
    VX_LABEL(bu_back_game_txt, bu_back),
    VX_LABEL(tv_player1_txt, tv_player1),
    VX_LABEL(tv_player2_txt, tv_player2),
    VX_LABEL(if_enter_name_txt, if_enter_name),
    VX_LABEL(if_enter_name_txt_2, if_enter_name),
    VX_LABEL(tv_sound_txt, tv_sound),
    VX_LABEL(tv_theme_txt, tv_theme),
    VX_LABEL(tv_theme_title_txt, tv_theme),
    VX_LABEL(tv_reset_game_txt, tv_reset_game),
    VX_LABEL(tv_confirm_reset_msg_txt, tv_confirm_reset_msg),
    VX_LABEL(tv_wins_txt, tv_wins),
    VX_LABEL(tv_loses_txt, tv_loses),
    VX_LABEL(tv_easy_txt, tv_easy),
    VX_LABEL(tv_medium_txt, tv_medium),
    VX_LABEL(tv_hard_txt, tv_hard),
    VX_LABEL(tv_default_theme_txt, tv_default_theme),
    VX_LABEL(tv_dark_theme_txt, tv_dark_theme),
    VX_LABEL(tv_purple_theme_txt, tv_purple_theme),
    VX_LABEL(tv_apply_txt, tv_apply),
    VX_LABEL(tv_check_connection_msg_txt, tv_check_connection_msg),
    VX_LABEL(tv_watch_ad_msg_txt, tv_watch_ad_msg),
    VX_LABEL(tv_theme_unlocked_msg_txt, tv_theme_unlocked_msg),
    VX_LABEL(tv_title_reward, tv_title_reward),
    VX_LABEL(tv_bu_watch, tv_bu_watch),
    VX_LABEL(tv_bu_nowatch, tv_bu_nowatch),
    VX_LABEL(tv_confirm_exit_msg_txt, tv_confirm_exit_msg),
    VX_LABEL(tv_equal_msg_txt, tv_equal_msg),
    VX_LABEL(tv_title_rateus, tv_title_rateus),
    VX_LABEL(tv_desc_rateus, tv_desc_rateus),
    VX_LABEL(tv_bu_rateus, tv_bu_rateus),
    VX_LABEL(tv_bu_norate, tv_bu_norate),
});

#undef VX_LABEL

}  // namespace

// Views the constant table itself, so the span stays valid for the whole run.
std::span<const UITranstaleScript::LabelText> UITranstaleScript::LabelTexts() {
    return kLabelTexts;
}

// Copies the current strings through the pairs of member pointers and keeps no link to them. After
// a later change to the text table, this must run again before the Labels show it.
// LanguageManager::Start calls it once the language is settled.
void UITranstaleScript::AutoTranslateUIElements() {
    const LanguageManager* texts = LanguageManager::instance;
    if (!texts) return;  // no text table in this scene: the Labels keep what they show
    // Every Label in the table must be bound by now, since SetText is called through each pointer.
    // The parentheses are needed because -> binds tighter than ->*. An empty text is written like
    // any other and replaces what the Label showed.
    for (const LabelText& l : kLabelTexts) (this->*l.label)->SetText(texts->*l.text);
}

const Surface<UITranstaleScript>& UITranstaleScript::Declared() {
    using C = UITranstaleScript;
    // The lambda runs on the first call only, and every later call gets the same surface.
    static const Surface<C> surface = [] {
        Surface<C> s{.operations = {VX_MEMBER(C, AutoTranslateUIElements)}};
        // Only the bindings are filled in, one per Label under its member's name. No state entries
        // are added here; the strings behind the Labels are already listed in LanguageManager's
        // state.
        for (const LabelText& l : kLabelTexts) s.fields.push_back({l.name, l.label});
        return s;
    }();
    return surface;
}

}  // namespace vx
