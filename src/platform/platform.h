// What a backend provides for the game: its folders and the services of one launch. The
// Application asks for each service at every launch (and relaunch) and holds it until the
// launch ends; a backend implements this once (sdl/, headless/) and main() picks one.
// docs/backends.md says how to add one.
#pragma once

#include <memory>
#include <string>

namespace vx {

class PreferenceStore;
class Device;
class AndroidBridge;
class AdsSdk;
class AudioOutput;

// The store's file in the per-user data folder, when --prefs does not say.
inline constexpr const char* kStoreFileName = "prefs.sqlite3";

class Platform {
  public:
    virtual ~Platform() = default;

    // The folder holding scenes/ and settings.json.
    virtual std::string AssetsDir() = 0;
    // The per-user folder where the game keeps its store when --prefs does not say.
    virtual std::string UserDataDir() = 0;

    // The services of one launch. The Application shares ownership only so that a backend may
    // watch a service through a weak_ptr (the driver reads the stand-ins' records that way).
    // Opens the store at `path`; a damaged or unwritable one still opens (see
    // SqlitePreferenceStore), so this does not fail for a bad file.
    virtual std::shared_ptr<PreferenceStore> OpenStore(const std::string& path) = 0;
    // The device with the platform's own language, today text, link handler and clipboard; the
    // Application then applies what the command line fixes (platform name, network, ...).
    virtual std::shared_ptr<Device> OpenDevice() = 0;
    virtual std::shared_ptr<AndroidBridge> OpenAndroidBridge() = 0;
    // `autoLoad`: a stand-in loads every requested ad by itself (--ads auto).
    virtual std::shared_ptr<AdsSdk> OpenAds(bool autoLoad) = 0;
    // Where the sound of this launch goes, or null for none yet: the audio model times every
    // clip without one, and a device opened later is attached by AudioSystem::AttachOutput.
    // The output stays the backend's.
    virtual AudioOutput* OpenAudio() = 0;
};

}  // namespace vx
