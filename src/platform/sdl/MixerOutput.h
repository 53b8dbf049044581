// Real sound for the audio model, mixed by the game itself on an SDL audio device.
//
// Supports: each AudioClip converted once to the device's format (SDL_AudioCVT: 16-bit
// stereo), one channel per SoundPlayer with its own volume and looping, the master volume over
// every channel, stop and forget, and whether a sound is still heard once a person plays; the
// device's callback sums the playing channels with clipping. The device opens on a thread of
// its own (OpenInBackground), so the window's first frame never waits for it. Clips made on
// first use are made when first played. Limits: a script runs faster than real time, so there
// whether a sound plays stays the model's answer; without an audio device the open fails with
// one line and the game runs silent. Depends on: SDL2 audio, the platform layer's audio model;
// no game code.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio.h"

namespace vx::sdl {

class MixerOutput : public AudioOutput {
  public:
    // Volumes of a channel and of the whole mix, from silent to full.
    static constexpr int kMaxVolume = 128;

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

    // A clip's samples in the opened format, channels interleaved; null when it has none.
    const std::vector<Sint16>* SamplesFor(const AudioClip& clip);
    int frequency() const { return freq_; }
    int channels() const { return channels_; }
    // What the device hears: a channel's volume, whether it sounds, the master volume.
    int ChannelVolume(int channel) const;
    bool ChannelPlaying(int channel) const;
    int masterVolume() const { return master_; }
    // Mixes the next `bytes` of sound into `out`, as the device's callback does (the device is
    // locked meanwhile). Paused, the device itself takes nothing (for a test that mixes).
    void Render(Uint8* out, int bytes);
    void SetPaused(bool paused);

  private:
    bool OpenDevice(std::string& error);
    int ChannelOf(SoundPlayer& player);
    // What the callback reads, changed only with the device locked.
    struct Voice {
        const std::vector<Sint16>* samples = nullptr;
        std::size_t at = 0;  // the next sample
        bool loop = false;
        int volume = kMaxVolume;
    };
    class Locked;
    static void Callback(void* self, Uint8* out, int bytes);
    void Mix(Uint8* out, int bytes);
    bool open_ = false;
    bool reportsPlaying_ = false;
    SDL_AudioDeviceID device_ = 0;
    int freq_ = 0, channels_ = 0;
    std::map<std::string, std::vector<Sint16>> samples_;
    std::vector<Voice> voices_;
    std::vector<SoundPlayer*> channelOwner_;
    int master_ = kMaxVolume;
    std::vector<int> sum_;  // the callback's running sums
    // The background open: the thread writes open_, the format and openError_, then finished_.
    std::thread opener_;
    std::atomic<bool> finished_{false};
    bool done_ = false;
    std::string openError_;
};

}  // namespace vx::sdl
