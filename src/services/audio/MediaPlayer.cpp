/*
 * Keeps one native player per key in mediaPlayerList and passes play, pause and stop on to
 * DesktopAudioPlugin. Both play calls go through PlayOn, which makes a player only for a key that
 * has none, then starts or resumes it. Stop and StopAll drop the entries, so a later play opens
 * its file anew. The app's pause hook and the state dump section are registered in Awake and
 * removed in OnDestroy.
 */
#include "services/audio/MediaPlayer.h"

#include "engine/Log.h"
#include "engine/StateDump.h"
#include "services/util/Utility.h"

MediaPlayer* MediaPlayer::Inst() {
    if (MediaPlayer* service = inst.Get()) return service;
    MediaPlayer* service = Utility::GetSingleton<MediaPlayer>(Name);
    if (!service) engine::Log::Warn("no scene for the audio player");
    // A null is stored as well, so the next call simply looks the service up again.
    inst = service;
    return service;
}

void MediaPlayer::Awake() {
    currentActivity = DesktopAudioPlugin::CurrentActivity();
    app_ = engine::App::Current();
    if (!app_) return;
    pauseHook_ = app_->AddPauseListener([this](bool paused) { OnAppPause(paused); });
    dumpId_ = app_->GetStateDump().Add("audio", [this](std::string& out) {
        for (auto& [key, player] : mediaPlayerList)
            out += key + " " + player->Source() + (isPlay(player) ? " playing\n" : " held\n");
    });
}

void MediaPlayer::OnDestroy() {
    // app_ is compared before it is used: the ids are handed back only to the app that issued
    // them, and only while it is still the current one.
    if (app_ && app_ == engine::App::Current()) {
        app_->RemovePauseListener(pauseHook_);
        app_->GetStateDump().Remove(dumpId_);
    }
    app_ = nullptr;
    StopAll();
    isplaying.clear();
}

template <class Make>
void MediaPlayer::PlayOn(const std::string& path, const std::string& tag, Make make) {
    // Without a tag the path is the key, so "a.ogg" played untagged is stopped with Stop("a.ogg").
    const std::string& key = tag.empty() ? path : tag;
    auto found = mediaPlayerList.find(key);
    if (found == mediaPlayerList.end()) {
        PlayerRef player = make();
        if (!player) return;  // the channel stays empty
        found = mediaPlayerList.emplace(key, std::move(player)).first;
    }
    // This starts new players too: a fresh one is Ready, and rePlayMusic starts it from there.
    continueAudio(found->second);
}

void MediaPlayer::PlaySD(const std::string& path, bool loop, const std::string& tag) {
    PlayOn(path, tag, [&] { return playSDAudio(path, loop); });
}

void MediaPlayer::PlayAsset(const std::string& path, bool loop, const std::string& tag) {
    PlayOn(path, tag, [&] { return playAssetAudio(path, loop); });
}

void MediaPlayer::Pause(const std::string& path) {
    auto found = mediaPlayerList.find(path);
    if (found != mediaPlayerList.end()) puaseAudio(found->second);
}

void MediaPlayer::Stop(const std::string& path) {
    auto found = mediaPlayerList.find(path);
    if (found == mediaPlayerList.end()) return;
    // Erasing alone might not silence the player, since isplaying or a caller of Held can share
    // it.
    stopAudio(found->second);
    mediaPlayerList.erase(found);
}

void MediaPlayer::StopAll() {
    for (auto& [key, player] : mediaPlayerList) stopAudio(player);
    mediaPlayerList.clear();
}

MediaPlayer::PlayerRef MediaPlayer::playSDAudio(const std::string& path, bool loop) {
    return DesktopAudioPlugin::playAudio(path, loop);
}
MediaPlayer::PlayerRef MediaPlayer::playAssetAudio(const std::string& path, bool loop) {
    return DesktopAudioPlugin::playAsset(path, loop, currentActivity);
}
void MediaPlayer::puaseAudio(const PlayerRef& mediaplayer) {
    DesktopAudioPlugin::pauseMusic(mediaplayer);
}
void MediaPlayer::continueAudio(const PlayerRef& mediaplayer) {
    DesktopAudioPlugin::rePlayMusic(mediaplayer);
}
void MediaPlayer::continueAudio(const PlayerRef& mediaplayer, float volue) {
    DesktopAudioPlugin::rePlayMusic(mediaplayer, volue);
}
void MediaPlayer::stopAudio(const PlayerRef& mediaplayer) {
    DesktopAudioPlugin::stopMusic(mediaplayer);
}
bool MediaPlayer::isPlay(const PlayerRef& mediaplayer) const {
    return mediaplayer && mediaplayer->isPlaying();
}

MediaPlayer::PlayerRef MediaPlayer::Held(const std::string& key) const {
    auto found = mediaPlayerList.find(key);
    return found == mediaPlayerList.end() ? nullptr : found->second;
}

void MediaPlayer::OnAppPause(bool paused) {
    if (paused) {
        for (auto& [key, player] : mediaPlayerList) {
            // A player that was already paused is left out, so the app's return does not start it.
            if (!isPlay(player)) continue;
            isplaying.push_back(player);
            puaseAudio(player);
        }
        return;
    }
    // A player stopped while the app was away is still listed here, but its Stopped state makes
    // the resume do nothing.
    for (auto& player : isplaying) continueAudio(player);
    isplaying.clear();
}
