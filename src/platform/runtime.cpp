// The current runtime and the controllers' shorthands for its services.
#include "platform/runtime.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/device.h"
#include "platform/preference_store.h"
#include "platform/std_compat.h"

namespace vx {

namespace {
// A borrowed pointer: nothing here deletes the Runtime, so whoever makes one current must keep it
// alive until SetRuntime is called with another or with null.
Runtime* g_runtime = nullptr;
SpriteNameCheck g_spriteNameCheck = nullptr;
}  // namespace

void SetSpriteNameCheck(SpriteNameCheck check) {
    g_spriteNameCheck = check;
}

SpriteNameCheck GetSpriteNameCheck() {
    return g_spriteNameCheck;
}

Runtime& Rt() {
    // The shorthands below go through this check, so a call between launches throws instead of
    // following a null pointer. Code that may run then asks CurrentRuntime() and tests for null.
    if (!g_runtime) throw std::logic_error("no runtime is current");
    return *g_runtime;
}

void SetRuntime(Runtime* runtime) {
    g_runtime = runtime;
}

Runtime* CurrentRuntime() {
    return g_runtime;
}

PreferenceStore& Prefs() {
    // Precondition: prefs has been set. Rt() proves only that a runtime is current; its service
    // pointers start as null, and this shorthand, like the next four, follows one unchecked.
    return *Rt().prefs;
}
Device& GetDevice() {
    return *Rt().device;
}
AndroidBridge& Bridge() {
    return *Rt().bridge;
}
AdsSdk& Ads() {
    return *Rt().ads;
}
SceneLoader& Scenes() {
    return *Rt().scenes;
}
const GameClock& Clock() {
    return Rt().clock;
}
AudioSystem& Audio() {
    return Rt().audio;
}
const Settings& GetSettings() {
    return Rt().settings;
}
int RandomRange(int lo, int hi) {
    return Rt().random.Range(lo, hi);
}

std::string FloatText(float f) {
    return ShortestText(f);
}

Settings Settings::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        throw std::runtime_error(path + ": not valid JSON (byte " + std::to_string(e.byte) + ")");
    } catch (const nlohmann::json::out_of_range&) {
        // The parser itself stops at a number beyond any double ("1e400").
        throw std::runtime_error(path + ": a number too large for any value");
    }
    Settings s;
    // The order of the tests matters. On a json object that is not const, operator[] inserts a
    // missing key, and on a text or a number it throws the library's own error, so contains and
    // is_object come before each deeper step.
    auto text = [&](const char* group, const char* key, std::string& out) {
        if (!j.contains(group) || !j[group].is_object() || !j[group].contains(key) ||
            !j[group][key].is_string())
            throw std::runtime_error(path + ": \"" + group + "." + key + "\" must be a text");
        out = j[group][key].get<std::string>();
    };
    text("links", "gameStore", s.gameStoreLink);
    text("links", "moreGames", s.moreGamesLink);
    text("links", "privacyPolicy", s.privacyPolicyLink);
    text("adUnits", "banner", s.bannerAdUnitId);
    text("adUnits", "interstitial", s.interstitialAdUnitId);
    text("adUnits", "rewarded", s.rewardedAdUnitId);
    return s;
}

}  // namespace vx
