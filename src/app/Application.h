// The application: the services of one launch (runtime, store, device, Android bridge, ad SDK),
// the running scene and its replacement, one frame at a time. The window and the driver both
// run the game through it, so the game cannot tell who plays.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "platform/ads_standin.h"
#include "platform/android_bridge.h"
#include "platform/device.h"
#include "platform/host.h"
#include "platform/operations.h"
#include "platform/preference_store.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/stop_signal.h"

namespace vx {

// Where the game keeps its store when --prefs does not say: the per-user data folder.
std::string DefaultPrefsPath();
// The assets folder: --assets, else beside the binary, else the source tree's.
std::string FindAssetsDir(const std::string& given);

class Application : public GameHost, public SceneLoader {
  public:
    // Launches the game: services, then the intro scene. Throws SceneError or
    // std::runtime_error with a one-line message.
    explicit Application(Options options);
    ~Application() override;

    Scene& scene() override { return *scene_; }
    Runtime& runtime() override { return *rt_; }
    Device& device() override { return *device_; }
    PreferenceStore& store() override { return *store_; }
    RecordingAndroidBridge* recordingBridge() override { return bridge_.get(); }
    StandInAdsSdk* standInAds() override { return ads_.get(); }
    void RunFrame(Micros realDelta) override;
    void Restart() override;
    // The exit popup, or a stop signal (which ends the game the same way).
    bool quitRequested() override { return device_->quitRequested() || StopRequested(); }

    void LoadScene(int index) override;
    const AsyncLoad* LoadSceneAsync(int index) override;

    const Options& options() const { return options_; }
    const std::string& assetsDir() const { return assetsDir_; }
    // Called after every launch (and relaunch), before the first scene loads: a window
    // backend attaches its audio output and link launcher here.
    std::function<void(Application&)> onLaunch;
    // Called whenever a new scene has replaced the old one.
    std::function<void(Scene&)> onSceneLoaded;

    // Builds scene `index` right away, replacing the running one (tests and tools).
    void ReplaceScene(int index);

  private:
    void Launch();
    void Shutdown();
    void EndOfFrame();

    Options options_;
    std::string assetsDir_;
    OperationRegistry ops_;
    std::vector<SceneSetup> setups_;
    std::unique_ptr<Runtime> rt_;
    std::unique_ptr<PreferenceStore> store_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<RecordingAndroidBridge> bridge_;
    std::unique_ptr<StandInAdsSdk> ads_;
    std::unique_ptr<Scene> scene_;

    int pendingScene_ = -1;
    bool pendingAsync_ = false;
    bool asyncReady_ = false;
    std::unique_ptr<AsyncLoad> async_;
};

}  // namespace vx
