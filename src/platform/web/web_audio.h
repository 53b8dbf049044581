// The page's sound: the game's channels mixed on the browser's audio thread by an AudioWorklet
// (page.js), so a long frame on the page's main thread never leaves a gap in the sound.
//
// Supports: each clip handed over once (its samples at its own rate, resampled there), one
// channel per SoundPlayer with its own volume and looping, the master volume, stop and forget,
// and whether a sound is still heard (the worklet says when a clip has ended). Limits: opened
// only from a tap's or a key's event (browsers start sound only then); the page out of sight
// suspends the audio context (page.js), which holds every sound where it was. Depends on:
// emscripten, page.js, the platform layer's audio model.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace vx::web {

class WebAudioOutput : public AudioOutput {
  public:
    // Makes the page's audio context and its mixer ahead of the first tap (making it takes a
    // while: the intro's time, not a tap's), silent until Open.
    void Prepare();
    // Lets the page's sound play (making the context if Prepare has not); false when the
    // browser has no Web Audio.
    bool Open();
    bool open() const { return open_; }
    // Stops every channel (before a relaunch's new players); the clips stay handed over.
    void Reset();

    void Play(SoundPlayer& player) override;
    void Stop(SoundPlayer& player) override;
    void VolumeChanged(SoundPlayer& player) override;
    void MasterVolumeChanged(float volume) override;
    void Forget(SoundPlayer& player) override;
    std::optional<bool> Playing(const SoundPlayer& player) const override;

  private:
    int ChannelOf(SoundPlayer& player);
    bool Owns(const SoundPlayer& player) const;
    // The clip's number on the mixer's side, handed over on first use; -1 without samples.
    int ClipId(const AudioClip& clip);

    bool open_ = false;
    std::vector<SoundPlayer*> owners_;
    std::map<std::string, int> clips_;
};

}  // namespace vx::web
