/*
 * Plays clips on engine audio sources in two ways. The Load calls find a clip by location, in the
 * pool, then the resources, then by download, and hand it to the background, environment or effect
 * source. PlayAudioClip instead gives each clip name a source of its own, which Update watches in
 * order to run the end callback and remove the source. Clips are recorded by name in
 * m_soundAudioClips and by location in m_AudioClipPool. Sources are held through engine::Ref, so a
 * destroyed one reads as null and is made again when next needed.
 */
#include "services/audio/MusicManager.h"

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "services/web/DownloadManager.h"
#include "ui/Package.h"
#include "ui/Root.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::Log;
using engine::SceneObject;

constexpr std::string_view kFileScheme = "file://";

// A clip's name: the last part of its location without the extension.
std::string ClipName(const std::string& location) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is kept.
    std::string name = location.substr(location.find_last_of("/\\") + 1);
    // Only the last extension goes: "a/b.tar.ogg" becomes "b.tar". The dot > 0 test keeps a name
    // such as ".wav" from becoming empty.
    if (auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

}  // namespace

void MusicManager::ServeUiSounds(ui::Root& root) {
    root.soundPlayer = [](const std::string& sound, float) {
        // The service is fetched at each sound and not captured, so the handler keeps working
        // after the service has been destroyed and made again.
        MusicManager* service = Inst();
        if (!service) return;
        std::string file = ui::Package::SoundFileByUrl(sound);
        service->LoadPlayClip(file.empty() ? sound : std::string(kFileScheme) + file);
    };
}

MusicManager* MusicManager::Inst() {
    if (MusicManager* service = _instance.Get()) return service;
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) {
        Log::Warn("no scene for the music service");
        return nullptr;
    }
    if (SceneObject* leftover = SceneObject::Find(Name)) SceneObject::DestroyImmediate(leftover);
    SceneObject* object = SceneObject::Create(Name);
    MusicManager* service = object->AddComponent<MusicManager>();
    SceneObject::DontDestroyOnLoad(object);
    _instance = service;
    return service;
}

void MusicManager::Awake() {
    engine::Scene* scene = engine::Scene::Current();
    // The service adds a listener only when the scene has none, so it does not put a second one
    // beside the scene's own.
    if (scene && !scene->FindObjectOfType<engine::AudioListener>())
        m_audioListener = Object()->AddComponent<engine::AudioListener>();
}

// Looks in the slot, then for an object of that name, then for a source on that object, and makes
// only what is absent. The result goes back into the slot, so later calls end at the first line.
AudioSource* MusicManager::SourceNamed(engine::Ref<AudioSource>& slot, const char* name) {
    if (AudioSource* source = slot.Get()) return source;
    SceneObject* object = SceneObject::Find(name);
    if (!object) object = SceneObject::Create(name, Object());
    AudioSource* source = object->GetComponent<AudioSource>();
    if (!source) source = object->AddComponent<AudioSource>();
    slot = source;
    return source;
}

AudioSource* MusicManager::BackgroundSource() {
    return SourceNamed(m_BGMaudioSource, "musicBackGround");
}
AudioSource* MusicManager::EnvironmentSource() {
    return SourceNamed(m_audioSourceEnvironment, "musicEnvironment");
}
AudioSource* MusicManager::EffectSource() {
    return SourceNamed(m_effectSource, "musicEffect");
}

void MusicManager::PlayBtnClip(const Clip& clip) {
    EffectSource()->PlayOneShot(clip);
}

