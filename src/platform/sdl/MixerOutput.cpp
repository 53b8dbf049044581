// The mixer backend of the audio model.
#include "platform/sdl/MixerOutput.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vx::sdl {

namespace {
// Maps 0 to 1 onto 0 to kMaxVolume: 0.5 becomes 64, and 1.5 rounds to 192 and is cut to 128. Mix
// relies on this range for its shift by 14.
int Volume(float v) {
    return std::clamp(static_cast<int>(std::lround(v * MixerOutput::kMaxVolume)), 0,
                      MixerOutput::kMaxVolume);
}
}  // namespace

// Holds the device's lock, so the callback sees each change whole.
class MixerOutput::Locked {
  public:
    explicit Locked(SDL_AudioDeviceID device) : device_(device) {
        if (device_) SDL_LockAudioDevice(device_);
    }
    ~Locked() {
        if (device_) SDL_UnlockAudioDevice(device_);
    }
    // A copy would unlock the device a second time.
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

  private:
    SDL_AudioDeviceID device_;
};

// The opening thread writes device_ and uses this object, so it is joined before device_ is
// tested. Closing the device then ends the callbacks before the buffers they read are destroyed.
MixerOutput::~MixerOutput() {
    if (opener_.joinable()) opener_.join();
    if (device_) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool MixerOutput::Open(std::string& error) {
    if (open_) return true;
    // A background open was started, so its result is used and no second device is opened. The
    // join inside TakeOpened makes open_ and openError_ readable here; once the result has been
    // taken, later calls repeat the same answer.
    if (opener_.joinable() || done_) {
        TakeOpened(error, true);
        error = openError_;
        return open_;
    }
    return OpenDevice(error);
}

bool MixerOutput::OpenDevice(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{}, got{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    // A short buffer keeps a click's sound close to the tap.
    want.samples = 1024;
    want.callback = &MixerOutput::Callback;
    want.userdata = this;
    // SDL converts to whatever the device takes, so the mix is always this format.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (device == 0) {
        error = SDL_GetError();
        // Undoes the SDL_InitSubSystem above; the destructor does so only when device_ is set.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    freq_ = got.freq;
    channels_ = got.channels;
    // One running sum per interleaved sample: 1024 frames of 2 channels need 2048.
    sum_.assign(static_cast<std::size_t>(got.samples) * got.channels, 0);
    voices_.assign(8, Voice{});
    channelOwner_.assign(8, nullptr);
    device_ = device;
    open_ = true;
    // SDL opens a device paused. Starting it last means the first callback finds the sums and
    // voices already in place.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void MixerOutput::OpenInBackground(Uint32 wakeEvent) {
    if (open_ || opener_.joinable() || done_) return;
    opener_ = std::thread([this, wakeEvent] {
        std::string error;
        OpenDevice(error);
        openError_ = error;
        // Publishes everything OpenDevice and the line above wrote; the acquire load in TakeOpened
        // pairs with it.
        finished_.store(true, std::memory_order_release);
        // Wakes the event loop, which may be asleep until a person does something.
        if (wakeEvent != 0 && wakeEvent != static_cast<Uint32>(-1)) {
            SDL_Event e{};
            e.type = wakeEvent;
            SDL_PushEvent(&e);
        }
    });
}

bool MixerOutput::TakeOpened(std::string& error, bool wait) {
    if (done_ || !opener_.joinable()) return false;
    if (!wait && !finished_.load(std::memory_order_acquire)) return false;
    // Joining makes opener_ no longer joinable, and done_ keeps OpenInBackground from starting
    // another thread.
    opener_.join();
    done_ = true;
    error = openError_;
    return true;
}

void MixerOutput::Reset() {
    if (!open_) return;
    // Voices point into samples_, so both are cleared under one lock, voices first. Players may
    // keep an old channel number; the owner check in ChannelOf and Playing rejects it.
    Locked lock(device_);
    std::fill(voices_.begin(), voices_.end(), Voice{});
    std::fill(channelOwner_.begin(), channelOwner_.end(), nullptr);
    samples_.clear();
}

void MixerOutput::Callback(void* self, Uint8* out, int bytes) {
    static_cast<MixerOutput*>(self)->Mix(out, bytes);
}

void MixerOutput::Render(Uint8* out, int bytes) {
    Locked lock(device_);
    Mix(out, bytes);
}

void MixerOutput::SetPaused(bool paused) {
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void MixerOutput::Mix(Uint8* out, int bytes) {
    // Counts single samples, not frames: 4096 bytes are 2048 samples, left and right alternating.
    const std::size_t n = static_cast<std::size_t>(std::max(bytes, 0)) / sizeof(Sint16);
    if (sum_.size() < n) sum_.resize(n);  // only when called with a larger buffer than opened
    std::fill_n(sum_.begin(), n, 0);
    for (Voice& v : voices_) {
        if (!v.samples || v.samples->empty()) continue;
        const std::vector<Sint16>& s = *v.samples;
        const int gain = v.volume * master_;  // out of kMaxVolume squared, 2^14
        for (std::size_t i = 0; i < n; ++i) {
            // Tested before each read, so a short looping clip can wrap several times within one
            // buffer. Empty clips were skipped above, so position 0 exists after a wrap.
            if (v.at >= s.size()) {
                if (!v.loop) {
                    // Clearing the pointer is also how ChannelPlaying learns that the sound has
                    // ended.
                    v.samples = nullptr;
                    break;
                }
                v.at = 0;
            }
            // With volume 64 and master 128 the gain is 8192, so a sample of 1000 adds 500. At
            // full gain the product still fits an int.
            sum_[i] += (s[v.at++] * gain) >> 14;
        }
    }
    static_assert(kMaxVolume * kMaxVolume == 1 << 14);
    for (std::size_t i = 0; i < n; ++i) {
        // Clipping waits until all voices are summed: 30000 and 10000 give 40000, written as
        // 32767.
        const int v = std::clamp(sum_[i], -32768, 32767);
        const auto sample = static_cast<Sint16>(v);
        std::memcpy(out + i * sizeof(Sint16), &sample, sizeof sample);
    }
}

const std::vector<Sint16>* MixerOutput::SamplesFor(const AudioClip& clip) {
    if (!open_ || clip.duration() <= 0) return nullptr;
    // Clips are cached by name until Reset, so two clips of the same name share the first one's
    // samples.
    if (auto it = samples_.find(clip.name); it != samples_.end()) return &it->second;
    const std::vector<float>& samples = clip.Samples();
    if (samples.empty()) return nullptr;
    // SDL converts rate, sample format and channel count in one pass over the whole clip.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, clip.sampleRate, AUDIO_S16SYS,
                          static_cast<Uint8>(channels_), freq_) < 0)
        return nullptr;
    const std::size_t inBytes = samples.size() * sizeof(float);
    // SDL converts in place, so the buffer must hold the largest intermediate size, len_mult times
    // the input.
    std::vector<Uint8> bytes(inBytes * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(bytes.data(), samples.data(), inBytes);
    cvt.buf = bytes.data();
    cvt.len = static_cast<int>(inBytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
    const std::size_t outBytes = static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : cvt.len);
    if (outBytes < sizeof(Sint16)) return nullptr;
    std::vector<Sint16> converted(outBytes / sizeof(Sint16));
    std::memcpy(converted.data(), bytes.data(), converted.size() * sizeof(Sint16));
    // Map nodes stay where they are, so a playing channel's pointer stays good.
    return &samples_.emplace(clip.name, std::move(converted)).first->second;
}

// Returns the channel the player already owns, or claims the first free one. The number stored in
// the player counts only if channelOwner_ agrees, since Reset may have given the channel away.
int MixerOutput::ChannelOf(SoundPlayer& player) {
    if (player.channel >= 0 && player.channel < static_cast<int>(channelOwner_.size()) &&
        channelOwner_[static_cast<std::size_t>(player.channel)] == &player)
        return player.channel;
    auto free = std::find(channelOwner_.begin(), channelOwner_.end(), nullptr);
    if (free == channelOwner_.end()) {
        const std::size_t n = channelOwner_.size() * 2;
        {
            // Resizing can move the voices while the callback walks them, hence the lock. The
            // callback never reads channelOwner_, so that grows outside it. Both keep the same
            // length, going from 8 to 16 and so on.
            Locked lock(device_);
            voices_.resize(n);
        }
        channelOwner_.resize(n, nullptr);
        // The resize invalidated the earlier iterator.
        free = std::find(channelOwner_.begin(), channelOwner_.end(), nullptr);
    }
    *free = &player;
    player.channel = static_cast<int>(free - channelOwner_.begin());
    return player.channel;
}

void MixerOutput::Play(SoundPlayer& player) {
    if (!open_ || !player.clip()) return;
    const std::vector<Sint16>* samples = SamplesFor(*player.clip());
    if (!samples) return;
    const auto ch = static_cast<std::size_t>(ChannelOf(player));
    Locked lock(device_);
    // Replaces the whole voice, so playing again restarts the player's sound from its beginning
    // instead of layering a second copy. Conversion and channel choice came before the lock, which
    // keeps the callback's wait short.
    voices_[ch] = Voice{samples, 0, player.loop, Volume(player.volume())};
}

void MixerOutput::Stop(SoundPlayer& player) {
    if (!open_ || player.channel < 0) return;
    if (ChannelOf(player) != player.channel) return;
    Locked lock(device_);
    // The player keeps its channel, and a later Play reuses it.
    voices_[static_cast<std::size_t>(player.channel)].samples = nullptr;
}

void MixerOutput::VolumeChanged(SoundPlayer& player) {
    if (!open_) return;
    // A player without a channel is given one here.
    const auto ch = static_cast<std::size_t>(ChannelOf(player));
    Locked lock(device_);
    voices_[ch].volume = Volume(player.volume());
}

void MixerOutput::MasterVolumeChanged(float volume) {
    if (!open_) return;
    Locked lock(device_);
    master_ = Volume(volume);
}

// Searches by owner rather than by the stored number, then silences and frees the channel so
// another player can claim it.
void MixerOutput::Forget(SoundPlayer& player) {
    if (!open_) return;
    for (std::size_t i = 0; i < channelOwner_.size(); ++i) {
        if (channelOwner_[i] != &player) continue;
        Locked lock(device_);
        voices_[i] = Voice{};
        channelOwner_[i] = nullptr;
    }
    player.channel = -1;
}

int MixerOutput::ChannelVolume(int channel) const {
    if (channel < 0 || channel >= static_cast<int>(voices_.size())) return 0;
    Locked lock(device_);
    return voices_[static_cast<std::size_t>(channel)].volume;
}

bool MixerOutput::ChannelPlaying(int channel) const {
    if (channel < 0 || channel >= static_cast<int>(voices_.size())) return false;
    Locked lock(device_);
    return voices_[static_cast<std::size_t>(channel)].samples != nullptr;
}

// No value leaves the answer to the model. A player that owns no channel is reported as not
// playing.
std::optional<bool> MixerOutput::Playing(const SoundPlayer& player) const {
    if (!open_ || !reportsPlaying_) return std::nullopt;
    const int c = player.channel;
    if (c < 0 || c >= static_cast<int>(channelOwner_.size()) ||
        channelOwner_[static_cast<std::size_t>(c)] != &player)
        return false;
    return ChannelPlaying(c);
}

}  // namespace vx::sdl
