/*
 * Plays decoded clips and one encoded music track through SDL2_mixer, with everything about the
 * device kept in one shared state object. Loading a clip or track opens the device if needed and
 * stores the number of that opening, which later decides how its data is freed. Play hands out a
 * channel paired with a fresh ticket, and the other voice calls do nothing once that ticket no
 * longer matches the channel's. Music calls go by the address of the track instead.
 */
#include "engine/AudioDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>

#include "engine/Log.h"

namespace engine {

namespace {

struct DeviceState {
    bool open = false;
    bool failed = false;  // a device that did not open is not tried again on every play
    // Stays 0 until the first successful open, then grows by one for each, so chunks and tracks of
    // a closed device can be told from current ones.
    std::uint64_t opening = 0;
    std::string lastError;
    // Starts at 1 and is not reset by Close or Open, so 0 can mean no play and an old voice cannot
    // match a new one.
    std::uint64_t nextTicket = 1;
    std::array<std::uint64_t, AudioDevice::kChannels> tickets{};
    const MusicTrack* music = nullptr;
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

// Rounds to the nearest mixer step: 0.7 gives 0.7 * 128 + 0.5 = 90.1, so 90. The clamp also
// matters because the mixer takes a negative volume as a query and changes nothing.
int MixVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

// Stays true after a sound ends by itself, until another play takes its channel; Active asks the
// mixer as well. The range check must come before the ticket lookup, since a default voice has
// channel -1.
bool Owns(Voice voice) {
    auto& s = State();
    return s.open && voice.channel >= 0 && voice.channel < AudioDevice::kChannels &&
           voice.ticket != 0 && s.tickets[voice.channel] == voice.ticket;
}

// Frees a chunk; once its device opening is gone the mixer no longer knows it.
void FreeChunk(Mix_Chunk* chunk, std::uint64_t device) {
    if (!chunk) return;
    if (State().open && State().opening == device) {
        Mix_FreeChunk(chunk);
    } else {
        if (chunk->allocated) SDL_free(chunk->abuf);
        SDL_free(chunk);
    }
}

}  // namespace

bool AudioDevice::Open() {
    auto& s = State();
    if (s.open) return true;
    if (s.failed) return false;
    // Set ahead of the attempts so that both early returns leave it standing; success clears it
    // below.
    s.failed = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        s.lastError = std::string("audio: no audio device: ") + SDL_GetError();
        Log::Warn(s.lastError);
        return false;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        s.lastError = std::string("audio: the device does not open: ") + Mix_GetError();
        Log::Warn(s.lastError);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    // Takes channels 0 and 1 out of the search that a play on channel -1 makes.
    Mix_ReserveChannels(kReservedChannels);
    // The mixer marks a paused channel with the tick count, and a count of 0
    // means "not paused": a pause within the first millisecond of the timer
    // would be no pause at all.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    s.open = true;
    s.failed = false;
    ++s.opening;
    s.tickets.fill(0);
    s.music = nullptr;
    return true;
}

void AudioDevice::Close() {
    auto& s = State();
    // Cleared even when nothing is open, which is what lets Open try again after a failure.
    s.failed = false;
    if (!s.open) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.open = false;
    s.music = nullptr;
}

bool AudioDevice::IsOpen() {
    return State().open;
}
std::uint64_t AudioDevice::Opening() {
    return State().opening;
}
const std::string& AudioDevice::LastError() {
    return State().lastError;
}

Voice AudioDevice::Play(const AudioClip& clip, int channel, int loops, float volume) {
    auto& s = State();
    if (!s.open || !clip.Chunk() || channel >= kChannels) return {};
    int used = Mix_PlayChannel(channel, clip.Chunk(), loops);
    if (used < 0 || used >= kChannels) return {};
    // A channel keeps the volume and panning of its last play, so both are set anew for each one.
    Mix_Volume(used, MixVolume(volume));
    Mix_SetPanning(used, 255, 255);
    Voice voice{used, s.nextTicket++};
    s.tickets[used] = voice.ticket;
    return voice;
}

// The mixer counts a paused channel as playing, so a paused voice is still active.
bool AudioDevice::Active(Voice voice) {
    return Owns(voice) && Mix_Playing(voice.channel) != 0;
}
bool AudioDevice::Paused(Voice voice) {
    return Active(voice) && Mix_Paused(voice.channel) != 0;
}
void AudioDevice::Pause(Voice voice) {
    if (Owns(voice)) Mix_Pause(voice.channel);
}
void AudioDevice::Resume(Voice voice) {
    if (Owns(voice)) Mix_Resume(voice.channel);
}
void AudioDevice::Halt(Voice voice) {
    if (!Owns(voice)) return;
    Mix_HaltChannel(voice.channel);
    State().tickets[voice.channel] = 0;
}
void AudioDevice::SetVolume(Voice voice, float volume) {
    if (Owns(voice)) Mix_Volume(voice.channel, MixVolume(volume));
}
void AudioDevice::SetPan(Voice voice, float pan) {
    if (!Owns(voice)) return;
    pan = std::clamp(pan, -1.0f, 1.0f);
    // Only the far side is turned down: pan 0.5 gives left 255 * 0.5 = 127 and right 255, while 0
    // leaves both at 255.
    auto left = static_cast<Uint8>(255 * std::min(1.0f, 1.0f - pan));
    auto right = static_cast<Uint8>(255 * std::min(1.0f, 1.0f + pan));
    Mix_SetPanning(voice.channel, left, right);
}

bool AudioDevice::PlayMusic(MusicTrack& track, bool loop, float volume) {
    auto& s = State();
    if (!s.open || !track.music_ || track.device_ != s.opening) return false;
    // Here 1 means one play, whereas the loops of a clip count the extra ones.
    if (Mix_PlayMusic(track.music_, loop ? -1 : 1) != 0) {
        Log::Warn(std::string("audio: the music does not play: ") + Mix_GetError());
        return false;
    }
    Mix_VolumeMusic(MixVolume(volume));
    s.music = &track;
    return true;
}
bool AudioDevice::MusicActive(const MusicTrack& track) {
    auto& s = State();
    return s.open && s.music == &track && Mix_PlayingMusic() != 0;
}
bool AudioDevice::MusicPaused(const MusicTrack& track) {
    return MusicActive(track) && Mix_PausedMusic() != 0;
}
void AudioDevice::PauseMusic(const MusicTrack& track) {
    if (MusicActive(track)) Mix_PauseMusic();
}
void AudioDevice::ResumeMusic(const MusicTrack& track) {
    if (MusicActive(track)) Mix_ResumeMusic();
}
void AudioDevice::HaltMusic(const MusicTrack& track) {
    auto& s = State();
    // Asks for the track but not whether it still sounds, so the pointer is also cleared for one
    // that has ended. The destructor of MusicTrack relies on this to leave no dangling pointer.
    if (!s.open || s.music != &track) return;
    Mix_HaltMusic();
    s.music = nullptr;
}
void AudioDevice::SetMusicVolume(const MusicTrack& track, float volume) {
    if (State().open && State().music == &track) Mix_VolumeMusic(MixVolume(volume));
}

// ---- clips ----

namespace {

std::optional<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& file,
                                                  std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "audio: cannot open " + file.string();
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    return bytes;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::filesystem::path& file,
                                               std::string* error) {
    auto bytes = ReadFile(file, error);
    if (!bytes) return nullptr;
    return FromBytes(*bytes, file.stem().string(), error);
}

std::shared_ptr<AudioClip> AudioClip::FromBytes(const std::vector<std::uint8_t>& bytes,
                                                std::string name, std::string* error) {
    auto fail = [&](std::string why) -> std::shared_ptr<AudioClip> {
        if (error) *error = "audio: " + name + ": " + why;
        return nullptr;
    };
    if (bytes.empty()) return fail("the sound is empty");
    // The device must be open first, because the mixer converts samples to the device's format
    // while loading.
    if (!AudioDevice::Open()) return fail(AudioDevice::LastError());
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk)
        return fail(std::string("the sound is damaged or of an unknown kind: ") + Mix_GetError());
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->chunk_ = chunk;
    clip->name_ = std::move(name);
    clip->device_ = AudioDevice::Opening();
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) && frequency > 0 && channels > 0) {
        int sampleBytes = SDL_AUDIO_BITSIZE(format) / 8;
        // For 16-bit stereo at 44100 Hz, 176400 bytes / (2 * 2) / 44100 = 1 second.
        if (sampleBytes > 0)
            clip->length_ = static_cast<double>(chunk->alen) / (sampleBytes * channels) / frequency;
    }
    return clip;
}

