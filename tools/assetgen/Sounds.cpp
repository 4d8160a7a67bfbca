/*
 * Synthesises sounds as float samples and returns them as complete WAV files held in strings. A
 * voice maps a phase in cycles to a level from -1 to 1; Note adds enveloped voices into a shared
 * buffer, while Sweep, Hit and Wind fill theirs sample by sample. Whatever the route, Wav runs
 * last, clips the mix and packs it.
 */
#include "Sounds.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "Canvas.h"

namespace Sounds {
namespace {

constexpr float kPi = 3.14159265f;

// Writes the bytes low end first by shifting, so the result does not depend on the machine's byte
// order.
std::string Wav(const std::vector<float>& samples) {
    std::string out;
    auto u32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&out](std::uint16_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>(v >> 8));
    };
    const std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out += "RIFF";
    // The RIFF size counts what follows its own field: 36 header bytes plus the samples.
    u32(36 + bytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    // Bytes per second, then bytes per sample frame and bits per sample; they must agree with the
    // mono 16-bit format.
    u32(kRate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(bytes);
    for (float s : samples) {
        // Overlapping notes can add up beyond 1. Clipping before the cast makes them flatten at
        // 32000 instead of wrapping to the opposite sign.
        const float clipped = s > 1 ? 1 : (s < -1 ? -1 : s);
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(clipped * 32000))));
    }
    return out;
}

// Taking off the floor lets the phase grow without limit; `duty` is the share of a cycle spent
// high.
float Square(float phase, float duty = 0.5f) {
    return phase - std::floor(phase) < duty ? 1.f : -1.f;
}
float Triangle(float phase) {
    const float p = phase - std::floor(phase);
    // Rises from -1 at 0 to 1 at 0.5, then falls back: 0.25 and 0.75 both give 0.
    return p < 0.5f ? 4 * p - 1 : 3 - 4 * p;
}
float Hz(int midi) {
    // Note 69 is 440 Hz and twelve steps double it, so 81 gives 880.
    return 440.f * std::pow(2.f, (midi - 69) / 12.f);
}

// A note into the buffer: attack 5 ms, then a decay to `sustain` and a release
// at the end, so notes never click.
void Note(std::vector<float>& buf, float start, float length, float hz, float volume,
          float (*voice)(float), float sustain = 0.6f) {
    const int s0 = static_cast<int>(start * kRate);
    const int n = static_cast<int>(length * kRate);
    const int total = static_cast<int>(buf.size());
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The attack climbs to 1 and the decay takes over near 0.98 with the default sustain, too
        // small a step to stand out.
        float env = t < 0.005f ? t / 0.005f : sustain + (1 - sustain) * std::exp(-t * 12);
        const float left = length - t;
        // The last 20 ms ramp down to zero, whatever level the decay has reached.
        if (left < 0.02f) env *= left / 0.02f;
        // Wrapping keeps a loop seamless when a note runs over its end.
        buf[(s0 + i) % total] += voice(hz * t) * env * volume;
    }
}

// Pulse and Half fix the duty, because a voice pointer takes a phase alone.
float Pulse(float p) {
    return Square(p, 0.25f);
}
float Half(float p) {
    return Square(p, 0.5f);
}

std::string Sweep(float length, float fromHz, float toHz, float volume, float (*voice)(float)) {
    std::vector<float> buf(static_cast<std::size_t>(length * kRate));
    float phase = 0;
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const float t = static_cast<float>(i) / buf.size();
        // The phase is summed step by step because the pitch moves; multiplying the current pitch
        // by the time would give wrong frequencies.
        phase += (fromHz + (toHz - fromHz) * t) / kRate;
        // Fades out over the whole length and in over 80 samples, about 3.6 ms, against a click at
        // the start.
        buf[i] = voice(phase) * volume * (1 - t) * std::min(1.f, i / 80.f);
    }
    return Wav(buf);
}

std::string Notes(std::initializer_list<int> midi, float each, float volume,
                  float (*voice)(float)) {
    // The extra 0.15 s holds the tail of the last note, so it does not wrap to the start. Two
    // notes of 0.07 s need 0.24 s and get 0.29 s.
    std::vector<float> buf(static_cast<std::size_t>((midi.size() * each + 0.15f) * kRate));
    float at = 0;
    for (int m : midi) {
        Note(buf, at, each + 0.1f, Hz(m), volume, voice, 0.4f);
        at += each;
    }
    return Wav(buf);
}

