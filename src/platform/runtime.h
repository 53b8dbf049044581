// The services a running game reaches: clock, scheduler, log, random numbers, audio, store,
// device, Android bridge, ad SDK, scene loading and settings. One Runtime is current at a time;
// controllers reach it through the free functions below.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/debug_log.h"
#include "platform/frame_loop.h"
#include "platform/random.h"

namespace vx {

class PreferenceStore;
class Device;
class AndroidBridge;
class AdsSdk;
class OperationRegistry;

// A load of a scene in the background: progress 0..1 and a done flag.
struct AsyncLoad {
    float progress = 0;
    bool isDone = false;
};

class SceneLoader {
  public:
    virtual ~SceneLoader() = default;
    // Replaces the running scene with scene `index` at the end of the current frame.
    virtual void LoadScene(int index) = 0;
    // Starts loading scene `index` in the background; it replaces the running scene when done.
    virtual const AsyncLoad* LoadSceneAsync(int index) = 0;
};

// Fixed at build time: the links and the ad unit identifiers.
struct Settings {
    std::string gameStoreLink;
    std::string moreGamesLink;
    std::string privacyPolicyLink;
    std::string bannerAdUnitId;
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    // Reads assets/settings.json; throws std::runtime_error naming the file and the entry.
    static Settings Load(const std::string& path);
};

struct Runtime {
    explicit Runtime(std::uint64_t seed) : random(seed) {}
    GameClock clock;
    Scheduler scheduler{clock};
    DebugLog log;
    RandomSource random;
    AudioSystem audio{clock};
    PreferenceStore* prefs = nullptr;
    Device* device = nullptr;
    AndroidBridge* bridge = nullptr;
    AdsSdk* ads = nullptr;
    SceneLoader* scenes = nullptr;
    const OperationRegistry* operations = nullptr;
    Settings settings;
};

Runtime& Rt();
// The current runtime, or null between launches.
Runtime* CurrentRuntime();
void SetRuntime(Runtime* runtime);

// Shorthands for the controllers.
PreferenceStore& Prefs();
Device& GetDevice();
AndroidBridge& Bridge();
AdsSdk& Ads();
SceneLoader& Scenes();
const GameClock& Clock();
AudioSystem& Audio();
const Settings& GetSettings();
// Writes one debug-log line made of `parts` (texts and integers); nothing is built when no
// sink takes lines.
template <class... Parts>
void Log(const Parts&... parts) {
    Rt().log.WriteParts(parts...);
}
// A uniformly chosen integer in [lo, hi).
int RandomRange(int lo, int hi);
// Whether a sprite name has a drawing. The scene loader asks it of every name a description
// lists, so a name nothing can draw stops the load instead of leaving a gap on the screen. The
// front door sets it once from the backend that draws; unset (a build without drawings), every
// name is accepted.
using SpriteNameCheck = bool (*)(const std::string& name);
void SetSpriteNameCheck(SpriteNameCheck check);
SpriteNameCheck GetSpriteNameCheck();

// "True" or "False", as the debug log writes truth values.
inline const char* BoolText(bool b) {
    return b ? "True" : "False";
}
// The shortest decimal that reads back as the same float ("1", "0.5", "0.98333335"), as the
// debug log and the driver write numbers.
std::string FloatText(float f);

}  // namespace vx
