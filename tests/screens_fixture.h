// The game scene for the screen, sound and settings tests, loaded from the real scene
// description, on a current runtime with an in-memory store, a device, the operation registry,
// a recording Android bridge and the stand-in ad SDK. The UIManager keeps the banner shows it
// starts instead of reaching the SDK, and the banner is a fake the tests read. No start step
// runs until a test asks for it.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ads/AdController.h"
#include "ads/GoogleAdMobController.h"
#include "app/GameScenes.h"
#include "art/SoundClips.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/elements.h"
#include "platform/operations.h"
#include "platform/preference_store.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/standin/ads_standin.h"
#include "platform/standin/recording_bridge.h"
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

// The runtime, its services and the game scene, as a base so that they outlive the tests'
// references into the scene.
struct RuntimeBase : vx_test::TestRuntime {
    RuntimeBase() : TestRuntime(7) {
        rt.bridge = &bridge;
        rt.scenes = &scenes;
        rt.ads = &sdk;
        rt.settings.gameStoreLink = "https://store.example/details?id=com.vornel.xo";
        rt.settings.moreGamesLink = "https://store.example/developer?id=Vornel";
        rt.settings.privacyPolicyLink = "https://vornel.example/privacy";
        vx::RegisterGameOperations(ops);
        vx::art::AddGameClips(rt.audio);
        vx::SceneSetup setup = vx::GameSceneSetups(std::string(VX_SOURCE_DIR "/assets"))[1];
        for (auto& entry : setup.controllers) {
            if (entry.className == vx::UIManager::kClassName)
                entry.make = [] { return std::make_unique<RecordingUIManager>(); };
        }
        scene = vx::Scene::Load(setup, rt);
    }
    ~RuntimeBase() { scene.reset(); }
    template <class T>
    T& Get() {
        vx::Controller* c = scene->FindController(T::kClassName);
        if (!c) throw std::logic_error(std::string("the game scene has no ") + T::kClassName);
        return static_cast<T&>(*c);
    }

    vx::RecordingAndroidBridge bridge;
    RecordingSceneLoader scenes;
    vx::StandInAdsSdk sdk{false};
    std::unique_ptr<vx::Scene> scene;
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
        ads.bannerView = banner;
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

    vx::Element* E(const std::string& name) const {
        vx::Element* e = scene->Find(name);
        if (!e) throw std::out_of_range("the game scene has no element " + name);
        return e;
    }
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

    // Controllers of the scene.
    vx::LanguageManager& texts = Get<vx::LanguageManager>();
    RecordingUIManager& ui = static_cast<RecordingUIManager&>(Get<vx::UIManager>());
    vx::SoundClickScript& sounds = Get<vx::SoundClickScript>();
    vx::ScoreManager& scores = Get<vx::ScoreManager>();
    vx::GameSettings& settings = Get<vx::GameSettings>();
    vx::AdController& adCounters = Get<vx::AdController>();
    vx::GoogleAdMobController& ads = Get<vx::GoogleAdMobController>();
    std::shared_ptr<FakeBanner> banner = std::make_shared<FakeBanner>();
    vx::LogoAnimation& logo = *scene->AnimationOf(ui.LogoPanel);
    const vx::Sprite& soundOn = *ui.SoundOnSprite;
    const vx::Sprite& soundOff = *ui.SoundOffSprite;
};

}  // namespace screens_test
