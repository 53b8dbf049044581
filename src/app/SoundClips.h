// The game's sound clips, synthesised from code when first played: seven effects, the intro
// chime and two looping music tracks. No binary assets.
#pragma once

namespace vx {

class AudioSystem;

// Adds every clip the scene descriptions name: "intro", "cross", "nought", "warning",
// "winner", "draw", "click", "switch", "menuMusic", "gameMusic".
void AddGameClips(AudioSystem& audio);

}  // namespace vx
