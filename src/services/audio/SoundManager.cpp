/*
 * Plays a scene's clips by name, once at the main camera or looped on a kept source. Awake copies
 * soundList into clipList, where ClipOf looks names up for both play calls; a name without a clip
 * is logged and nothing plays.
 */
#include "services/audio/SoundManager.h"

#include "engine/Camera.h"
#include "engine/Log.h"

using engine::AudioSource;
using engine::SceneObject;

void SoundManager::Awake() {
    // If a name is listed twice the later clip wins. Groups added to soundList after this are not
    // seen.
    for (auto& group : soundList) clipList[group.soundName] = group.audioClip;
    instance = this;
}

std::shared_ptr<engine::AudioClip> SoundManager::ClipOf(const std::string& name) const {
    auto found = clipList.find(name);
    if (found == clipList.end() || !found->second) {
        engine::Log::Warn(name + "声音不存在");
        return nullptr;
    }
    return found->second;
}

void SoundManager::PlaySound(const std::string& m_soundName) {
    auto clip = ClipOf(m_soundName);
    if (!clip) return;
    engine::Camera* camera = engine::Camera::Main();
    // Without a main camera the sound plays at the default position.
    engine::Vec3 at = camera ? camera->Object()->Position() : engine::Vec3{};
    AudioSource::PlayClipAtPoint(clip, at);
}

void SoundManager::PlaySoundLoop(const std::string& m_soundName) {
    auto clip = ClipOf(m_soundName);
    if (!clip) return;
    AudioSource* source = nullptr;
    if (auto held = sourceList.find(m_soundName); held != sourceList.end())
        source = held->second.Get();
    if (!source) {
        SceneObject* object = SceneObject::Find(m_soundName);
        if (!object) object = SceneObject::Create(m_soundName);
        std::vector<AudioSource*> old;
        object->GetComponents(old);
        // Sources already on the object go first, so the name has just one.
        for (AudioSource* s : old) SceneObject::DestroyImmediate(s);
        source = object->AddComponent<AudioSource>();
        source->SetPitch(1);
        sourceList[m_soundName] = source;
    }
    source->SetClip(clip);
    source->SetLoop(true);
    source->Play();
}

void SoundManager::StopSound(const std::string& m_soundName) {
    auto held = sourceList.find(m_soundName);
    if (held == sourceList.end()) return;
    engine::Log::Info("删除" + m_soundName);
    // The source stays in sourceList, so the next loop of this name uses it again.
    if (AudioSource* source = held->second.Get()) source->Stop();
}
