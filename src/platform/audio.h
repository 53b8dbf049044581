// The audio model: clips with known durations, SoundPlayers and the master volume. The model is
// exact on its own (the headless run knows when a sound has ended); a backend that makes real
// sound listens through AudioOutput.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/frame_loop.h"

namespace vx {

// A synthesised clip: mono float samples at `sampleRate`. The samples are given, or made by
// `synthesize` the first time someone needs them (a headless run never does); the length is
// known either way, so the model times the clip without making it.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;
    // For a clip made on first use: its length in samples and what fills them.
    std::size_t frames = 0;
    std::function<void(std::vector<float>&)> synthesize;

    double duration() const {
        const std::size_t n = synthesize ? frames : samples.size();
        return n == 0 ? 0 : double(n) / sampleRate;
    }
    // The samples, made now if they are made on first use.
    const std::vector<float>& Samples() const;
    // Whether the samples exist yet.
    bool made() const { return !synthesize || !madeSamples_.empty(); }

  private:
    mutable std::once_flag once_;
    mutable std::vector<float> madeSamples_;
};

class SoundPlayer;

// What a sound backend hears of the model.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    virtual void Play(SoundPlayer& player) = 0;
    virtual void Stop(SoundPlayer& player) = 0;
    virtual void VolumeChanged(SoundPlayer& player) = 0;
    virtual void MasterVolumeChanged(float volume) = 0;
    virtual void Forget(SoundPlayer& player) = 0;
    // Whether the player's sound is still heard, when the backend knows better than the model
    // (a mixer playing in real time); empty to leave the answer to the model.
    virtual std::optional<bool> Playing(const SoundPlayer&) const { return std::nullopt; }
};

class AudioSystem {
  public:
    explicit AudioSystem(const GameClock& clock) : clock_(clock) {}

    void AddClip(std::shared_ptr<const AudioClip> clip) { clips_[clip->name] = std::move(clip); }
    std::shared_ptr<const AudioClip> FindClip(const std::string& name) const;
    const std::map<std::string, std::shared_ptr<const AudioClip>>& clips() const { return clips_; }

    float masterVolume() const { return master_; }
    void SetMasterVolume(float volume);

    void SetOutput(AudioOutput* output) { output_ = output; }
    // Sets an output that arrives while the game runs (a device opened in the background): it
    // gets the master volume and every sound the model says is still playing, from its start.
    void AttachOutput(AudioOutput* output);
    AudioOutput* output() const { return output_; }
    const GameClock& clock() const { return clock_; }

  private:
    const GameClock& clock_;
    std::map<std::string, std::shared_ptr<const AudioClip>> clips_;
    float master_ = 1;
    AudioOutput* output_ = nullptr;
    friend class SoundPlayer;
    std::vector<SoundPlayer*> players_;
};

class SoundPlayer {
  public:
    SoundPlayer(AudioSystem& audio, std::string name, std::shared_ptr<const AudioClip> clip);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    const std::string& name() const { return name_; }
    const AudioClip* clip() const { return clip_.get(); }

    // Starts the clip from its beginning, also when it is already playing.
    void Play();
    void Stop();
    // Playing, and for a clip that does not loop, not yet past its end (measured in real time).
    bool isPlaying() const;

    float volume() const { return volume_; }
    void SetVolume(float v);
    bool loop = false;
    bool playOnAwake = false;

    // Where playback started, in the clock's real time.
    Micros startedAt() const { return startedAt_; }
    // Backend bookkeeping (a mixer channel, say).
    int channel = -1;

  private:
    AudioSystem& audio_;
    std::string name_;
    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1;
    bool playing_ = false;
    Micros startedAt_ = 0;
};

}  // namespace vx
