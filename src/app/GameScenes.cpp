// The scenes' controller lists and the operation registry.
#include "app/GameScenes.h"

#include "ads/AdController.h"
#include "ads/GoogleAdMobController.h"
#include "game/GameManager.h"
#include "game/GameManagerX4.h"
#include "prefs/GameSettings.h"
#include "prefs/ScoreManager.h"
#include "prefs/SoundClickScript.h"
#include "prefs/ThemeManager.h"
#include "screens/IntroGameScript.h"
#include "screens/UIManager.h"
#include "text/LanguageManager.h"
#include "text/UITranstaleScript.h"

namespace vx {

namespace {
template <class T>
SceneSetup::ControllerEntry Entry() {
    return {T::kClassName, [] { return std::make_unique<T>(); }};
}
}  // namespace

std::vector<SceneSetup> GameSceneSetups(const std::string& assetsDir) {
    SceneSetup intro;
    intro.name = "intro";
    intro.index = 0;
    intro.file = assetsDir + "/scenes/intro.json";
    intro.controllers = {Entry<IntroGameScript>()};

    SceneSetup game;
    game.name = "game";
    game.index = 1;
    game.file = assetsDir + "/scenes/game.json";
    game.controllers = {
        Entry<GameManager>(),     Entry<GameManagerX4>(),        Entry<UIManager>(),
        Entry<LanguageManager>(), Entry<UITranstaleScript>(),    Entry<ScoreManager>(),
        Entry<GameSettings>(),    Entry<SoundClickScript>(),     Entry<ThemeManager>(),
        Entry<AdController>(),    Entry<GoogleAdMobController>()};
    // The text table must be filled, and the Labels written, before UIManager reads the level
    // text; the rest start in creation order.
    game.startOrder = {LanguageManager::kClassName, UITranstaleScript::kClassName};
    return {intro, game};
}

namespace {

// Every controller class of the game's scenes, once: registration and the description are
// both read off this list.
template <class... T>
struct ControllerList {
    static void Register(OperationRegistry& ops) { (T::Register(ops), ...); }
    static std::vector<SurfaceDescription> Describe() {
        return {DescribeSurface(T::kClassName, T::Declared())...};
    }
};

using GameControllers =
    ControllerList<IntroGameScript, GameManager, GameManagerX4, UIManager, LanguageManager,
                   UITranstaleScript, ScoreManager, GameSettings, SoundClickScript, ThemeManager,
                   AdController, GoogleAdMobController>;

}  // namespace

void RegisterGameOperations(OperationRegistry& ops) {
    GameControllers::Register(ops);
}

std::vector<SurfaceDescription> DescribeGameControllers() {
    return GameControllers::Describe();
}

}  // namespace vx
