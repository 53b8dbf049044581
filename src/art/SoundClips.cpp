// Synthesised clips: soft sine voices with short envelopes, and two small looping tunes, each
// made on first use.
#include "art/SoundClips.h"

#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio.h"

namespace vx::art {

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

struct Note {
    double freq;   // Hz; 0 is a rest
    double start;  // seconds
    double length;
    double gain;
};

double Midi(int n) {
    return 440.0 * std::pow(2.0, (n - 69) / 12.0);
}

// Sums notes with a quick attack and an exponential fade; a touch of the octave for warmth.
void Synthesize(std::vector<float>& samples, const std::vector<Note>& notes, double decay) {
    for (const Note& n : notes) {
        if (n.freq <= 0) continue;
        const auto first = static_cast<std::size_t>(n.start * kRate);
        const auto count = static_cast<std::size_t>(n.length * kRate);
        // Sines by rotation and the fade by a constant factor per sample: this loop must not
        // call sin() and exp() per sample.
        const double w = 2 * kPi * n.freq / kRate;
        const double c1 = std::cos(w), s1 = std::sin(w), c2 = std::cos(2 * w), s2 = std::sin(2 * w);
        double re1 = 1, im1 = 0, re2 = 1, im2 = 0;
        double fade = 1;
        const double fadeStep = std::exp(-decay / kRate);
        for (std::size_t i = 0; i < count && first + i < samples.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double attack = std::min(1.0, t / 0.006);
            const double release = std::min(1.0, (n.length - t) / 0.02);
            const double v = im1 + 0.3 * im2;
            samples[first + i] +=
                static_cast<float>(n.gain * attack * std::max(0.0, release) * fade * v);
            const double r1 = re1 * c1 - im1 * s1, r2 = re2 * c2 - im2 * s2;
            im1 = re1 * s1 + im1 * c1;
            re1 = r1;
            im2 = re2 * s2 + im2 * c2;
            re2 = r2;
            fade *= fadeStep;
        }
    }
}

// A clip of `seconds` whose samples are made the first time it is played: a headless run, or
// a window without sound, never spends the time.
std::shared_ptr<AudioClip> Render(const char* name, double seconds, std::vector<Note> notes,
                                  double decay) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = kRate;
    clip->frames = static_cast<std::size_t>(seconds * kRate);
    clip->synthesize = [notes = std::move(notes), decay](std::vector<float>& samples) {
        Synthesize(samples, notes, decay);
    };
    return clip;
}

// A tune from note numbers (0: rest), one note per step, looping without a click at the seam.
std::shared_ptr<AudioClip> Tune(const char* name, const std::vector<int>& melody,
                                const std::vector<int>& bass, double step) {
    std::vector<Note> notes;
    for (std::size_t i = 0; i < melody.size(); ++i) {
        if (melody[i]) notes.push_back({Midi(melody[i]), i * step, step * 0.95, 0.22});
    }
    for (std::size_t i = 0; i < bass.size(); ++i) {
        if (bass[i]) notes.push_back({Midi(bass[i]), i * step * 4, step * 3.9, 0.16});
    }
    return Render(name, static_cast<double>(melody.size()) * step, notes, 1.5);
}

}  // namespace

void AddGameClips(AudioSystem& audio) {
    audio.AddClip(Render("click", 0.06, {{Midi(84), 0, 0.06, 0.35}}, 60));
    audio.AddClip(
        Render("switch", 0.12, {{Midi(79), 0, 0.05, 0.3}, {Midi(86), 0.05, 0.07, 0.3}}, 30));
    audio.AddClip(Render("cross", 0.18, {{Midi(72), 0, 0.18, 0.45}}, 18));
    audio.AddClip(Render("nought", 0.18, {{Midi(67), 0, 0.18, 0.45}}, 18));
    audio.AddClip(
        Render("warning", 0.45, {{Midi(70), 0, 0.2, 0.4}, {Midi(66), 0.22, 0.23, 0.4}}, 6));
    audio.AddClip(Render("winner", 0.9,
                         {{Midi(72), 0, 0.18, 0.35},
                          {Midi(76), 0.15, 0.18, 0.35},
                          {Midi(79), 0.3, 0.18, 0.35},
                          {Midi(84), 0.45, 0.45, 0.4}},
                         3));
    audio.AddClip(Render("draw", 0.6, {{Midi(69), 0, 0.25, 0.35}, {Midi(69), 0.3, 0.3, 0.3}}, 5));
    audio.AddClip(Render(
        "intro", 1.2,
        {{Midi(67), 0, 0.3, 0.3}, {Midi(72), 0.25, 0.35, 0.3}, {Midi(76), 0.5, 0.7, 0.3}}, 2));
    audio.AddClip(Tune("menuMusic", {72, 0, 76, 79, 77, 0, 74, 0, 72, 0, 76, 79, 81, 79, 77, 76,
                                     74, 0, 77, 81, 79, 0, 76, 0, 74, 0, 71, 74, 72, 0,  0,  0},
                       {48, 53, 55, 48, 50, 55, 43, 48}, 0.25));
    audio.AddClip(Tune("gameMusic", {69, 72, 76, 72, 69, 72, 76, 79, 77, 74, 71, 74, 77, 74, 71, 67,
                                     69, 72, 76, 72, 69, 72, 76, 81, 79, 76, 72, 76, 74, 71, 69, 0},
                       {45, 45, 50, 43, 45, 45, 50, 45}, 0.2));
}

}  // namespace vx::art
