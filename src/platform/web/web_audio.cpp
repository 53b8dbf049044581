// The page's sound through the AudioWorklet mixer of page.js.
#include "platform/web/web_audio.h"

#include <emscripten.h>

#include <algorithm>

namespace vx::web {

namespace {

EM_JS(void, vx_js_audio_prepare, (), { Module.vornelAudio.prepare(); });
EM_JS(int, vx_js_audio_open, (), { return Module.vornelAudio.open() ? 1 : 0; });
// HEAPF32 is indexed by floats, so the byte address is divided by 4; slice copies the samples, so
// the mixer does not depend on the game's memory afterwards.
EM_JS(void, vx_js_audio_clip, (int id, const float* samples, int n, int rate),
      { Module.vornelAudio.clip(id, HEAPF32.slice(samples >> 2, (samples >> 2) + n), rate); });
EM_JS(void, vx_js_audio_play, (int channel, int clip, int loop, double volume),
      { Module.vornelAudio.play(channel, clip, !!loop, volume); });
EM_JS(void, vx_js_audio_stop, (int channel), { Module.vornelAudio.stop(channel); });
EM_JS(void, vx_js_audio_volume, (int channel, double volume),
      { Module.vornelAudio.volume(channel, volume); });
EM_JS(void, vx_js_audio_master, (double volume), { Module.vornelAudio.master(volume); });
EM_JS(int, vx_js_audio_playing, (int channel),
      { return Module.vornelAudio.playing(channel) ? 1 : 0; });

}  // namespace

void WebAudioOutput::Prepare() {
    if (!open_) vx_js_audio_prepare();
}

bool WebAudioOutput::Open() {
    if (!open_) open_ = vx_js_audio_open() != 0;
    return open_;
}

// The players' own `channel` numbers are left as they are; with the slots emptied, Owns turns them
// down.
void WebAudioOutput::Reset() {
    if (!open_) return;
    for (std::size_t c = 0; c < owners_.size(); ++c) {
        if (owners_[c]) vx_js_audio_stop(static_cast<int>(c));
        owners_[c] = nullptr;
    }
}

// The number alone is not enough: after Reset a player may still carry channel 0 while another
// player has taken that slot.
bool WebAudioOutput::Owns(const SoundPlayer& player) const {
    return player.channel >= 0 && player.channel < static_cast<int>(owners_.size()) &&
           owners_[static_cast<std::size_t>(player.channel)] == &player;
}

int WebAudioOutput::ChannelOf(SoundPlayer& player) {
    if (Owns(player)) return player.channel;
    auto free = std::find(owners_.begin(), owners_.end(), nullptr);
    // insert returns an iterator into the grown vector, where the old `free` may no longer be
    // valid. With slots {A, empty, C} the player gets 1; with {A, B} it gets 2.
    if (free == owners_.end()) free = owners_.insert(owners_.end(), nullptr);
    *free = &player;
    player.channel = static_cast<int>(free - owners_.begin());
    return player.channel;
}

int WebAudioOutput::ClipId(const AudioClip& clip) {
    if (auto it = clips_.find(clip.name); it != clips_.end()) return it->second;
    const std::vector<float>& samples = clip.Samples();
    if (samples.empty() || clip.sampleRate <= 0) return -1;
    // Nothing is erased from clips_, so its size is an unused number: 0, 1, 2 and on. Clips are
    // known by name, so a second clip of the same name plays the first one's samples.
    const int id = static_cast<int>(clips_.size());
    vx_js_audio_clip(id, samples.data(), static_cast<int>(samples.size()), clip.sampleRate);
    clips_.emplace(clip.name, id);
    return id;
}

void WebAudioOutput::Play(SoundPlayer& player) {
    if (!open_ || !player.clip() || player.clip()->duration() <= 0) return;
    const int clip = ClipId(*player.clip());
    if (clip < 0) return;
    vx_js_audio_play(ChannelOf(player), clip, player.loop ? 1 : 0, player.volume());
}

// The slot stays the player's, so its next Play uses the same channel; Forget is what frees it.
void WebAudioOutput::Stop(SoundPlayer& player) {
    if (open_ && Owns(player)) vx_js_audio_stop(player.channel);
}

void WebAudioOutput::VolumeChanged(SoundPlayer& player) {
    if (open_) vx_js_audio_volume(ChannelOf(player), player.volume());
}

void WebAudioOutput::MasterVolumeChanged(float volume) {
    if (open_) vx_js_audio_master(volume);
}

void WebAudioOutput::Forget(SoundPlayer& player) {
    if (open_ && Owns(player)) {
        // Stopped before the slot is freed, since ChannelOf may give the number to another player
        // next.
        vx_js_audio_stop(player.channel);
        owners_[static_cast<std::size_t>(player.channel)] = nullptr;
    }
    player.channel = -1;
}

std::optional<bool> WebAudioOutput::Playing(const SoundPlayer& player) const {
    if (!open_) return std::nullopt;
    return Owns(player) && vx_js_audio_playing(player.channel) != 0;
}

}  // namespace vx::web
