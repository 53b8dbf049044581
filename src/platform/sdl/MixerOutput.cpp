// The mixer backend of the audio model.
#include "platform/sdl/MixerOutput.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vx::sdl {

namespace {
int MixVolume(float v) {
    return std::clamp(static_cast<int>(std::lround(v * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}
}  // namespace

MixerOutput::~MixerOutput() {
    if (opener_.joinable()) opener_.join();
    Reset();
    if (open_) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool MixerOutput::Open(std::string& error) {
    if (open_) return true;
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
    // A short buffer keeps a click's sound close to the tap.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    freq_ = freq;
    format_ = format;
    channels_ = channels;
    Mix_AllocateChannels(8);
    channelOwner_.assign(8, nullptr);
    open_ = true;
    return true;
}

void MixerOutput::OpenInBackground(Uint32 wakeEvent) {
    if (open_ || opener_.joinable() || done_) return;
    opener_ = std::thread([this, wakeEvent] {
        std::string error;
        OpenDevice(error);
        openError_ = error;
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
    opener_.join();
    done_ = true;
    error = openError_;
    return true;
}

void MixerOutput::Reset() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    std::fill(channelOwner_.begin(), channelOwner_.end(), nullptr);
    for (auto& [name, c] : chunks_) Mix_FreeChunk(c.chunk);
    chunks_.clear();
}

Mix_Chunk* MixerOutput::ChunkFor(const AudioClip& clip) {
    if (!open_ || clip.duration() <= 0) return nullptr;
    if (auto it = chunks_.find(clip.name); it != chunks_.end()) return it->second.chunk;
    const std::vector<float>& samples = clip.Samples();
    if (samples.empty()) return nullptr;
    // SDL converts rate, sample format and channel count in one pass over the whole clip.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, clip.sampleRate, format_,
                          static_cast<Uint8>(channels_), freq_) < 0)
        return nullptr;
    Converted c;
    const std::size_t inBytes = samples.size() * sizeof(float);
    c.bytes.resize(inBytes * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(c.bytes.data(), samples.data(), inBytes);
    cvt.buf = c.bytes.data();
    cvt.len = static_cast<int>(inBytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
    c.bytes.resize(static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
    if (c.bytes.empty()) return nullptr;
    c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
    if (!c.chunk) return nullptr;
    // The bytes live in the map entry; moving the vector keeps its buffer where the chunk
    // points.
    return chunks_.emplace(clip.name, std::move(c)).first->second.chunk;
}

int MixerOutput::ChannelOf(SoundPlayer& player) {
    if (player.channel >= 0 && player.channel < static_cast<int>(channelOwner_.size()) &&
        channelOwner_[static_cast<std::size_t>(player.channel)] == &player)
        return player.channel;
    auto free = std::find(channelOwner_.begin(), channelOwner_.end(), nullptr);
    if (free == channelOwner_.end()) {
        const int n = static_cast<int>(channelOwner_.size()) * 2;
        Mix_AllocateChannels(n);
        channelOwner_.resize(static_cast<std::size_t>(n), nullptr);
        free = std::find(channelOwner_.begin(), channelOwner_.end(), nullptr);
    }
    *free = &player;
    player.channel = static_cast<int>(free - channelOwner_.begin());
    return player.channel;
}

void MixerOutput::Play(SoundPlayer& player) {
    if (!open_ || !player.clip()) return;
    Mix_Chunk* chunk = ChunkFor(*player.clip());
    if (!chunk) return;
    const int ch = ChannelOf(player);
    Mix_Volume(ch, MixVolume(player.volume()));
    Mix_PlayChannel(ch, chunk, player.loop ? -1 : 0);
}

void MixerOutput::Stop(SoundPlayer& player) {
    if (!open_ || player.channel < 0) return;
    if (ChannelOf(player) == player.channel) Mix_HaltChannel(player.channel);
}

void MixerOutput::VolumeChanged(SoundPlayer& player) {
    if (!open_) return;
    Mix_Volume(ChannelOf(player), MixVolume(player.volume()));
}

void MixerOutput::MasterVolumeChanged(float volume) {
    if (open_) Mix_MasterVolume(MixVolume(volume));
}

void MixerOutput::Forget(SoundPlayer& player) {
    if (!open_) return;
    for (std::size_t i = 0; i < channelOwner_.size(); ++i) {
        if (channelOwner_[i] != &player) continue;
        Mix_HaltChannel(static_cast<int>(i));
        channelOwner_[i] = nullptr;
    }
    player.channel = -1;
}

std::optional<bool> MixerOutput::Playing(const SoundPlayer& player) const {
    if (!open_ || !reportsPlaying_) return std::nullopt;
    const int c = player.channel;
    if (c < 0 || c >= static_cast<int>(channelOwner_.size()) ||
        channelOwner_[static_cast<std::size_t>(c)] != &player)
        return false;
    return Mix_Playing(c) != 0;
}

}  // namespace vx::sdl
