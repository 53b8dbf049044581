// The headless backend: the game without a screen or sound, for the driver, the tests and the
// tools.
//
// Supports: the SQLite store, in the XDG data folder unless a path is given; the device of the
// environment (its locale's language, today's date) that records the links it is asked to open
// and the texts it is asked to copy, and opens and copies nothing; the stand-in Android bridge
// and ad SDK (StandIns), reachable for the driver; the assets beside the binary. Limits: no
// sound output (the audio model still times every clip); nothing is drawn. Depends on: the
// platform layer; never on SDL.
#pragma once

#include "platform/platform.h"
#include "platform/standin/stand_ins.h"

namespace vx {

class HeadlessPlatform : public Platform {
  public:
    std::string AssetsDir() override;
    std::string UserDataDir() override;
    std::shared_ptr<PreferenceStore> OpenStore(const std::string& path) override;
    std::shared_ptr<Device> OpenDevice() override;
    std::shared_ptr<AndroidBridge> OpenAndroidBridge() override {
        return standIns_.OpenAndroidBridge();
    }
    std::shared_ptr<AdsSdk> OpenAds(bool autoLoad) override { return standIns_.OpenAds(autoLoad); }
    AudioOutput* OpenAudio() override { return nullptr; }

    StandIns& standIns() { return standIns_; }

  private:
    StandIns standIns_;
};

}  // namespace vx
