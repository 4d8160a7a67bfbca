#pragma once
// A camera's screen effects: a colour tone, a flash that fades out, and weather (rain,
// snow, sand) made of particles. The running game puts one on the main camera; the
// screen-effect dialog puts one on the mini camera for its preview.
//
// Tone (r, g, b, grey): r, g, b in -1..1 shift the channels, grey in 0..1 greys the
// picture; flash (r, g, b, power) covers the picture with the colour by power. Both
// go to the camera's post-process material "Custom/ScreenEffect" as "_Color" and
// "_Flash" (stored as (r, g, b, 1 - power)). At the neutral values, tone (0, 0, 0, 0)
// and flash power 0, the pass gives back exactly the pixels it was given.
//
// The weather systems live under the object "particle" (on the UI layer, so no scene
// camera draws them): the owner shows that holder inside its UI panel. Fades are
// counted in frames; times given in frames become seconds with the frame time of
// the frame they start in.
#include <array>
#include <memory>

#include "engine/Camera.h"
#include "engine/Material.h"
#include "engine/ParticleSystem.h"
#include "engine/SceneObject.h"
#include "engine/Tweens.h"

class RenderScene : public engine::Component {
  public:
    static constexpr engine::Vec3 kParticlePos{700, 100, 0};
    static constexpr int kUiLayer = 5;
    // Frames the particles of a faded-out weather still fly before it is hidden.
    static constexpr int kFadeOutTail = 20;

    std::shared_ptr<engine::Material> curMaterial;
    engine::Color current{0, 0, 0, 0};
    engine::Color flash{0, 0, 0, 1};
    // Indexed by weather type: 0 none, 1 rain, 2 snow, 3 sand.
    std::array<engine::Ref<engine::ParticleSystem>, 4> particle;
    int lastType = 0;
    int lastlast = 0;

    // The tone, tweened linearly over timer frames (at once for timer <= 0).
    void SetColor(float r, float g, float b, float gr, int timer);
    void SetColor(float r, float g, float b, float gr);
    // The flash at once, then back to none over timer frames.
    void SetFlash(float r, float g, float b, float po, int timer);
    void SetFlash(float r, float g, float b, float po);
    // Weather type at value x 10 particles a second, fading over timer frames.
    void Weather(int type, int value, int timer);
    // Hides every weather system at once (lastType stays).
    void ResetWeather();

    engine::SceneObject* ParticleHolder() const { return holder_.Get(); }
    engine::Camera* TargetCamera() const { return Object()->GetComponent<engine::Camera>(); }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void BuildWeather();
    void MakeMaterial();
    void ApplyMaterial();
    void FadeIn(int type, int value, int timer);
    void FadeOut(int type, int timer);
    engine::ParticleSystem* System(int type) const;

    engine::Ref<engine::SceneObject> holder_;
    engine::TweenHandle aa, bb;
};