AudioClip::~AudioClip() {
    FreeChunk(chunk_, device_);
}

std::unique_ptr<MusicTrack> MusicTrack::FromBytes(std::vector<std::uint8_t> bytes,
                                                  std::string* error) {
    if (bytes.empty()) {
        if (error) *error = "audio: the music is empty";
        return nullptr;
    }
    if (!AudioDevice::Open()) {
        if (error) *error = AudioDevice::LastError();
        return nullptr;
    }
    std::unique_ptr<MusicTrack> track(new MusicTrack());
    // The mixer reads from this memory while the track plays, so the bytes must be in their final
    // place before the stream is made.
    track->bytes_ = std::move(bytes);
    SDL_RWops* rw =
        SDL_RWFromConstMem(track->bytes_.data(), static_cast<int>(track->bytes_.size()));
    track->music_ = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (!track->music_) {
        if (error)
            *error =
                std::string("audio: the music is damaged or of an unknown kind: ") + Mix_GetError();
        return nullptr;
    }
    track->device_ = AudioDevice::Opening();
    return track;
}

MusicTrack::~MusicTrack() {
    // Halting comes before freeing, and both run while `bytes_` still exists, since members are
    // destroyed after this body.
    AudioDevice::HaltMusic(*this);
    // A track of an earlier opening is not the mixer's any more.
    if (music_ && AudioDevice::IsOpen() && device_ == AudioDevice::Opening()) Mix_FreeMusic(music_);
}

}  // namespace engine
