// Real sound for the audio model, on SDL2_mixer.
//
// Supports: each AudioClip converted once to the mixer's opened format (SDL_AudioCVT, then
// Mix_QuickLoad_RAW), one mixer channel per SoundPlayer with its own volume and looping, the
// master volume on every channel (Mix_MasterVolume), stop and forget, and whether a sound is
// still heard (Mix_Playing) once a person plays; the device opened on a thread of its own
// (OpenInBackground), so the window's first frame never waits for it. Clips made on first
// use are made when first played. Limits: a script runs faster than real time, so there
// whether a sound plays stays the model's answer; without an audio device the open fails with
// one line and the game runs silent. Depends on: SDL2 audio, SDL2_mixer, the platform
// layer's audio model; no game code.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio.h"

namespace vx::sdl {

class MixerOutput : public AudioOutput {
  public:
    MixerOutput() = default;
    ~MixerOutput() override;
    MixerOutput(const MixerOutput&) = delete;
    MixerOutput& operator=(const MixerOutput&) = delete;

    // Opens the audio device; false with the reason in `error` when there is none. Waits for a
    // background open that is under way.
    bool Open(std::string& error);
    // Starts opening the device on a thread; when done, it pushes an event of type `wakeEvent`
    // (0: none). Every other call stays on the main thread.
    void OpenInBackground(Uint32 wakeEvent);
    // Once, when a background open has finished (or, with `wait`, after waiting for it): true,
    // with open() telling the outcome and the reason of a failure in `error`.
    bool TakeOpened(std::string& error, bool wait = false);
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
    bool OpenDevice(std::string& error);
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
    // The background open: the thread writes open_, the format and openError_, then finished_.
    std::thread opener_;
    std::atomic<bool> finished_{false};
    bool done_ = false;
    std::string openError_;
};

}  // namespace vx::sdl
