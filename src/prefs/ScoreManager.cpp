// The scores screen: the six stored tallies of won and lost matches.
#include "prefs/ScoreManager.h"

#include <string>

#include "platform/operations.h"
#include "platform/preference_store.h"
#include "platform/runtime.h"
#include "platform/scene.h"

namespace vx {

void ScoreManager::Bind(SceneBinder& b) {
    b("easyWinsTxt", easyWinsTxt);
    b("mediumWinsTxt", mediumWinsTxt);
    b("hardWinsTxt", hardWinsTxt);
    b("easyLosesTxt", easyLosesTxt);
    b("mediumLosesTxt", mediumLosesTxt);
    b("hardLosesTxt", hardLosesTxt);
}

void ScoreManager::Start() {
    RefreshScores();
}

void ScoreManager::RefreshScores() {
    const std::pair<Label*, const char*> tallies[] = {
        {easyWinsTxt, "easy_wins"},       {mediumWinsTxt, "medium_wins"},
        {hardWinsTxt, "hard_wins"},       {easyLosesTxt, "easy_loses"},
        {mediumLosesTxt, "medium_loses"}, {hardLosesTxt, "hard_loses"},
    };
    for (const auto& [label, key] : tallies) {
        const int value = Prefs().GetInt(key);
        if (label) label->SetText(std::to_string(value));
    }
}

void ScoreManager::Register(OperationRegistry& ops) {
    ops.Add("RefreshScores", &ScoreManager::RefreshScores);
}

}  // namespace vx
