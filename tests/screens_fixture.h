// A game scene built by hand for the screen, sound and settings tests: a current runtime with an
// in-memory store, a device, the operation registry and a recording Android bridge; the Panels
// with the containment the screens rely on; and the controllers wired to them, made directly
// rather than from a scene description.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ads/AdController.h"
#include "ads/GoogleAdMobController.h"
#include "platform/android_bridge.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/elements.h"
#include "platform/operations.h"
#include "platform/preference_store.h"
#include "platform/runtime.h"
#include "prefs/GameSettings.h"
#include "prefs/ScoreManager.h"
#include "prefs/SoundClickScript.h"
#include "runtime_fixture.h"
#include "screens/UIManager.h"
#include "text/LanguageManager.h"

namespace screens_test {

// Records the scenes asked for; nothing is replaced.
class RecordingSceneLoader : public vx::SceneLoader {
  public:
    void LoadScene(int index) override { loaded.push_back(index); }
    const vx::AsyncLoad* LoadSceneAsync(int index) override {
        loaded.push_back(index);
        return &load;
    }
    std::vector<int> loaded;
    vx::AsyncLoad load;
};

class FakeBanner : public vx::BannerView {
  public:
    void LoadAd(const vx::AdRequest&) override {}
    void Show() override { hidden = false; }
    void Hide() override { hidden = true; }
    void Destroy() override {}
    bool hidden = false;
};

// A UIManager that keeps the delays of the banner shows it starts instead of reaching an SDK.
class RecordingUIManager : public vx::UIManager {
  public:
    std::vector<float> bannerDelays;

  protected:
    void StartBannerShow(float delay) override { bannerDelays.push_back(delay); }
};

// The runtime and its services, as a base so that they outlive the controllers, which leave the
// scheduler when they are destroyed.
struct RuntimeBase : vx_test::TestRuntime {
    RuntimeBase() : TestRuntime(7) {
        rt.bridge = &bridge;
        rt.scenes = &scenes;
        rt.settings.gameStoreLink = "https://store.example/details?id=com.vornel.xo";
        rt.settings.moreGamesLink = "https://store.example/developer?id=Vornel";
        rt.settings.privacyPolicyLink = "https://vornel.example/privacy";
        vx::UIManager::Register(ops);
        vx::SoundClickScript::Register(ops);
        vx::GameSettings::Register(ops);
        vx::ScoreManager::Register(ops);
    }
    vx::RecordingAndroidBridge bridge;
    RecordingSceneLoader scenes;
};

class ScreensFixture : public ::testing::Test, public RuntimeBase {
  public:
    static constexpr double kFrame = 1.0 / 60;

    ScreensFixture() {
        texts.tv_easy = "Easy";
        texts.tv_medium = "Medium";
        texts.tv_hard = "Hard";
        texts.tv_computer = "Robot";
        texts.tv_check_connection_msg = "Check your internet connection !";
        BuildPanels();
        BuildSounds();
        ads.bannerView = banner;
        logo.host = ui.LogoPanel;
        ui.SetLogoAnimation(&logo);
    }

    // The launch: the steps before the first frame, then frames past the 2.5 s logo phase, with
    // the log of the launch set aside.
    void Launch() {
        ui.Start();
        RunFor(2.6);
        rt.log.TakeNew();
        ui.bannerDelays.clear();
    }

    void Frame(double seconds = kFrame) {
        rt.clock.Advance(vx::ToMicros(seconds));
        ui.Update();
        rt.scheduler.RunFrame();
    }
    void RunFor(double seconds) {
        const vx::Micros end = rt.clock.realMicros() + vx::ToMicros(seconds);
        while (rt.clock.realMicros() < end) Frame();
    }
    void PressBack() {
        device.SetBackKeyDown(true);
        Frame();
        device.SetBackKeyDown(false);
    }

    vx::Element* E(const std::string& name) const { return byName.at(name); }
    bool Visible(const std::string& name) const { return E(name)->visible(); }

    // The path of a new match up to the board screen.
    void OpenBoard(bool computer, bool x3, const std::string& name1 = "Ann",
                   const std::string& name2 = "Bob") {
        ui.ShowTypePlayerPanel();
        ui.SwitchComputer(computer);
        ui.SwitchX3GridMode(x3);
        ui.ShowPlayerInputFields();
        ui.player1Input->SetText(name1);
        if (!computer) ui.player2Input->SetText(name2);
        ui.CheckPlayerInputField();
    }

    // Controllers, in the order the scene makes them.
    vx::LanguageManager texts;
    RecordingUIManager ui;
    vx::SoundClickScript sounds;
    vx::ScoreManager scores;
    vx::GameSettings settings;
    vx::AdController adCounters;
    vx::GoogleAdMobController ads;
    std::shared_ptr<FakeBanner> banner = std::make_shared<FakeBanner>();
    vx::LogoAnimation logo;

    std::map<std::string, vx::Element*> byName;
    std::vector<std::unique_ptr<vx::Element>> owned;
    std::vector<std::unique_ptr<vx::SoundPlayer>> players;
    vx::Sprite soundOn{"ic_sound_on"}, soundOff{"ic_sound_off"};

  private:
    template <class T>
    T* Make(const std::string& name, vx::Element* parent = nullptr) {
        auto e = std::make_unique<T>(name);
        T* raw = e.get();
        if (parent) raw->AttachTo(parent);
        byName[name] = raw;
        owned.push_back(std::move(e));
        return raw;
    }