// The action runs before this returns when the clip is pooled or in the resources, and from the
// download's callback otherwise, so callers must not expect the clip to be ready on return. Bytes
// that do not decode are logged and the action is not called.
void MusicManager::LoadAudioClip(const std::string& path, ClipAction mcallbackAction) {
    // This borrows mcallbackAction by reference, so it may be used only above the download, where
    // the action is moved away.
    auto call = [&](const Clip& clip) {
        if (mcallbackAction) mcallbackAction(clip);
    };
    if (auto found = m_AudioClipPool.find(path); found != m_AudioClipPool.end()) {
        call(found->second);
        return;
    }
    if (auto file = engine::Resources::Find(path, {".wav", ".ogg", ".mp3"})) {
        // A file that is found but does not decode falls through to the download.
        if (auto clip = AudioClip::FromFile(*file)) {
            Log::Info("load audio by resources");
            m_AudioClipPool[path] = clip;
            call(clip);
            return;
        }
    }
    // The service may be destroyed while the download runs. The Ref then reads null and the
    // callback gives up, where a plain this would dangle.
    engine::Ref<MusicManager> self(this);
    DownloadManager::LoadFile(
        path,
        [self, path, action = std::move(mcallbackAction)](const DownloadResponse& response) {
            MusicManager* service = self.Get();
            if (!service) return;
            Log::Info("load audio by www");
            std::string error;
            Clip clip = AudioClip::FromBytes(response.body, ClipName(path), &error);
            if (!clip) {
                Log::Warn(error);
                return;
            }
            if (action) action(clip);
            // Two loads of one path can overlap, as neither finds it pooled. Each plays its own
            // clip, and the first to finish stays in the pool.
            if (!service->m_AudioClipPool.contains(path)) service->m_AudioClipPool[path] = clip;
        },
        {}, {}, true, DownloadUse::Sound);
}

void MusicManager::LoadPlayClip(const std::string& path) {
    // The captured this relies on LoadAudioClip, which drops the action once the service is gone.
    LoadAudioClip(path, [this](const Clip& clip) { PlayBtnClip(clip); });
}
void MusicManager::LoadPlayBg(const std::string& path) {
    LoadAudioClip(path, [this](const Clip& clip) { PlayBackGround(clip); });
}
void MusicManager::LoadPlayEnviroment(const std::string& path) {
    LoadAudioClip(path, [this](const Clip& clip) { PlayEnvironment(clip); });
}

void MusicManager::PlayBackGround(const Clip& clip, bool isLoop) {
    if (!clip) {
        Log::Info(" IsPlayBackGroundSound  == false ??  Clip == null !!!!!!!");
        return;
    }
    // Recorded under the clip's name so that GetAudioClip finds it. Update passes the entry over
    // as long as no per-clip source has that name.
    AddClip(clip);
    AudioSource* source = BackgroundSource();
    source->SetClip(clip);
    source->SetLoop(isLoop);
    source->Play();
}

void MusicManager::PlayEnvironment(const Clip& clip, bool isLoop) {
    if (!clip) {
        Log::Info("环境音为空 为空 ！！！！ ");
        return;
    }
    AddClip(clip);
    AudioSource* source = EnvironmentSource();
    source->SetClip(clip);
    source->SetLoop(isLoop);
    source->Play();
}

void MusicManager::PauseBackGround() {
    Log::Info("暂停背景音乐");
    // Pausing sets the pitch to 0 and does not stop the source; PlayBackGround() without arguments
    // undoes it with pitch 1.
    BackgroundSource()->SetPitch(0);
}
void MusicManager::PlayBackGround() {
    BackgroundSource()->SetPitch(1);
}
void MusicManager::PauseEnvironment() {
    AudioSource* source = EnvironmentSource();
    // With no clip set the pitch is left alone, so IsPauseEnvironment does not report a pause of
    // nothing.
    if (!source->Clip()) {
        Log::Info("环境音为空 为空 ！！！！ ");
        return;
    }
    source->SetPitch(0);
}
void MusicManager::PlayEnvironment() {
    EnvironmentSource()->SetPitch(1);
}

