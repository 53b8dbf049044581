// The text table: every text the game shows or compares, in English or French as the device's
// language says, or the scene's own texts for any other language.
#include "text/LanguageManager.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/device.h"
#include "platform/operations.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "text/UITranstaleScript.h"

namespace vx {

namespace {

// The field's name comes from the member itself, so a name can never drift from its field.
#define VX_TEXT(field, english, french)                  \
    LanguageManager::TextField {                         \
#field, &LanguageManager::field, english, french \
    }
// Both columns are null here, so the null check in AutoTranslateGameLanguage skips such a field
// and the text bound from the scene stays in every language.
#define VX_SCENE_TEXT(field) VX_TEXT(field, nullptr, nullptr)

// One row ties a field's name, its member pointer and its two texts together. Translation, scene
// binding and the state listing all loop over this table, so a field of the class without a row
// here gets none of the three. The array takes its size from the rows, so adding one needs no
// count changed. Rows stand in the header's declaration order, which TextFields promises its
// callers.
const auto kTextFields = std::to_array<LanguageManager::TextField>({
    VX_TEXT(app_name, "VORNEL XO Game", "Vornelle"),
    VX_TEXT(bu_new_game, "New game", "Nouveau jeu"),
    VX_TEXT(bu_scores, "Scores", "Scores"),
    VX_TEXT(bu_settings, "Settings", "Paramètres"),
    VX_TEXT(bu_share_game, "Share game", "Partage jeu"),
    VX_TEXT(bu_more_games, "More games", "Plus de jeux"),
    VX_TEXT(bu_privacy, "Privacy policy", "Règles de confidentialité"),
    VX_TEXT(bu_com_x3, "1 Player - X3", "1 Joueur - X3"),
    VX_TEXT(bu_com_x4, "1 Player - X4", "1 Joueur - X4"),
    VX_TEXT(bu_player_x3, "2 Players - X3", "2 Joueurs - X3"),
    VX_TEXT(bu_player_x4, "2 Players - X4", "2 Joueurs - X4"),
    VX_TEXT(bu_back, "Back", "Retour"),
    VX_TEXT(bu_exit, "Exit", "Partir"),
    VX_TEXT(tv_player1, "Player 1", "Joueur 1"),
    VX_TEXT(tv_player2, "Player 2", "Joueur 2"),
    VX_TEXT(tv_computer, "Robot", "Robot"),
    VX_TEXT(if_enter_name, "> enter name", "> entrez votre nom"),
    VX_TEXT(tv_easy, "Easy", "Facile"),
    VX_TEXT(tv_medium, "Medium", "Normal"),
    VX_TEXT(tv_hard, "Hard", "Difficile"),
    VX_TEXT(tv_sound, "Sound :", "Sons :"),
    VX_TEXT(tv_theme, "Themes", "Thèmes"),
    VX_TEXT(tv_reset_game, "Reset game", "Rénitialiser le jeu"),
    VX_TEXT(tv_confirm_reset_msg, "Do you realy want to reset the game ?",
            "Voulez-vous vraiment rénitialiser le jeu ?"),
    VX_TEXT(tv_wins, "Wins", "Victoires"),
    VX_TEXT(tv_loses, "Loses", "Pertes"),
    VX_TEXT(tv_default_theme, "Default theme", "Thème par défaut"),
    VX_TEXT(tv_dark_theme, "Dark theme", "Thème noir"),
    VX_TEXT(tv_purple_theme, "Purple theme", "Thème violet"),
    VX_TEXT(tv_apply, "Apply ?", "Appliquer ?"),
    VX_TEXT(tv_check_connection_msg, "Check your internet connection !",
            "Vérifiez votre connection internet !"),
    VX_TEXT(tv_watch_ad_msg, "Watch a video ad and unlock this theme",
            "Regardez une annonce vidéo et déverrouillez ce thème"),
    VX_TEXT(tv_title_reward, "Reward", "Récompense"),
    VX_TEXT(tv_bu_watch, "Watch", "Regarder"),
    VX_TEXT(tv_bu_nowatch, "Close", "Fermer"),
    VX_TEXT(tv_theme_unlocked_msg, "Theme unlocked !", "Thème débloqué !"),
    VX_TEXT(tv_theme_warning_msg1,
            "You must win the medium level 5 times to unlock this theme.\nYour score is ",
            "Vous devez gagner le niveau moyen 5 fois pour déverrouiller ce thème.\n"
            "Votre score est "),
    VX_TEXT(tv_theme_warning_msg2,
            "You must win the hard level 5 times to unlock this theme.\nYour score is ",
            "Vous devez gagner le niveau difficile 5 fois pour déverrouiller ce thème.\n"
            "Votre score est "),
    VX_TEXT(tv_confirm_exit_msg, "Do you want to exit ?", "Voulez-vous partir ?"),
    VX_TEXT(tv_star, "star", "étoile"),
    VX_TEXT(tv_stars, "stars", "étoiles"),
    VX_TEXT(tv_has_win, "win", "a gagné"),
    VX_TEXT(tv_game, "the game", "le jeu"),
    VX_TEXT(tv_title_rateus, "Rate Us", "Evaluez Nous"),
    VX_TEXT(tv_desc_rateus, "Your feedback helps us to improve your game",
            "Vos commentaires nous aident à améliorer votre jeu"),
    VX_TEXT(tv_bu_rateus, "Give 5 stars", "Donner 5 étoiles"),
    VX_TEXT(tv_bu_norate, "Maybe later", "Peut-être plus tard"),
    VX_TEXT(tv_equal_msg, "You are equal", "Égalité !"),
    VX_SCENE_TEXT(tv_equal_msg2),
    VX_SCENE_TEXT(tv_equal_msg3),
    VX_SCENE_TEXT(tv_equal_msg4),
    VX_SCENE_TEXT(tv_equal_msg5),
    VX_SCENE_TEXT(tv_equal_msg6),
    VX_SCENE_TEXT(tv_equal_msg7),
});

#undef VX_SCENE_TEXT
#undef VX_TEXT

// Takes its argument by value and changes that copy in place, so the caller's string keeps its
// case.
std::string Lowered(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

// The span views a constant table that lives as long as the program, so callers may keep it. Rows
// with null texts are included, so a caller that copies texts must test for null first, as the
// board tests do.
std::span<const LanguageManager::TextField> LanguageManager::TextFields() {
    return kTextFields;
}

void LanguageManager::Start() {
    // The language must be chosen before the Labels are written: they receive the strings as they
    // stand at that moment, so the reverse order would leave the scene's texts on screen.
    AutoTranslateGameLanguage();
    // This runs for an unsupported language too, and the Labels then show the scene's own texts. A
    // scene without a UITranstaleScript only gets its table translated.
    if (UITranstaleScript::instance) UITranstaleScript::instance->AutoTranslateUIElements();
}

// Compares the whole device language name without regard to case, then overwrites the fields from
// one column. For example, "French" becomes "french", the french column is picked and bu_back
// turns into "Retour". A name with anything added to it matches neither language.
void LanguageManager::AutoTranslateGameLanguage() {
    const std::string& name = GetDevice().LanguageName();
    const std::string lowered = Lowered(name);
    // Pick the column first, then write every field from it, so no field keeps another
    // language's text.
    const char* TextField::*column = nullptr;
    if (lowered == "english") {
        column = &TextField::english;
    } else if (lowered == "french") {
        column = &TextField::french;
    } else {
        // Returning before the log line and the loop leaves every field untouched, so the log
        // names the language only when a translation is applied.
        return;  // any other language keeps the scene's texts
    }
    Log("System language : " + name);
    for (const TextField& t : kTextFields) {
        // Assigning a null pointer to a std::string is undefined, so fields without a translation,
        // such as tv_equal_msg2, are passed over.
        if (const char* text = t.*column) this->*t.field = text;
    }
}

const Surface<LanguageManager>& LanguageManager::Declared() {
    using C = LanguageManager;
    // Built once, on the first call; later calls return the same object, so the reference stays
    // valid.
    static const Surface<C> surface = [] {
        Surface<C> s{.operations = {VX_MEMBER(C, AutoTranslateGameLanguage)}};
        // Every text is bound from the scene and shown by `state`, in the table's order.
        for (const TextField& t : kTextFields) {
            // The same name and member go into both lists, so a text is shown under the name it is
            // bound by.
            s.fields.push_back({t.name, t.field});
            s.state.push_back({t.name, t.field});
        }
        return s;
    }();
    return surface;
}

}  // namespace vx
