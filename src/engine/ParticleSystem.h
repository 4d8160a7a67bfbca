#pragma once
// Particle systems: quads emitted at a rate from a box, each living a while with a
// start size, rotation and colour and drifting by a velocity. Weather (rain, snow,
// sand) is made of these.
//
// Particles live in the system object's local space and are drawn through its
// transform with the material (its main texture, blend and queue). The simulation
// steps in Update with the frame time, visible or not, so it never allocates once
// maxParticles slots exist. Start rotation is in radians, clockwise on screen.
#include <cstdint>
#include <vector>

#include "engine/Random.h"
#include "engine/Renderer.h"

namespace engine {

class ParticleSystem : public Renderer {
  public:
    float startLifetime = 5;
    float startSpeed = 5;  // along the box's local +z, as boxes emit
    float startSize = 1;
    float startRotation = 0;
    Color startColor = Color::White();
    int maxParticles = 1000;
    bool emissionEnabled = true;
    float emissionRate = 10;   // particles a second
    Vec3 shapeScale{1, 1, 1};  // the emitting box, centred on the object
    bool velocityOverLifetimeEnabled = false;
    Vec3 velocityOverLifetime;
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5;  // a non-looping system emits for this long

    void Play();
    // Stops emitting; with clear the particles in flight go too.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    bool IsPlaying() const { return playing_; }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    void SetSeed(std::uint32_t seed) { random_.Seed(seed); }
    // Advances by dt seconds (Update calls it with the frame time).
    void Simulate(float dt);

    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age, lifetime, size, rotation;
        Color color;
    };
    const std::vector<Particle>& Particles() const { return particles_; }

  protected:
    void Awake() override;
    void Update() override;
    void Collect(std::vector<DrawItem>& out, const Bounds2D& view) override;
    void Emit(Batch& batch, int sub) override;

  private:
    void Spawn();

    std::vector<Particle> particles_;
    Random random_{12345};
    double emitDebt_ = 0;
    double playTime_ = 0;
    bool playing_ = false;
};

}  // namespace engine