void MusicManager::StopBackGround() {
    Log::Info("停止播放背景音乐");
    // The slot is read directly, not through BackgroundSource(), so a stop never makes a source
    // just to silence it.
    if (AudioSource* source = m_BGMaudioSource.Get()) source->Stop();
}
void MusicManager::StopEnvironment() {
    if (AudioSource* source = m_audioSourceEnvironment.Get()) source->Stop();
}
void MusicManager::StopAll() {
    StopBackGround();
    StopEnvironment();
}
void MusicManager::PauseAll() {
    PauseBackGround();
    PauseEnvironment();
}
void MusicManager::ContinuePlay() {
    Log::Info("继续播放 除音效之外的所有音乐");
    PlayBackGround();
    PlayEnvironment();
}

bool MusicManager::IsPlayingBackGround() const {
    AudioSource* source = m_BGMaudioSource.Get();
    return source && source->IsPlaying();
}

bool MusicManager::IsPauseEnvironment() const {
    AudioSource* source = m_audioSourceEnvironment.Get();
    if (!source) return false;
    // Only a source held at pitch 0 is paused; one that plays at pitch 1 is not.
    return source->Pitch() > -0.1f && source->Pitch() < 0.1f;
}

MusicManager::Clip MusicManager::AddClip(const std::string& key, const Clip& clip) {
    if (!clip) {
        Log::Info(" 声音片段为空！！！ ");
        return nullptr;
    }
    // A clip already stored under this key is replaced.
    m_soundAudioClips[key] = clip;
    return clip;
}
MusicManager::Clip MusicManager::AddClip(const Clip& clip) {
    // A null clip has no name to ask for. The empty key is not stored here: the call only reaches
    // the null check and its log line.
    if (!clip) return AddClip(std::string(), clip);
    return AddClip(clip->Name(), clip);
}
MusicManager::Clip MusicManager::GetAudioClip(const std::string& key) const {
    auto found = m_soundAudioClips.find(key);
    return found == m_soundAudioClips.end() ? nullptr : found->second;
}
void MusicManager::RemoveAudioClip(const std::string& key) {
    m_soundAudioClips.erase(key);
}

// Only the pool by location is emptied, so the next load of a path reads it again. Clips recorded
// by name in m_soundAudioClips stay.
void MusicManager::ClearCache() {
    // Clips are shared: one still set on a source lives on with it.
    m_AudioClipPool.clear();
}

// ---- per-clip sources ----

void MusicManager::PlayAudioClip(const Clip& clip, EngineAction callBack) {
    // Each clip name has one source. Playing a name that already has a live source calls Play on
    // that source again and does not add a second.
    if (!clip) {
        Log::Info(" 声音片段为空！！！ ");
        return;
    }
    AddClip(clip);
    const std::string& name = clip->Name();
    AudioSource* source = nullptr;
    if (auto held = m_audioSourcess.find(name); held != m_audioSourcess.end()) {
        source = held->second.Get();
        // The source was destroyed elsewhere, so the dead entry goes and a new source is made
        // below.
        if (!source) m_audioSourcess.erase(held);
    }
    if (!source) {
        SceneObject* object = SceneObject::Find(name);
        if (!object) object = SceneObject::Create(name);
        std::vector<AudioSource*> old;
        object->GetComponents(old);
        // An object of this name may already carry sources. They are removed at once, so the one
        // added next is the only one.
        for (AudioSource* s : old) SceneObject::DestroyImmediate(s);
        source = object->AddComponent<AudioSource>();
        source->SetLoop(false);
        source->SetPitch(1);
        source->SetClip(clip);
        m_audioSourcess[name] = source;
    }
    source->Play();
    // An empty callback is not stored, so one set earlier with AddCallBack stays in place.
    if (callBack) AddCallBack(name, std::move(callBack));
}

// Stopping drops the end callback without running it; only Update runs callbacks. The source is
// destroyed but its scene object stays, and a later PlayAudioClip finds it by name.
void MusicManager::StopAudioClip(const Clip& clip) {
    if (!clip) return;
    const std::string& name = clip->Name();
    m_soundAudioClips.erase(name);
    if (auto held = m_audioSourcess.find(name); held != m_audioSourcess.end()) {
        if (AudioSource* source = held->second.Get()) SceneObject::DestroyImmediate(source);
        m_audioSourcess.erase(held);
    }
    m_audioSourcesCallBackEngineActions.erase(name);
}

