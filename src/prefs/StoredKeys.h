// Every key the game keeps in the preference store, once, with its type and meaning. The code
// that reads or writes a key names it as a literal at that place; this table is where a reader
// finds them all, and the tests check every stored key against it.
#pragma once

#include <array>
#include <string_view>

namespace vx {

enum class StoredType { Int, Float, Text };

struct StoredKey {
    std::string_view name;
    StoredType type;
    // What an absent key reads as is the store's default for the type: 0, 0.0 or "".
    std::string_view meaning;
};

inline constexpr std::array<StoredKey, 17> kStoredKeys = {{
    {"easy_wins", StoredType::Int, "matches won by player 1 at the easy level"},
    {"medium_wins", StoredType::Int, "matches won by player 1 at the medium level"},
    {"hard_wins", StoredType::Int, "matches won by player 1 at the hard level"},
    {"easy_loses", StoredType::Int, "matches won by player 2 at the easy level"},
    {"medium_loses", StoredType::Int, "matches won by player 2 at the medium level"},
    {"hard_loses", StoredType::Int, "matches won by player 2 at the hard level"},
    {"sound", StoredType::Float, "1 sound on, 0 sound off; also the master volume"},
    {"theme", StoredType::Text, "the theme last switched to: purple, dark, anything else default"},
    {"hasDark", StoredType::Int, "1 when the dark theme is unlocked"},
    {"hasPurple", StoredType::Int, "1 when the purple theme is unlocked"},
    {"rewardedPurple", StoredType::Int, "1 once a rewarded video has paid out"},
    {"rateUsInterval", StoredType::Int, "not 0: the rate-us invitation may still open this launch"},
    {"player1", StoredType::Text, "the first player's name of the last match started"},
    {"bannerClick", StoredType::Int, "banner clicks counted on the day of dateBannerClick"},
    {"dateBannerClick", StoredType::Text, "the today text of a counted banner click"},
    {"interstitialClick", StoredType::Int,
     "interstitial clicks counted on the day of dateInterstitialClick"},
    {"dateInterstitialClick", StoredType::Text, "the today text of a counted interstitial click"},
}};

// The key's entry, or null for a name the game does not keep.
constexpr const StoredKey* FindStoredKey(std::string_view name) {
    for (const StoredKey& k : kStoredKeys) {
        if (k.name == name) return &k;
    }
    return nullptr;
}

}  // namespace vx
