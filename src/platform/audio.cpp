// The audio model's bookkeeping; real sound is the output backend's.
#include "platform/audio.h"

#include <algorithm>

namespace vx {

// Keeps clips by name, tracks which players are sounding and forwards changes to an output when
// one is set. Players register with the AudioSystem for their whole life, so it must outlive them.
// Without an output, playback is judged from the clock and clip length.
std::shared_ptr<const AudioClip> AudioSystem::FindClip(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

const std::vector<float>& AudioClip::Samples() const {
    if (!synthesize) return samples;
    // Samples are made once even if several threads ask together. The resize afterwards holds the
    // result to the length that duration reports.
    std::call_once(once_, [this] {
        madeSamples_.assign(frames, 0.0f);
        synthesize(madeSamples_);
        madeSamples_.resize(frames);
    });
    return madeSamples_;
}

void AudioSystem::AttachOutput(AudioOutput* output) {
    std::vector<SoundPlayer*> heard;
    for (SoundPlayer* p : players_)
        if (p->isPlaying()) heard.push_back(p);  // the model's answer: no output yet
    output_ = output;
    if (!output_) return;
    output_->MasterVolumeChanged(master_);
    for (SoundPlayer* p : heard) {
        output_->VolumeChanged(*p);
        output_->Play(*p);
    }
}

void AudioSystem::SetMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
    if (output_) output_->MasterVolumeChanged(master_);
}

SoundPlayer::SoundPlayer(AudioSystem& audio, std::string name,
                         std::shared_ptr<const AudioClip> clip)
    : audio_(audio), name_(std::move(name)), clip_(std::move(clip)) {
    audio_.players_.push_back(this);
}

SoundPlayer::~SoundPlayer() {
    auto& all = audio_.players_;
    // Without this, AttachOutput would later visit a destroyed player.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (audio_.output()) audio_.output()->Forget(*this);
}

void SoundPlayer::Play() {
    playing_ = true;
    startedAt_ = audio_.clock().realMicros();
    if (audio_.output()) audio_.output()->Play(*this);
}

void SoundPlayer::Stop() {
    playing_ = false;
    if (audio_.output()) audio_.output()->Stop(*this);
}

bool SoundPlayer::isPlaying() const {
    if (!playing_ || !clip_) return false;
    if (audio_.output()) {
        if (std::optional<bool> heard = audio_.output()->Playing(*this)) return *heard;
    }
    if (loop) return true;
    // playing_ stays true after a clip runs out, so the end is worked out here: 22050 samples at
    // 44100 Hz count as playing for half a second after Play.
    return audio_.clock().realMicros() - startedAt_ < ToMicros(clip_->duration());
}

void SoundPlayer::SetVolume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
    if (audio_.output()) audio_.output()->VolumeChanged(*this);
}

}  // namespace vx
