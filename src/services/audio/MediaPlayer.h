#pragma once
// The bridge to the native audio plug-in: channels named by a tag ("bgm" for
// the background music, "evn" for the environment sound), or by the path when
// no tag is given, each holding one player. A channel that holds a player is
// only resumed by a later play, whatever file it names: to change the sound,
// stop the channel first. Players that sound when the app goes to the
// background are paused and resumed when it returns. The state dump's "audio"
// section lists the channels: "<key> <file> playing" or "... held".
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/SceneObject.h"
#include "services/audio/desktop/DesktopAudioPlugin.h"

class MediaPlayer : public engine::Component {
  public:
    static constexpr const char* Name = "MediaPlayer";
    using PlayerRef = DesktopAudioPlugin::PlayerRef;

    // The service, made on first use (again when its object was destroyed).
    // Main thread, with a current scene; null without one.
    static MediaPlayer* Inst();
    static inline engine::Ref<MediaPlayer> inst;

    // A file on storage / a path inside the package assets, on the channel `tag`.
    void PlaySD(const std::string& path, bool loop, const std::string& tag);
    void PlayAsset(const std::string& path, bool loop, const std::string& tag);
    // By the key a player is held under: a tag, or a path played without one.
    void Pause(const std::string& path);
    void Stop(const std::string& path);
    void StopAll();

    // The plug-in calls.
    PlayerRef playSDAudio(const std::string& path, bool loop);
    PlayerRef playAssetAudio(const std::string& path, bool loop);
    void puaseAudio(const PlayerRef& mediaplayer);
    void continueAudio(const PlayerRef& mediaplayer);
    void continueAudio(const PlayerRef& mediaplayer, float volue);
    void stopAudio(const PlayerRef& mediaplayer);
    bool isPlay(const PlayerRef& mediaplayer) const;

    // The player held under a key (tests, state dumps); null when none.
    PlayerRef Held(const std::string& key) const;
    std::size_t HeldCount() const { return mediaPlayerList.size(); }

    DesktopAudioPlugin::Activity* currentActivity = nullptr;
    std::map<std::string, PlayerRef> mediaPlayerList;
    // The players the app's pause paused, resumed in this order on return.
    std::vector<PlayerRef> isplaying;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    template <class Make>
    void PlayOn(const std::string& path, const std::string& tag, Make make);
    void OnAppPause(bool paused);

    engine::App* app_ = nullptr;
    engine::HookId pauseHook_ = 0;
    std::uint64_t dumpId_ = 0;
};
