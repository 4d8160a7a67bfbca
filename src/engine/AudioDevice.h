#pragma once
// The engine's audio device over SDL2_mixer: decoded clips (wav, ogg, mp3 from
// a file or from memory), voices on the mixer's channels, the one music stream
// that plays an encoded track without decoding it whole, and a few reserved
// channels that ordinary plays never take (long looping sounds live there).
// Main thread only.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

// A decoded sound, shared by everything that plays it.
class AudioClip {
  public:
    // Nothing, with the reason in `error`, for a missing, empty or undecodable file.
    static std::shared_ptr<AudioClip> FromFile(const std::filesystem::path& file,
                                               std::string* error = nullptr);
    // `name` is the clip's name (a file name without its extension).
    static std::shared_ptr<AudioClip> FromBytes(const std::vector<std::uint8_t>& bytes,
                                                std::string name, std::string* error = nullptr);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return name_; }
    // Seconds of sound.
    double Length() const { return length_; }
    Mix_Chunk* Chunk() const { return chunk_; }

  private:
    AudioClip() = default;
    Mix_Chunk* chunk_ = nullptr;
    std::string name_;
    double length_ = 0;
    std::uint64_t device_ = 0;  // the device opening the chunk was made for
};

// A play on one mixer channel. The ticket tells this play from a later one
// that reuses the channel after it ended.
struct Voice {
    int channel = -1;
    std::uint64_t ticket = 0;
};

// An encoded track for the music stream; it keeps its bytes while it lives.
class MusicTrack {
  public:
    static std::unique_ptr<MusicTrack> FromBytes(std::vector<std::uint8_t> bytes,
                                                 std::string* error = nullptr);
    ~MusicTrack();
    MusicTrack(const MusicTrack&) = delete;
    MusicTrack& operator=(const MusicTrack&) = delete;

  private:
    friend class AudioDevice;
    MusicTrack() = default;
    std::vector<std::uint8_t> bytes_;
    Mix_Music* music_ = nullptr;
    std::uint64_t device_ = 0;
};

class AudioDevice {
  public:
    // Channels that only PlayOn with their number uses.
    static constexpr int kReservedChannels = 2;
    static constexpr int kChannels = 32;

    // Opens the device once (the later calls answer whether it is open); the
    // reason of a failure goes to the log and to LastError(), and a device that
    // failed is tried again only after Close().
    static bool Open();
    static void Close();
    static bool IsOpen();
    static std::uint64_t Opening();  // grows with each Open that opened the device
    static const std::string& LastError();

    // Plays the clip on `channel` (-1: the first free ordinary channel),
    // `loops` extra times (-1: for ever), volume 0..1. An invalid voice when
    // the device is closed or every channel is busy.
    static Voice Play(const AudioClip& clip, int channel, int loops, float volume);
    // Whether the play still sounds or waits paused (false once it ended or
    // its channel went to another play).
    static bool Active(Voice voice);
    static bool Paused(Voice voice);
    static void Pause(Voice voice);
    static void Resume(Voice voice);
    static void Halt(Voice voice);
    static void SetVolume(Voice voice, float volume);
    // Left/right balance, -1 (left) .. 1 (right).
    static void SetPan(Voice voice, float pan);

    // The music stream: one track at a time.
    static bool PlayMusic(MusicTrack& track, bool loop, float volume);
    static bool MusicActive(const MusicTrack& track);  // sounding or paused
    static bool MusicPaused(const MusicTrack& track);
    static void PauseMusic(const MusicTrack& track);
    static void ResumeMusic(const MusicTrack& track);
    static void HaltMusic(const MusicTrack& track);
    static void SetMusicVolume(const MusicTrack& track, float volume);
};

}  // namespace engine
