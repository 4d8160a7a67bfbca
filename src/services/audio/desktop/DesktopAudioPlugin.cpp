/*
 * Opens sound files as players and drives them on the engine's AudioDevice. Make gives the single
 * music stream to a player that finds it free; the others are decoded as clips and take a reserved
 * channel while one is left. Held() is the shared record of who has which place, and Release gives
 * a place back on stop or destruction. A player starts as Ready, moves between Started and Paused,
 * and ends as Stopped, from which no call here restarts it.
 */
#include "services/audio/desktop/DesktopAudioPlugin.h"

#include <array>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace {

using engine::AudioDevice;

// Which player holds the music stream and each reserved channel.
struct Outputs {
    // These pointers do not own the players. Release clears them before a player dies, so none is
    // left dangling; null means the place is free.
    const DesktopAudioPlugin::Player* stream = nullptr;
    std::array<const DesktopAudioPlugin::Player*, AudioDevice::kReservedChannels> reserved{};
};
Outputs& Held() {
    static Outputs outputs;
    return outputs;
}

// No value means the file could not be opened. An empty file gives an empty vector, which is left
// to the decoder to judge.
std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
}

}  // namespace

DesktopAudioPlugin::Activity* DesktopAudioPlugin::CurrentActivity() {
    // Static, so the pointer handed out stays valid between calls.
    static Activity activity{"main"};
    return &activity;
}

DesktopAudioPlugin::PlayerRef DesktopAudioPlugin::playAudio(const std::string& path, bool loop) {
    auto bytes = ReadAll(path);
    if (!bytes) {
        engine::Log::Warn("audio player: cannot open " + path);
        return nullptr;
    }
    return Make(std::move(*bytes), path, loop);
}

DesktopAudioPlugin::PlayerRef DesktopAudioPlugin::playAsset(const std::string& path, bool loop,
                                                            Activity* activity) {
    if (!activity) {
        engine::Log::Warn("audio player: no activity for the asset " + path);
        return nullptr;
    }
    // The resources refuse a name that climbs out of the assets folder.
    auto file = engine::Resources::Find(path);
    if (!file) {
        engine::Log::Warn("audio player: no asset " + path);
        return nullptr;
    }
    auto bytes = ReadAll(file->string());
    if (!bytes) {
        engine::Log::Warn("audio player: cannot open the asset " + path);
        return nullptr;
    }
    return Make(std::move(*bytes), path, loop);
}

DesktopAudioPlugin::PlayerRef DesktopAudioPlugin::Make(std::vector<std::uint8_t> bytes,
                                                       std::string source, bool loop) {
    PlayerRef player(new Player());
    player->source_ = std::move(source);
    player->loop_ = loop;
    auto& held = Held();
    std::string error;
    // The order of plays decides the output: if "bgm" is played first and "evn" second, "bgm" gets
    // the stream and "evn" the first free reserved channel.
    if (!held.stream) {
        player->track_ = engine::MusicTrack::FromBytes(std::move(bytes), &error);
        if (!player->track_) {
            engine::Log::Warn("audio player: " + player->source_ + ": " + error);
            return nullptr;
        }
        player->output_ = Player::Output::Stream;
        // The stream is claimed only after the track has decoded, so a bad file leaves it free for
        // the next player.
        held.stream = player.get();
        return player;
    }
    player->clip_ = engine::AudioClip::FromBytes(bytes, player->source_, &error);
    if (!player->clip_) {
        engine::Log::Warn("audio player: " + player->source_ + ": " + error);
        return nullptr;
    }
    // This holds when every reserved channel is taken; the loop below changes it at the first free
    // one.
    player->output_ = Player::Output::Ordinary;
    for (int i = 0; i < AudioDevice::kReservedChannels; ++i) {
        if (!held.reserved[i]) {
            held.reserved[i] = player.get();
            player->output_ = Player::Output::Reserved;
            player->channel_ = i;
            break;
        }
    }
    return player;
}

void DesktopAudioPlugin::pauseMusic(const PlayerRef& player) {
    // Only a started player can be paused, so a second pause, or one before the first play, does
    // nothing.
    if (!player || player->state_ != Player::State::Started) return;
    if (player->track_) {
        AudioDevice::PauseMusic(*player->track_);
    } else {
        AudioDevice::Pause(player->voice_);
    }
    player->state_ = Player::State::Paused;
}

void DesktopAudioPlugin::rePlayMusic(const PlayerRef& player) {
    if (!player) return;
    switch (player->state_) {
        case Player::State::Ready:
            player->Start();
            break;
        case Player::State::Paused:
            if (player->track_) {
                AudioDevice::ResumeMusic(*player->track_);
                // A play that is no longer active after the resume has nothing left to continue,
                // so it starts from the beginning.
                if (!AudioDevice::MusicActive(*player->track_)) player->Start();
            } else {
                AudioDevice::Resume(player->voice_);
                if (!AudioDevice::Active(player->voice_)) player->Start();
            }
            player->state_ = Player::State::Started;
            break;
        case Player::State::Started:
            // An ended play starts over; a sounding one goes on.
            if (!player->isPlaying()) player->Start();
            break;
        // A stopped player has given up its place, so it stays silent even if someone still holds
        // it and asks for a resume.
        case Player::State::Stopped:
            break;
    }
}

void DesktopAudioPlugin::rePlayMusic(const PlayerRef& player, float volume) {
    if (!player) return;
    // The volume is stored for the next Start and also set on the device below, for a play already
    // under way.
    player->volume_ = volume;
    if (player->track_) {
        AudioDevice::SetMusicVolume(*player->track_, volume);
    } else {
        AudioDevice::SetVolume(player->voice_, volume);
    }
    rePlayMusic(player);
}

void DesktopAudioPlugin::stopMusic(const PlayerRef& player) {
    if (!player) return;
    // The place is free from here on, even while others still share the player.
    player->Release();
    player->state_ = Player::State::Stopped;
}

void DesktopAudioPlugin::Player::Start() {
    if (track_) {
        AudioDevice::PlayMusic(*track_, loop_, volume_);
    } else if (clip_) {
        // The previous voice is halted first, so a restart does not sound on top of it.
        AudioDevice::Halt(voice_);
        voice_ = AudioDevice::Play(*clip_, channel_, loop_ ? -1 : 0, volume_);
    }
    state_ = State::Started;
}

bool DesktopAudioPlugin::Player::isPlaying() const {
    // A paused player counts as not playing, which is how the app's pause tells the two apart.
    if (state_ != State::Started) return false;
    if (track_) return AudioDevice::MusicActive(*track_) && !AudioDevice::MusicPaused(*track_);
    return AudioDevice::Active(voice_) && !AudioDevice::Paused(voice_);
}

// This runs on a stop and again on destruction, so it must bear repeating. Slots are compared with
// this, so a place that has since gone to another player is not taken from it.
void DesktopAudioPlugin::Player::Release() {
    auto& held = Held();
    if (track_) AudioDevice::HaltMusic(*track_);
    AudioDevice::Halt(voice_);
    voice_ = {};
    if (held.stream == this) held.stream = nullptr;
    for (auto& slot : held.reserved)
        if (slot == this) slot = nullptr;
}

DesktopAudioPlugin::Player::~Player() {
    // This covers a player dropped without stopMusic: when the last reference goes, its sound ends
    // and its place is freed.
    Release();
}