// A loop of `bars` 4/4 bars: melody in eighths (-1 rests), chords a bar each.
std::string Loop(float bpm, const std::vector<int>& melody,
                 const std::vector<std::vector<int>>& chords, float (*lead)(float)) {
    const float beat = 60.f / bpm;
    // The chords set the length: eight bars at 112 bpm last about 17.1 s. The melody should have
    // eight entries a bar, since later ones wrap round.
    const float length = chords.size() * 4 * beat;
    std::vector<float> buf(static_cast<std::size_t>(length * kRate));
    for (std::size_t i = 0; i < melody.size(); ++i)
        if (melody[i] >= 0) Note(buf, i * beat / 2, beat / 2 * 0.9f, Hz(melody[i]), 0.16f, lead);
    for (std::size_t bar = 0; bar < chords.size(); ++bar) {
        const auto& chord = chords[bar];
        // Bass on the beats, the chord arpeggiated in sixteenths.
        for (int b = 0; b < 4; ++b)
            Note(buf, (bar * 4 + b) * beat, beat * 0.8f, Hz(chord[0] - 12), 0.22f, Triangle, 0.7f);
        // A three-note chord cycles 0, 1, 2, 0 and so on. A chord must not be empty.
        for (int s = 0; s < 16; ++s)
            Note(buf, (bar * 4) * beat + s * beat / 4, beat / 4 * 0.8f,
                 Hz(chord[s % chord.size()] + 12), 0.05f, Half, 0.3f);
    }
    return Wav(buf);
}

}  // namespace

std::string Cursor() {
    return Sweep(0.05f, 1200, 1400, 0.3f, Pulse);
}
std::string Confirm() {
    return Notes({76, 83}, 0.07f, 0.3f, Pulse);
}
std::string Cancel() {
    return Sweep(0.12f, 500, 250, 0.3f, Half);
}
std::string Coin() {
    return Notes({83, 88}, 0.06f, 0.3f, Half);
}
std::string Hit() {
    std::vector<float> buf(static_cast<std::size_t>(0.18f * kRate));
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const float t = static_cast<float>(i) / buf.size();
        const float noise = Noise(static_cast<int>(i), 0, 51) * 2 - 1;
        // The tone's phase multiplier falls from 180 to 60. Noise and tone weigh 0.6 and 0.4, so
        // the sum stays within the 0.4 volume.
        buf[i] = (noise * 0.6f + Square(i * (180 - 120 * t) / kRate) * 0.4f) * 0.4f * (1 - t);
    }
    return Wav(buf);
}
std::string Heal() {
    return Notes({72, 76, 79, 84, 88}, 0.06f, 0.22f, Triangle);
}

std::string TownTheme() {
    // C major, a calm walk: C Am F G twice.
    const std::vector<int> melody = {
        72, -1, 76, 79, 77, 76, 74, -1, 72, 74, 76, -1, 69, -1, -1, -1, 65, 69, 72, 74, 72, 69,
        65, -1, 67, 71, 74, 77, 76, 74, 71, -1, 72, -1, 76, 79, 81, 79, 77, 76, 74, 76, 77, -1,
        72, -1, -1, -1, 69, 72, 77, 76, 74, 72, 69, -1, 67, -1, 71, 74, 72, -1, -1, -1,
    };
    const std::vector<std::vector<int>> chords = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60},
                                                  {55, 59, 62}, {60, 64, 67}, {57, 60, 64},
                                                  {53, 57, 60}, {55, 59, 62}};
    return Loop(112, melody, chords, Pulse);
}

std::string FieldTheme() {
    // A minor, brisker: Am F C G.
    const std::vector<int> melody = {
        69, 72, 76, 72, 77, 76, 74, 72, 71, 72, 74, 76, 72, -1, 69, -1, 65, 69, 72, 69, 74, 72,
        70, 69, 67, 69, 71, 74, 71, -1, 67, -1, 69, 72, 76, 79, 81, 79, 76, 72, 77, 76, 74, 72,
        74, -1, 76, -1, 72, 71, 69, 71, 72, 74, 76, 74, 71, -1, 67, -1, 69, -1, -1, -1,
    };
    const std::vector<std::vector<int>> chords = {{57, 60, 64}, {53, 57, 60}, {60, 64, 67},
                                                  {55, 59, 62}, {57, 60, 64}, {53, 57, 60},
                                                  {55, 59, 62}, {57, 60, 64}};
    return Loop(132, melody, chords, Half);
}

std::string Wind() {
    const float length = 3.0f;
    std::vector<float> buf(static_cast<std::size_t>(length * kRate));
    // Smoothed noise whose loudness swells twice per loop.
    float low = 0;
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const float noise = Noise(static_cast<int>(i), 1, 61) * 2 - 1;
        // A low-pass filter: each sample moves 4 percent of the way to the noise, which removes
        // the hiss.
        low += (noise - low) * 0.04f;
        const float swell = 0.5f + 0.5f * std::sin(2 * kPi * 2 * i / buf.size());
        buf[i] = low * (0.6f + 0.8f * swell);
    }
    // Cross-fade the ends so the loop joins without a click.
    const std::size_t fade = kRate / 10;
    for (std::size_t i = 0; i < fade; ++i) {
        const float t = static_cast<float>(i) / fade;
        // The head starts as pure tail and turns into itself. After the tail is cut, the last
        // sample is therefore followed by the one that came next in the original run.
        buf[i] = buf[i] * t + buf[buf.size() - fade + i] * (1 - t);
    }
    // The tail may go only after it has been mixed into the head; 66150 samples become 63945.
    buf.resize(buf.size() - fade);
    return Wav(buf);
}

}  // namespace Sounds