    void BuildPanels() {
        using vx::Panel;
        ui.MainGameMenu = Make<Panel>("MainGameMenu");
        vx::Element* menu = ui.MainGameMenu;
        ui.LogoPanel = Make<Panel>("LogoPanel", menu);
        ui.MenuPanel = Make<Panel>("MenuPanel", menu);
        ui.TypePlayerPanel = Make<Panel>("TypePlayerPanel", menu);
        ui.BuLevel = Make<vx::Button>("BuLevel", ui.TypePlayerPanel);
        ui.LevelTxt = Make<vx::Label>("LevelTxt", ui.BuLevel);
        ui.PlayerInputFieldsPanel = Make<Panel>("PlayerInputFieldsPanel", menu);
        ui.player1Input = Make<vx::TextInput>("player1Input", ui.PlayerInputFieldsPanel);
        ui.player2Input = Make<vx::TextInput>("player2Input", ui.PlayerInputFieldsPanel);
        ui.ScorePanel = Make<Panel>("ScorePanel", menu);
        scores.easyWinsTxt = Make<vx::Label>("easyWinsTxt", ui.ScorePanel);
        scores.mediumWinsTxt = Make<vx::Label>("mediumWinsTxt", ui.ScorePanel);
        scores.hardWinsTxt = Make<vx::Label>("hardWinsTxt", ui.ScorePanel);
        scores.easyLosesTxt = Make<vx::Label>("easyLosesTxt", ui.ScorePanel);
        scores.mediumLosesTxt = Make<vx::Label>("mediumLosesTxt", ui.ScorePanel);
        scores.hardLosesTxt = Make<vx::Label>("hardLosesTxt", ui.ScorePanel);
        ui.SettingPanel = Make<Panel>("SettingPanel", menu);
        ui.SoundTxt = Make<vx::Label>("SoundTxt", ui.SettingPanel);
        ui.SoundImg = Make<vx::Picture>("SoundImg", ui.SettingPanel);
        ui.ThemePanel = Make<Panel>("ThemePanel", menu);

        ui.MainGamePanel = Make<Panel>("MainGamePanel");
        ui.HeaderPanel = Make<Panel>("HeaderPanel", ui.MainGamePanel);
        ui.GridPanelX3 = Make<Panel>("GridPanelX3", ui.MainGamePanel);
        ui.GridPanelX4 = Make<Panel>("GridPanelX4", ui.MainGamePanel);
        ui.LevelGameTxtObj = Make<Panel>("LevelGameTxtObj", ui.MainGamePanel);
        ui.LevelGameTxt = Make<vx::Label>("LevelGameTxt", ui.LevelGameTxtObj);
        ui.Player1NameTxt = Make<vx::Label>("Player1NameTxt", ui.HeaderPanel);
        ui.Player2NameTxt = Make<vx::Label>("Player2NameTxt", ui.HeaderPanel);

        ui.WarningPanel = Make<Panel>("WarningPanel");
        ui.ResetPanel = Make<Panel>("ResetPanel");
        ui.themePopup = Make<Panel>("themePopup");
        ui.unlockThemePopup = Make<Panel>("unlockThemePopup");
        ui.themeWarningPopup = Make<Panel>("themeWarningPopup");
        ui.warningThemeText = Make<vx::Label>("warningThemeText", ui.themeWarningPopup);
        ui.rewardedSuccessPopup = Make<Panel>("rewardedSuccessPopup");
        ui.WinnerPanel = Make<Panel>("WinnerPanel");
        ui.winnerPopup = Make<Panel>("winnerPopup", ui.WinnerPanel);
        ui.equalPopup = Make<Panel>("equalPopup", ui.WinnerPanel);
        ui.ExitPanel = Make<Panel>("ExitPanel");
        ui.exitPopup = Make<Panel>("exitPopup", ui.ExitPanel);
        ui.RateUsPanel = Make<Panel>("RateUsPanel");

        ui.SoundOnSprite = &soundOn;
        ui.SoundOffSprite = &soundOff;

        // As a scene starts them: the logo phase's container and logo up, the rest hidden.
        for (auto& e : owned)
            if (e->kind() == vx::ElementKind::Panel) e->SetActive(false);
        ui.MainGameMenu->SetActive(true);
        ui.LogoPanel->SetActive(true);
    }

    vx::SoundPlayer* Sound(const char* name, bool loop, float volume) {
        auto clip = std::make_shared<vx::AudioClip>();
        clip->name = name;
        clip->samples.assign(clip->sampleRate * 2, 0.0f);  // two seconds
        auto p = std::make_unique<vx::SoundPlayer>(rt.audio, name, clip);
        p->loop = loop;
        p->SetVolume(volume);
        players.push_back(std::move(p));
        return players.back().get();
    }

    void BuildSounds() {
        sounds.player1Sound = Sound("player1Sound", false, 1);
        sounds.player2Sound = Sound("player2Sound", false, 1);
        sounds.warningSound = Sound("warningSound", false, 1);
        sounds.winnerSound = Sound("winnerSound", false, 1);
        sounds.equalSound = Sound("equalSound", false, 1);
        sounds.clickSound = Sound("clickSound", false, 1);
        sounds.switchSound = Sound("switchSound", false, 1);
        sounds.gameMenuMusic = Sound("gameMenuMusic", true, 1);
        sounds.gameMainMusic = Sound("gameMainMusic", true, 0);
    }
};

}  // namespace screens_test
