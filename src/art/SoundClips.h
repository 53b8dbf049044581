// The game's sound clips, synthesised from code when first played: seven effects, the intro
// chime and two looping music tracks. No binary assets. Each clip is mono float PCM in the
// audio model (platform/audio.h), which any backend's audio output plays.
#pragma once

namespace vx {
class AudioSystem;
}

namespace vx::art {

// Adds every clip the scene descriptions name: "intro", "cross", "nought", "warning",
// "winner", "draw", "click", "switch", "menuMusic", "gameMusic".
void AddGameClips(AudioSystem& audio);

}  // namespace vx::art
