// The window backend's platform: SDL's folders, links and clipboard, the window's sound, and the
// stand-in Android bridge and ad SDK of a desktop.
//
// Supports: the assets beside the binary (SDL_GetBasePath); the store in SDL's per-user folder
// (SDL_GetPrefPath), where an existing store in the XDG data folder is kept; links opened by
// SDL_OpenURL and texts copied by SDL_SetClipboardText; the sound of the window's mixer once its
// device is open (SetMixer). A backend on SDL for another system (the browser) derives from it
// and overrides what differs there (the folders, OpenLink, CopyText, the store). Limits: needs
// no SDL subsystem for the folders, the video one for the clipboard. Depends on: SDL2 and the
// platform layer.
#pragma once

#include <string>

#include "platform/platform.h"
#include "platform/standin/stand_ins.h"

namespace vx::sdl {

class MixerOutput;

class SdlPlatform : public Platform {
  public:
    std::string AssetsDir() override;
    std::string UserDataDir() override;
    std::shared_ptr<PreferenceStore> OpenStore(const std::string& path) override;
    // The device of the environment's locale and date, whose links and copies go to OpenLink
    // and CopyText.
    std::shared_ptr<Device> OpenDevice() override;
    std::shared_ptr<AndroidBridge> OpenAndroidBridge() override {
        return standIns_.OpenAndroidBridge();
    }
    std::shared_ptr<AdsSdk> OpenAds(bool autoLoad) override { return standIns_.OpenAds(autoLoad); }
    // The window's mixer, emptied of the last launch's sounds, once its device is open.
    AudioOutput* OpenAudio() override;

    // Opens the link in the system's handler, never through a shell.
    virtual void OpenLink(const std::string& url);
    virtual void CopyText(const std::string& text);

    // The window lends its mixer while it lives (null when it goes).
    void SetMixer(MixerOutput* mixer) { mixer_ = mixer; }
    StandIns& standIns() { return standIns_; }

  private:
    StandIns standIns_;
    MixerOutput* mixer_ = nullptr;
};

}  // namespace vx::sdl
