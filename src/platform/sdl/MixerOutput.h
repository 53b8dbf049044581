// Real sound for the audio model, on SDL2_mixer.
//
// Supports: each AudioClip converted once to the mixer's opened format (SDL_AudioStream, then
// Mix_QuickLoad_RAW), one mixer channel per SoundPlayer with its own volume and looping, the
// master volume on every channel (Mix_MasterVolume), stop and forget, and whether a sound is
// still heard (Mix_Playing) once a person plays. Limits: a script runs faster than real time,
// so there whether a sound plays stays the model's answer; without an audio device Open()
// fails with one line and the game runs silent. Depends on: SDL2 audio, SDL2_mixer, the platform
// layer's audio model; no game code.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace vx::sdl {

class MixerOutput : public AudioOutput {
  public:
    MixerOutput() = default;
    ~MixerOutput() override;
    MixerOutput(const MixerOutput&) = delete;
    MixerOutput& operator=(const MixerOutput&) = delete;

    // Opens the audio device; false with the reason in `error` when there is none.
    bool Open(std::string& error);
    bool open() const { return open_; }
    // Halts everything and drops the converted clips (before a relaunch's new clips).
    void Reset();

    void Play(SoundPlayer& player) override;
    void Stop(SoundPlayer& player) override;
    void VolumeChanged(SoundPlayer& player) override;
    void MasterVolumeChanged(float volume) override;
    void Forget(SoundPlayer& player) override;
    std::optional<bool> Playing(const SoundPlayer& player) const override;
    // Answer whether a sound plays from the mixer (a person plays in real time) or leave it to
    // the model (a script).
    void SetReportsPlaying(bool reports) { reportsPlaying_ = reports; }

    // The chunk of a clip in the opened format (for tests: its length tells the conversion).
    Mix_Chunk* ChunkFor(const AudioClip& clip);
    int frequency() const { return freq_; }
    int channels() const { return channels_; }
    Uint16 format() const { return format_; }

  private:
    int ChannelOf(SoundPlayer& player);
    struct Converted {
        std::vector<Uint8> bytes;
        Mix_Chunk* chunk = nullptr;
    };
    bool open_ = false;
    bool reportsPlaying_ = false;
    int freq_ = 0, channels_ = 0;
    Uint16 format_ = 0;
    std::map<std::string, Converted> chunks_;
    std::vector<SoundPlayer*> channelOwner_;
};

}  // namespace vx::sdl
