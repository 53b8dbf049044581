// The browser's platform: the window backend's, with the page's folders, store, language,
// links, share and sound, and the stand-in ad SDK without a thread of its own.
//
// Supports: the assets packed at /assets; the store in /store, the folder IndexedDB backs
// (WebPreferenceStore: written back after every write); the language of navigator.languages;
// links in a new tab; inside the Android app (web_android.h) the device's language,
// links and bridge instead; texts the game copies (the share link) through the Web Share API where
// the browser has it, else the clipboard; the stand-in ads raising their events on the frame loop.
// Limits: none of its own (the store's are WebPreferenceStore's). Depends on: emscripten, the
// window backend's platform and page.js.
#pragma once

#include <string>

#include "platform/sdl/SdlPlatform.h"
#include "platform/web/web_audio.h"

namespace vx::web {

class WebPlatform : public sdl::SdlPlatform {
  public:
    WebPlatform();
    std::string AssetsDir() override { return "/assets"; }
    std::string UserDataDir() override;
    std::shared_ptr<PreferenceStore> OpenStore(const std::string& path) override;
    std::shared_ptr<Device> OpenDevice() override;
    // Inside the Android app, the activity's bridge; in a browser, the recording stand-in.
    std::shared_ptr<AndroidBridge> OpenAndroidBridge() override;
    void OpenLink(const std::string& url) override;
    void CopyText(const std::string& text) override;
    // The page's own sound (an AudioWorklet), once a tap has opened it; none before.
    AudioOutput* OpenAudio() override;
    WebAudioOutput& audio() { return audio_; }

  private:
    WebAudioOutput audio_;
};

// The first of the browser's preferred languages that the game can name; "English" otherwise.
std::string BrowserLanguage();

}  // namespace vx::web
