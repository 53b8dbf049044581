// The browser's folders and services.
#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>

#include "platform/device.h"
#include "platform/web/web_android.h"
#include "platform/web/web_store.h"

namespace vx::web {

namespace {

EM_JS(int, vx_js_languages, (char* out, int size), {
    const list = navigator.languages && navigator.languages.length ? navigator.languages
                                                                   : [navigator.language || ""];
    return stringToUTF8(list.join(":"), out, size);
});

EM_JS(void, vx_js_open, (const char* url),
      { window.open(UTF8ToString(url), "_blank", "noopener"); });

EM_JS(void, vx_js_share, (const char* text), { Module.vornelShare(UTF8ToString(text)); });

}  // namespace

std::string BrowserLanguage() {
    char buf[512] = {};
    vx_js_languages(buf, sizeof buf);
    const std::string list = buf;
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        const std::string name = LanguageNameFromLocale(list.substr(start, end - start));
        if (!name.empty()) return name;
        start = end + 1;
    }
    return "English";
}

WebPlatform::WebPlatform() {
    // A page has no threads: the stand-in SDK queues its events on the frame loop's.
    standIns().SetEventThread(StandInAdsSdk::EventThread::None);
}

std::string WebPlatform::UserDataDir() {
    return kStoreFolder;
}

std::shared_ptr<PreferenceStore> WebPlatform::OpenStore(const std::string& path) {
    return std::make_shared<WebPreferenceStore>(path);
}

std::shared_ptr<Device> WebPlatform::OpenDevice() {
    std::shared_ptr<Device> device = SdlPlatform::OpenDevice();
    const std::string android = InAndroidApp() ? AndroidLanguage() : std::string();
    device->language = android.empty() ? BrowserLanguage() : android;
    return device;
}

std::shared_ptr<AndroidBridge> WebPlatform::OpenAndroidBridge() {
    if (InAndroidApp()) return std::make_shared<WebAndroidBridge>();
    return SdlPlatform::OpenAndroidBridge();
}

void WebPlatform::OpenLink(const std::string& url) {
    if (InAndroidApp()) return AndroidOpenLink(url);
    vx_js_open(url.c_str());
}

AudioOutput* WebPlatform::OpenAudio() {
    if (!audio_.open()) return nullptr;
    audio_.Reset();
    return &audio_;
}

void WebPlatform::CopyText(const std::string& text) {
    // The game copies the share link where it has no share sheet of its own; the browser's is
    // better where there is one.
    vx_js_share(text.c_str());
}

}  // namespace vx::web