void MusicManager::StopAllAudioClip() {
    for (auto& [name, ref] : m_audioSourcess)
        if (AudioSource* source = ref.Get()) SceneObject::DestroyImmediate(source);
    // This forgets the names of the background and environment clips too, but their sources are
    // not in m_audioSourcess and play on.
    m_soundAudioClips.clear();
    m_audioSourcess.clear();
    m_audioSourcesCallBackEngineActions.clear();
}

// Null means either that the name has no entry or that its source has been destroyed.
AudioSource* MusicManager::GetAudioSource(const std::string& clipName) const {
    auto held = m_audioSourcess.find(clipName);
    return held == m_audioSourcess.end() ? nullptr : held->second.Get();
}

void MusicManager::RemoveAudioSource(const std::string& clipName) {
    auto held = m_audioSourcess.find(clipName);
    if (held == m_audioSourcess.end()) return;
    // The whole scene object goes, where StopAudioClip removes only the source. The clip stays in
    // m_soundAudioClips, and Update passes it over once the source entry is gone.
    if (AudioSource* source = held->second.Get()) SceneObject::Destroy(source->Object());
    m_audioSourcess.erase(held);
}

void MusicManager::AddCallBack(const std::string& clipName, EngineAction callBack) {
    m_audioSourcesCallBackEngineActions[clipName] = std::move(callBack);
}
void MusicManager::RemoveCallBack(const std::string& clipName) {
    m_audioSourcesCallBackEngineActions.erase(clipName);
}
MusicManager::EngineAction MusicManager::GetCallBack(const std::string& clipName) const {
    auto found = m_audioSourcesCallBackEngineActions.find(clipName);
    return found == m_audioSourcesCallBackEngineActions.end() ? EngineAction() : found->second;
}

void MusicManager::Update() {
    if (m_soundAudioClips.empty()) return;
    // Names without a per-clip source (the background and environment clips)
    // would be removed to no effect, so they are passed over: the steady frame
    // allocates nothing. End callbacks run after the walk, so a callback that
    // plays or stops clips cannot pull the map from under it.
    std::vector<EngineAction> ended;
    for (auto& [name, clip] : m_soundAudioClips) {
        auto held = m_audioSourcess.find(name);
        if (held == m_audioSourcess.end()) continue;
        AudioSource* source = held->second.Get();
        // A source destroyed elsewhere is queued for removal without its callback, as the clip did
        // not reach its end.
        if (!source || !clip) {
            m_removeAudioSources.push_back(name);
            continue;
        }
        // A clip counts as ended just short of its length: with length 2.0, a time of 1.95 leaves
        // 0.05 and ends it, while 1.5 leaves 0.5 and it plays on.
        if (clip->Length() - source->Time() >= 0.1) continue;
        // The callback is looked up by the name of the clip now on the source, which can differ
        // from the entry's name. The removal below still goes by the entry's name.
        const std::string& clipName = source->Clip() ? source->Clip()->Name() : name;
        auto callBack = m_audioSourcesCallBackEngineActions.find(clipName);
        if (callBack != m_audioSourcesCallBackEngineActions.end() && callBack->second) {
            ended.push_back(callBack->second);
            m_removeAudioSourcesCallBackEngineActions.push_back(clipName);
        }
        m_removeAudioSources.push_back(name);
    }
    // Callbacks run before the removals, so the ended sources are still held while they run.
    for (auto& action : ended) action();
    for (auto& name : m_removeAudioSourcesCallBackEngineActions) RemoveCallBack(name);
    for (auto& name : m_removeAudioSources) RemoveAudioSource(name);
    // Both lists are members, so they must be emptied here or the next frame would remove the same
    // names again.
    m_removeAudioSourcesCallBackEngineActions.clear();
    m_removeAudioSources.clear();
}
