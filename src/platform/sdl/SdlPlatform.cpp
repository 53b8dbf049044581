// The window backend's folders and services, through SDL.
#include "platform/sdl/SdlPlatform.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "platform/desktop_paths.h"
#include "platform/device.h"
#include "platform/preference_store.h"
#include "platform/sdl/MixerOutput.h"

namespace vx::sdl {

namespace fs = std::filesystem;

namespace {
// SDL's folder names end in a slash.
std::string TakeSdlPath(char* path) {
    std::string s = path ? path : "";
    SDL_free(path);
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}
}  // namespace

std::string SdlPlatform::AssetsDir() {
    return AssetsDirBeside(TakeSdlPath(SDL_GetBasePath()));
}

std::string SdlPlatform::UserDataDir() {
    // Players from before SDL chose the folder keep their store where it is.
    const std::string xdg = XdgDataDir();
    std::error_code ec;
    if (fs::exists(fs::path(xdg) / kStoreFileName, ec)) return xdg;
    // SDL reads an empty XDG_DATA_HOME out of bounds; the XDG rules treat it as unset.
    if (const char* v = std::getenv("XDG_DATA_HOME"); v && !*v) return xdg;
    const std::string pref = TakeSdlPath(SDL_GetPrefPath("", "vornel-xo"));
    return pref.empty() ? xdg : pref;
}

std::shared_ptr<PreferenceStore> SdlPlatform::OpenStore(const std::string& path) {
    return std::make_shared<SqlitePreferenceStore>(path);
}

std::shared_ptr<Device> SdlPlatform::OpenDevice() {
    auto device = std::make_shared<Device>();
    device->language = LanguageNameFromEnvironment();
    device->today = TodayTextNow();
    device->launcher = [this](const std::string& url) { OpenLink(url); };
    device->clipboard = [this](const std::string& text) { CopyText(text); };
    return device;
}

AudioOutput* SdlPlatform::OpenAudio() {
    if (!mixer_) return nullptr;
    // Nothing of the last launch may go on sounding, or stay cached under a clip's name.
    mixer_->Reset();
    return mixer_->open() ? mixer_ : nullptr;
}

void SdlPlatform::OpenLink(const std::string& url) {
    SDL_OpenURL(url.c_str());
}

void SdlPlatform::CopyText(const std::string& text) {
    SDL_SetClipboardText(text.c_str());
}

}  // namespace vx::sdl
