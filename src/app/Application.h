// The application: one launch of the game on the services its platform opens (store, device,
// Android bridge, ad SDK, sound), the running scene and its replacement, one frame at a time.
// Every backend runs the game through it, so the game cannot tell who plays.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "platform/ads_sdk.h"
#include "platform/android_bridge.h"
#include "platform/device.h"
#include "platform/host.h"
#include "platform/operations.h"
#include "platform/platform.h"
#include "platform/preference_store.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/stop_signal.h"

namespace vx {

class Application : public GameHost, public SceneLoader {
  public:
    // Launches the game: the platform's services, then the intro scene. The platform must
    // outlive the Application. Throws SceneError or std::runtime_error with a one-line message.
    Application(Platform& platform, Options options);
    ~Application() override;

    Scene& scene() override { return *scene_; }
    Runtime& runtime() override { return *rt_; }
    Device& device() override { return *device_; }
    PreferenceStore& store() override { return *store_; }
    void RunFrame(Micros realDelta) override;
    void Restart() override;
    // The exit popup, or a stop signal (which ends the game the same way).
    bool quitRequested() override { return device_->quitRequested() || StopRequested(); }

    void LoadScene(int index) override;
    const AsyncLoad* LoadSceneAsync(int index) override;

    const Options& options() const { return options_; }
    const std::string& assetsDir() const { return assetsDir_; }
    Platform& platform() { return platform_; }
    // Builds scene `index` right away, replacing the running one (tests and tools).
    void ReplaceScene(int index);

    void SetLogWrittenByHost(bool byHost) override { logWrittenByHost_ = byHost; }

  private:
    bool logWrittenByHost_ = false;
    void Launch();
    void Shutdown();
    void EndOfFrame();

    Platform& platform_;
    Options options_;
    std::string assetsDir_;
    OperationRegistry ops_;
    std::vector<SceneSetup> setups_;
    std::unique_ptr<Runtime> rt_;
    std::shared_ptr<PreferenceStore> store_;
    std::shared_ptr<Device> device_;
    std::shared_ptr<AndroidBridge> bridge_;
    std::shared_ptr<AdsSdk> ads_;
    std::unique_ptr<Scene> scene_;

    int pendingScene_ = -1;
    bool pendingAsync_ = false;
    bool asyncReady_ = false;
    std::unique_ptr<AsyncLoad> async_;
};

}  // namespace vx
