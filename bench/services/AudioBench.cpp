// The music service's costs: decoding a sound effect (what its first play
// costs beyond the download) against a later play from the clip pool, and the steady frame of the
// per-clip check with a background, an environment and 16 pooled clips held,
// counting its heap allocations (the target is none).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/App.h"
#include "engine/AudioDevice.h"
#include "engine/Scene.h"
#include "services/audio/MusicManager.h"
#include "support/AllocationCount.h"

namespace {

// A mono 16-bit WAV of a tone.
std::vector<std::uint8_t> Wav(double seconds, int rate = 22050) {
    auto frames = static_cast<std::uint32_t>(seconds * rate);
    std::vector<std::uint8_t> out;
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto text = [&](const char* s) { out.insert(out.end(), s, s + 4); };
    text("RIFF");
    put(36 + frames * 2, 4);
    text("WAVE");
    text("fmt ");
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(static_cast<std::uint32_t>(rate), 4);
    put(static_cast<std::uint32_t>(rate) * 2, 4);
    put(2, 2);
    put(16, 2);
    text("data");
    put(frames * 2, 4);
    for (std::uint32_t i = 0; i < frames; ++i)
        put(static_cast<std::uint16_t>(
                static_cast<std::int16_t>(3000 * std::sin(6.2831853 * 440 * i / rate))),
            2);
    return out;
}

std::string WriteSound(double seconds) {
    auto file = std::filesystem::temp_directory_path() /
                ("vellomar-bench-" + std::to_string(::getpid()) + ".wav");
    auto bytes = Wav(seconds);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return "file://" + file.string();
}

// What a first play costs beyond its download: reading and decoding the file.
void BM_EffectDecode(benchmark::State& state) {
    engine::App app;
    engine::Scene scene;
    std::string url = WriteSound(0.5);
    std::string file = url.substr(7);
    for (auto _ : state) benchmark::DoNotOptimize(engine::AudioClip::FromFile(file));
    std::filesystem::remove(file);
}
BENCHMARK(BM_EffectDecode)->Unit(benchmark::kMicrosecond);

void BM_EffectFromPool(benchmark::State& state) {
    engine::App app;
    engine::Scene scene;
    MusicManager* mum = MusicManager::Inst();
    std::string url = WriteSound(0.5);
    mum->m_AudioClipPool[url] = engine::AudioClip::FromFile(url.substr(7));
    for (auto _ : state) mum->LoadPlayClip(url);
    std::filesystem::remove(url.substr(7));
}
BENCHMARK(BM_EffectFromPool)->Unit(benchmark::kMicrosecond);

void BM_MusicServiceFrame(benchmark::State& state) {
    engine::App app;
    app.GetClock().SetFixedFrameTime(1.0 / 60);
    engine::Scene scene;
    MusicManager* mum = MusicManager::Inst();
    mum->PlayBackGround(engine::AudioClip::FromBytes(Wav(1.0), "a long background name"));
    mum->PlayEnvironment(engine::AudioClip::FromBytes(Wav(1.0), "an environment sound name"));
    for (int i = 0; i < 16; ++i)
        mum->AddClip("pooled clip number " + std::to_string(i),
                     engine::AudioClip::FromBytes(Wav(0.1), "c"));
    app.Step(10);
    std::uint64_t before = allocationcount::Count();
    std::int64_t frames = 0;
    for (auto _ : state) {
        app.Frame();
        ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(allocationcount::Count() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_MusicServiceFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
