#pragma once
// Sound on the engine's own audio: a background, an environment and an effect
// source, clips loaded once by path or URL and kept for the whole run, one-shot
// plays that overlap, and per-clip sources that call back when their clip ends.
// Interface sounds and the sound picker's preview play here. A clip that is
// neither pooled nor built in comes through the download service (http, https
// with its cache, "file://" and package-asset locations), a few frames later.
// Main thread.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/SceneObject.h"

namespace ui {
class Root;
}

class MusicManager : public engine::Component {
  public:
    static constexpr const char* Name = "__MusicManager";
    using Clip = std::shared_ptr<engine::AudioClip>;
    using ClipAction = std::function<void(const Clip&)>;
    using EngineAction = std::function<void()>;

    // The service; made again (a leftover object of its name destroyed first)
    // when it is missing or was destroyed. Kept across scene loads. Null without a scene.
    static MusicManager* Inst();
    static inline engine::Ref<MusicManager> _instance;

    // Makes the UI's sounds (buttons, transitions) play once on the effect
    // source: a package sound item by its file, any other text as a clip path
    // (a built-in sound such as "click", or a location). The volume is the
    // platform's.
    static void ServeUiSounds(ui::Root& root);

    void PlayBtnClip(const Clip& clip);
    void LoadAudioClip(const std::string& path, ClipAction mcallbackAction);
    void LoadPlayClip(const std::string& path);
    void LoadPlayBg(const std::string& path);
    void LoadPlayEnviroment(const std::string& path);

    void PlayBackGround(const Clip& clip, bool isLoop);
    void PlayBackGround(const Clip& clip) { PlayBackGround(clip, true); }
    void PlayBackGround();  // back to pitch 1
    void PauseBackGround();
    void StopBackGround();
    void PlayEnvironment(const Clip& clip, bool isLoop);
    void PlayEnvironment(const Clip& clip) { PlayEnvironment(clip, true); }
    void PlayEnvironment();
    void PauseEnvironment();
    void StopEnvironment();
    void StopAll();
    void PauseAll();
    void ContinuePlay();
    bool IsPlayingBackGround() const;
    bool IsPlayBackGroundSound() const { return true; }
    // The environment source is held at pitch 0.
    bool IsPauseEnvironment() const;

    Clip AddClip(const std::string& key, const Clip& clip);
    Clip AddClip(const Clip& clip);
    Clip GetAudioClip(const std::string& key) const;
    void RemoveAudioClip(const std::string& key);
    void ClearCache();

    void PlayAudioClip(const Clip& clip, EngineAction callBack = {});
    void StopAudioClip(const Clip& clip);
    void StopAllAudioClip();
    engine::AudioSource* GetAudioSource(const std::string& clipName) const;
    void RemoveAudioSource(const std::string& clipName);
    void AddCallBack(const std::string& clipName, EngineAction callBack);
    void RemoveCallBack(const std::string& clipName);
    EngineAction GetCallBack(const std::string& clipName) const;

    // The three sources, made on first use.
    engine::AudioSource* BackgroundSource();
    engine::AudioSource* EnvironmentSource();
    engine::AudioSource* EffectSource();

    engine::Ref<engine::AudioSource> m_BGMaudioSource;
    engine::Ref<engine::AudioSource> m_audioSourceEnvironment;
    engine::Ref<engine::AudioSource> m_effectSource;
    engine::Ref<engine::AudioListener> m_audioListener;
    std::map<std::string, Clip> m_AudioClipPool;
    std::map<std::string, Clip> m_soundAudioClips;
    std::map<std::string, engine::Ref<engine::AudioSource>> m_audioSourcess;
    std::map<std::string, EngineAction> m_audioSourcesCallBackEngineActions;
    std::vector<std::string> m_removeAudioSources;
    std::vector<std::string> m_removeAudioSourcesCallBackEngineActions;

  protected:
    void Awake() override;
    void Update() override;

  private:
    engine::AudioSource* SourceNamed(engine::Ref<engine::AudioSource>& slot, const char* name);
};
