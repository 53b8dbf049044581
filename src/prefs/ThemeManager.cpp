// The colour themes. For now every theme name applies the default theme: its Sprites become the
// set in force and dress the backgrounds, the result frames, the board cells and the stars.
// The unlock rules and the rewarded video come with the full theme screen.
#include "prefs/ThemeManager.h"

#include <vector>

#include "game/GameManager.h"
#include "game/GameManagerX4.h"
#include "platform/operations.h"
#include "platform/preference_store.h"
#include "platform/runtime.h"
#include "screens/UIManager.h"

namespace vx {

namespace {

enum Role { kMenuBackground, kGameBackground, kFrame3, kFrame4, kEmptyCell, kEmptyStar, kRoles };

void SetSprite(Picture* p, const Sprite* s) {
    if (p) p->SetSprite(s);
}

// Every cell Button of a board, marked cells included, shows the empty cell.
void DressCells(const Board* board, const Sprite* cell) {
    if (!board) return;
    for (Button* button : board->buCells)
        if (button) button->SetSprite(cell);
}

void ApplyThemeList(const std::vector<const Sprite*>& t) {
    UIManager* ui = UIManager::instance;
    // The scene must supply complete lists; a short one is left unapplied rather than read past.
    if (!ui || t.size() < kRoles) return;
    SetSprite(ui->defaultImage_panel, t[kMenuBackground]);
    SetSprite(ui->MainMenuImage_panel, t[kMenuBackground]);
    SetSprite(ui->MainGameImage_panel, t[kGameBackground]);
    SetSprite(ui->caseWinnerImg3, t[kFrame3]);
    SetSprite(ui->caseWinnerImg4, t[kFrame4]);
    DressCells(GameManager::instance, t[kEmptyCell]);
    DressCells(GameManagerX4::instance, t[kEmptyCell]);
    for (std::size_t i = 0; i < 3; ++i) {
        if (i < ui->StarsScore1.size()) SetSprite(ui->StarsScore1[i], t[kEmptyStar]);
        if (i < ui->StarsScore2.size()) SetSprite(ui->StarsScore2[i], t[kEmptyStar]);
    }
}

}  // namespace

void ThemeManager::Start() {
    theme.clear();
    SwitchTheme(Prefs().HasKey("theme") ? Prefs().GetString("theme") : "default");
}

void ThemeManager::WriteState(StateWriter& w) const {
    w.Field("theme", theme);
}

void ThemeManager::SwitchTheme(const std::string& themeName) {
    SavedThemeSprites(themeName);
    if (UIManager* ui = UIManager::instance) ApplyThemeList(ui->defaultTheme);
}

void ThemeManager::SavedThemeSprites(const std::string&) {
    UIManager* ui = UIManager::instance;
    if (!ui) return;
    // Index by index, so the set in force keeps any entries beyond the theme list's length.
    for (std::size_t i = 0; i < ui->defaultTheme.size(); ++i) {
        if (i < ui->currentTheme.size())
            ui->currentTheme[i] = ui->defaultTheme[i];
        else
            ui->currentTheme.push_back(ui->defaultTheme[i]);
    }
}

void ThemeManager::Register(OperationRegistry&) {}

}  // namespace vx
