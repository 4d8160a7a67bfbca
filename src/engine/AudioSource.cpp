/*
 * Turns a component's play requests into mixer voices, one for its clip and one per overlapping
 * one-shot. At pitch 0, running voices are paused and new requests are only marked as held;
 * SetPitch starts those when the pitch leaves 0. The mixer is not asked for a position: Update
 * adds up frame time while the clip is active, and it also drops finished one-shots.
 */
#include "engine/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/App.h"
#include "engine/Scene.h"

namespace engine {

namespace {

// How far, in world units, a point must lie beside the listener to sound from one side only.
constexpr float kPanWidth = 10.0f;

}  // namespace

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    AudioDevice::Halt(voice_);
    voice_ = {};
    held_ = false;
    played_ = false;
    time_ = 0;
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    AudioDevice::SetVolume(voice_, volume_);
    // Each one-shot keeps its own scale, so volume 0.5 with scale 0.5 plays at 0.25.
    for (auto& shot : shots_) AudioDevice::SetVolume(shot.voice, volume_ * shot.scale);
}

void AudioSource::SetPitch(float pitch) {
    bool hold = pitch == 0;
    bool held = pitch_ == 0;
    pitch_ = pitch;
    // Just entering or leaving 0 matters: going from 1 to 2 stores the value and touches no voice.
    if (hold == held) return;
    if (hold) {
        AudioDevice::Pause(voice_);
        for (auto& shot : shots_) AudioDevice::Pause(shot.voice);
        return;
    }
    AudioDevice::Resume(voice_);
    for (auto& shot : shots_) AudioDevice::Resume(shot.voice);
    // What was started while held begins only now, from its start.
    if (held_) {
        held_ = false;
        // `clip_` is set here, since Play holds only with a clip and SetClip clears the flag.
        voice_ = AudioDevice::Play(*clip_, -1, loop_ ? -1 : 0, volume_);
        played_ = voice_.channel >= 0;
    }
    for (auto& shot : shots_) {
        if (!shot.held) continue;
        shot.held = false;
        shot.voice = AudioDevice::Play(*shot.clip, -1, 0, volume_ * shot.scale);
    }
}

void AudioSource::Play() {
    AudioDevice::Halt(voice_);
    voice_ = {};
    time_ = 0;
    played_ = false;
    held_ = false;
    if (!clip_) return;
    // A play started at pitch 0 waits unstarted rather than started and
    // paused at once: the mixer could run a short clip out in between.
    if (pitch_ == 0) {
        held_ = AudioDevice::IsOpen();
        played_ = held_;
        return;
    }
    voice_ = AudioDevice::Play(*clip_, -1, loop_ ? -1 : 0, volume_);
    // With no free channel `played_` stays false, so Time gives 0 and not the clip's length.
    if (voice_.channel < 0) return;
    played_ = true;
}

void AudioSource::Stop() {
    AudioDevice::Halt(voice_);
    voice_ = {};
    held_ = false;
    played_ = false;
    time_ = 0;
}

bool AudioSource::IsPlaying() const {
    return held_ || AudioDevice::Active(voice_);
}

double AudioSource::Time() const {
    if (!clip_) return 0;
    // A play that ended by itself stands at its end.
    if (played_ && !IsPlaying()) return clip_->Length();
    return time_;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip) return;
    PruneShots();
    if (pitch_ == 0) {
        if (AudioDevice::IsOpen()) shots_.push_back({{}, clip, volumeScale, true});
        return;
    }
    Voice voice = AudioDevice::Play(*clip, -1, 0, volume_ * volumeScale);
    if (voice.channel < 0) return;
    shots_.push_back({voice, clip, volumeScale, false});
}

int AudioSource::OneShotsPlaying() const {
    return static_cast<int>(std::count_if(shots_.begin(), shots_.end(), [](const Shot& s) {
        return s.held || AudioDevice::Active(s.voice);
    }));
}

void AudioSource::PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, Vec3 position,
                                  float volume) {
    if (!clip) return;
    Voice voice = AudioDevice::Play(*clip, -1, 0, volume);
    Scene* scene = Scene::Current();
    AudioListener* ear = scene ? scene->FindObjectOfType<AudioListener>() : nullptr;
    // A point whose x is 5 units greater than the listener's gives pan 0.5; beyond 10 units SetPan
    // clamps. An invalid voice is ignored there.
    if (ear) AudioDevice::SetPan(voice, (position.x - ear->Object()->Position().x) / kPanWidth);
}

void AudioSource::Awake() {
    if (playOnAwake_) Play();
}

void AudioSource::Update() {
    PruneShots();
    if (!clip_ || pitch_ == 0 || held_ || !AudioDevice::Active(voice_)) return;
    App* app = App::Current();
    time_ += app ? app->GetClock().DeltaTime() : 0;
    double length = clip_->Length();
    if (length <= 0) return;
    if (loop_) {
        // Wraps and keeps the excess: 2.1 seconds into a 2-second clip becomes 0.1.
        time_ = std::fmod(time_, length);
    } else {
        time_ = std::min(time_, length);
    }
}

void AudioSource::OnDestroy() {
    AudioDevice::Halt(voice_);
    for (auto& shot : shots_) AudioDevice::Halt(shot.voice);
    shots_.clear();
}

void AudioSource::PruneShots() {
    // A held shot has no voice yet and would look finished, so it is kept explicitly.
    std::erase_if(shots_, [](const Shot& s) { return !s.held && !AudioDevice::Active(s.voice); });
}

}  // namespace engine
