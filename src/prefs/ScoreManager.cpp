// The scores screen: the six stored tallies of won and lost matches.
#include "prefs/ScoreManager.h"

#include <string>

#include "platform/operations.h"
#include "platform/preference_store.h"
#include "platform/runtime.h"
#include "platform/scene.h"

namespace vx {

void ScoreManager::Start() {
    RefreshScores();
}

void ScoreManager::RefreshScores() {
    // Built on each call because it copies the label pointers as they are now; a static table
    // would keep those of the first call. The keys must match StoredKeys.h, where the "loses" ones
    // count matches won by player 2.
    const std::pair<Label*, const char*> tallies[] = {
        {easyWinsTxt, "easy_wins"},       {mediumWinsTxt, "medium_wins"},
        {hardWinsTxt, "hard_wins"},       {easyLosesTxt, "easy_loses"},
        {mediumLosesTxt, "medium_loses"}, {hardLosesTxt, "hard_loses"},
    };
    for (const auto& [label, key] : tallies) {
        const int value = Prefs().GetInt(key);
        // A label left null is skipped, and the remaining tallies are still written.
        if (label) label->SetText(std::to_string(value));
    }
}

const Surface<ScoreManager>& ScoreManager::Declared() {
    using C = ScoreManager;
    // Built once, on the first call. Designated initializers must follow Surface's member order,
    // so fields stays before operations.
    static const Surface<C> surface{
        .fields = {VX_MEMBER(C, easyWinsTxt), VX_MEMBER(C, mediumWinsTxt),
                   VX_MEMBER(C, hardWinsTxt), VX_MEMBER(C, easyLosesTxt),
                   VX_MEMBER(C, mediumLosesTxt), VX_MEMBER(C, hardLosesTxt)},
        .operations = {VX_MEMBER(C, RefreshScores)},
    };
    return surface;
}

}  // namespace vx
