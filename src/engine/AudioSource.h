#pragma once
// Scene components of the engine's audio: a source that plays one clip
// (looped or once, at a volume, with a pitch of which 0 holds the sound where
// it is) and overlapping one-shots, and the listener that places the ear.
// The mixer has no resampling: a pitch other than 0 plays at normal speed.
#include <memory>
#include <vector>

#include "engine/AudioDevice.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace engine {

class AudioListener : public Component {};

class AudioSource : public Component {
  public:
    const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
    // Setting a clip stops what the source played.
    void SetClip(std::shared_ptr<AudioClip> clip);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    float Volume() const { return volume_; }
    void SetVolume(float volume);
    float Pitch() const { return pitch_; }
    // 0 holds the clip and the one-shots where they are; any other value lets them go on.
    void SetPitch(float pitch);
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool on) { playOnAwake_ = on; }

    // Plays the clip from its start (nothing without a clip or device).
    void Play();
    void Stop();
    // The clip sounds or is held by pitch 0; false once a play that does not loop ended.
    bool IsPlaying() const;
    // Seconds into the clip, advanced with the frame clock while the clip
    // sounds; the clip's length once a play ended by itself.
    double Time() const;

    // Plays `clip` once over whatever the source plays; plays overlap.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);
    int OneShotsPlaying() const;

    // A one-shot at a point of the scene, balanced left or right by where it lies
    // from the listener.
    static void PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, Vec3 position,
                                float volume = 1);

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    struct Shot {
        Voice voice;
        std::shared_ptr<AudioClip> clip;  // kept while it sounds
        float scale = 1;
        bool held = false;  // played at pitch 0: starts when the pitch lets it go
    };
    // Keeps one-shots that ended from piling up.
    void PruneShots();

    std::shared_ptr<AudioClip> clip_;
    Voice voice_;
    std::vector<Shot> shots_;
    float volume_ = 1;
    float pitch_ = 1;
    double time_ = 0;
    bool loop_ = false;
    bool playOnAwake_ = false;
    bool played_ = false;  // a play of the clip began and was not stopped
    bool held_ = false;    // played at pitch 0: the clip starts when the pitch lets it go
};

}  // namespace engine
