// The headless backend's folders and services.
#include "platform/headless/HeadlessPlatform.h"

#include "platform/desktop_paths.h"
#include "platform/device.h"
#include "platform/preference_store.h"

namespace vx {

std::string HeadlessPlatform::AssetsDir() {
    return AssetsDirBeside(ExecutableDir());
}

std::string HeadlessPlatform::UserDataDir() {
    return XdgDataDir();
}

// Each call builds a new store object for the path; sharing one is left to the caller.
std::shared_ptr<PreferenceStore> HeadlessPlatform::OpenStore(const std::string& path) {
    return std::make_shared<SqlitePreferenceStore>(path);
}

// Language and date are read once, when the device is made, so it keeps them if the environment or
// the day changes later.
std::shared_ptr<Device> HeadlessPlatform::OpenDevice() {
    auto device = std::make_shared<Device>();
    device->language = LanguageNameFromEnvironment();
    device->today = TodayTextNow();
    return device;
}

}  // namespace vx
