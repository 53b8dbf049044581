// The settings screen: sound on and off through the master volume, the reset of the game to its
// first launch and the exit.
#include "prefs/GameSettings.h"

#include <string>

#include "platform/audio.h"
#include "platform/device.h"
#include "platform/operations.h"
#include "platform/preference_store.h"
#include "platform/runtime.h"
#include "prefs/SoundClickScript.h"
#include "screens/UIManager.h"

namespace vx {

namespace {

constexpr int kIntroSceneIndex = 0;

}  // namespace

void GameSettings::Start() {
    UIManager* ui = UIManager::instance;
    PreferenceStore& prefs = Prefs();
    bool on;
    if (!prefs.HasKey("sound")) {
        on = true;
    } else if (prefs.GetFloat("sound") == 1) {
        on = true;
    } else if (prefs.GetFloat("sound") == 0) {
        on = false;
    } else {
        // Neither on nor off: left as it is, neither corrected nor applied.
        return;
    }
    if (ui && ui->SoundTxt) ui->SoundTxt->SetText(on ? "On" : "Off");
    if (!prefs.HasKey("sound")) prefs.SetFloat("sound", 1);
    const float stored = prefs.GetFloat("sound");
    Audio().SetMasterVolume(stored);
    if (ui && ui->SoundImg) ui->SoundImg->SetSprite(on ? ui->SoundOnSprite : ui->SoundOffSprite);
    Log(std::string(on ? "sound : On - value : " : "sound : Off - value : ") + FloatText(stored));
}

void GameSettings::ChangeSound() {
    // Started before the master volume changes, so switching off still sounds the switch.
    SoundClickScript::Play(&SoundClickScript::switchSound);
    PreferenceStore& prefs = Prefs();
    const float current = prefs.GetFloat("sound");
    bool on;
    if (current == 1)
        on = false;
    else if (current == 0)
        on = true;
    else
        return;
    UIManager* ui = UIManager::instance;
    if (ui && ui->SoundTxt) ui->SoundTxt->SetText(on ? "On" : "Off");
    prefs.SetFloat("sound", on ? 1.0f : 0.0f);
    Audio().SetMasterVolume(prefs.GetFloat("sound"));
    if (ui && ui->SoundImg) ui->SoundImg->SetSprite(on ? ui->SoundOnSprite : ui->SoundOffSprite);
}

void GameSettings::ResetGame() {
    Prefs().DeleteAll();
    Scenes().LoadScene(kIntroSceneIndex);
}

void GameSettings::ExitGame() {
    GetDevice().Quit();
}

void GameSettings::ApplyStoredMasterVolume() {
    PreferenceStore& prefs = Prefs();
    if (!prefs.HasKey("sound")) {
        Audio().SetMasterVolume(1);
        return;
    }
    const float stored = prefs.GetFloat("sound");
    if (stored == 0 || stored == 1) Audio().SetMasterVolume(stored);
}

const Surface<GameSettings>& GameSettings::Declared() {
    using C = GameSettings;
    static const Surface<C> surface{
        .operations = {VX_MEMBER(C, ChangeSound), VX_MEMBER(C, ResetGame), VX_MEMBER(C, ExitGame)},
    };
    return surface;
}

}  // namespace vx
