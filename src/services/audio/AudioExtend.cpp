/*
 * Routes sound requests by file name: effects go to the MusicManager passed in, background and
 * environment loops to the shared MediaPlayer under one fixed tag each. The play calls by name
 * check it first, then build the location from the configured folder. The stop calls reach both
 * the MusicManager's source and the MediaPlayer's channel, while the pause calls touch the
 * MediaPlayer alone.
 */
#include "services/audio/AudioExtend.h"

#include "data/Config.h"
#include "data/PathHelper.h"
#include "engine/Log.h"
#include "services/audio/MediaPlayer.h"
#include "services/audio/MusicManager.h"

namespace {

// Data-supplied file names stay inside their folder.
bool Refused(const std::string& name) {
    if (PathHelper::IsBareName(name)) return false;
    engine::Log::Warn("audio: refused the sound file name \"" + name + "\"");
    return true;
}

}  // namespace

void AudioExtend::PlayEffEx(MusicManager* music, const std::string& path) {
    if (!music || Refused(path)) return;
    music->LoadPlayClip(Config::GetRightPath(path, Config::AudioEffLibFolder()));
}

void AudioExtend::PlayBGEx(MusicManager* music, const std::string& path) {
    if (Refused(path)) return;
    PlayTagAudio(kBgmTag, Config::GetAssetPath(path, Config::AudioBGMLibFolder()));
}

void AudioExtend::PlayEnvEx(MusicManager* music, const std::string& path) {
    if (Refused(path)) return;
    PlayTagAudio(kEvnTag, Config::GetAssetPath(path, Config::AudioEnvLibFolder()));
}

void AudioExtend::PlayTagAudio(const std::string& tag, const std::string& path) {
    engine::Log::Info(path);
    MediaPlayer* player = MediaPlayer::Inst();
    if (!player) return;
    // The asset branch hands on the path that AssetPathOf returned, not the full location.
    if (auto asset = Config::AssetPathOf(path)) {
        player->PlayAsset(*asset, true, tag);
    } else {
        player->PlaySD(path, true, tag);
    }
}

void AudioExtend::StopBgmEx(MusicManager* music) {
    if (music) music->StopBackGround();
    // Stop also empties the channel, which is what lets the next PlayBGEx open a different file.
    if (MediaPlayer* player = MediaPlayer::Inst()) player->Stop(kBgmTag);
}

void AudioExtend::StopEvnEx(MusicManager* music) {
    if (music) music->StopEnvironment();
    if (MediaPlayer* player = MediaPlayer::Inst()) player->Stop(kEvnTag);
}

void AudioExtend::PauseBgmEx(MusicManager* music) {
    if (MediaPlayer* player = MediaPlayer::Inst()) player->Pause(kBgmTag);
}

void AudioExtend::PauseEvnEx(MusicManager* music) {
    if (MediaPlayer* player = MediaPlayer::Inst()) player->Pause(kEvnTag);
}

void AudioExtend::StopAllEx(MusicManager* music) {
    // The manager's StopAll covers its background and environment sources; effect one-shots play
    // out.
    if (music) music->StopAll();
    if (MediaPlayer* player = MediaPlayer::Inst()) player->StopAll();
}
