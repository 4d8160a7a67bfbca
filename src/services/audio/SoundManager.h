#pragma once
// Named clips of a scene: each played once at the main camera, or looped on a
// source of its own on the scene object of its name. The clips are given by
// the scene that places the component (AddSound before it wakes).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/SceneObject.h"

class SoundManager : public engine::Component {
  public:
    struct SoundGroup {
        std::string soundName;
        std::shared_ptr<engine::AudioClip> audioClip;
    };

    static inline engine::Ref<SoundManager> instance;

    // The scene's sounds; read into clipList when the component wakes.
    std::vector<SoundGroup> soundList;
    std::map<std::string, std::shared_ptr<engine::AudioClip>> clipList;
    std::map<std::string, engine::Ref<engine::AudioSource>> sourceList;

    void PlaySound(const std::string& m_soundName);
    void PlaySoundLoop(const std::string& m_soundName);
    void StopSound(const std::string& m_soundName);

  protected:
    void Awake() override;

  private:
    std::shared_ptr<engine::AudioClip> ClipOf(const std::string& name) const;
};
