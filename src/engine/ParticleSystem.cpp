/*
 * Simulates particles from a box emitter and draws them as quads. Update passes the frame time to
 * Simulate, which first ages and moves the living particles and then spawns new ones, so a
 * newcomer does not move until the next step. Collect offers one draw item for the whole system,
 * and Emit writes a quad for each particle.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/App.h"

namespace engine {

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    // Calling Play while already playing does not restart the duration.
    if (!playing_) playTime_ = 0;
    playing_ = true;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    // The fraction of a particle still owed is dropped. Particles kept in flight go on ageing in
    // Simulate.
    emitDebt_ = 0;
    if (clear) particles_.clear();
}

void ParticleSystem::Update() {
    App* app = App::Current();
    Simulate(app ? static_cast<float>(app->GetClock().DeltaTime()) : 0.0f);
}

void ParticleSystem::Spawn() {
    Particle p;
    p.position = {(random_.Value() - 0.5f) * shapeScale.x, (random_.Value() - 0.5f) * shapeScale.y,
                  (random_.Value() - 0.5f) * shapeScale.z};
    p.velocity = {0, 0, startSpeed};
    p.age = 0;
    p.lifetime = startLifetime;
    p.size = startSize;
    p.rotation = startRotation;
    p.color = startColor;
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (particles_.capacity() < static_cast<std::size_t>(std::max(maxParticles, 0)))
        particles_.reserve(static_cast<std::size_t>(std::max(maxParticles, 0)));
    // Age and move; the dead are swapped out (their order does not matter).
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The index stays put so that the particle moved into this slot is aged in this step
            // as well.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        Vec3 v = p.velocity;
        if (velocityOverLifetimeEnabled) v = v + velocityOverLifetime;
        p.position = p.position + v * dt;
        ++i;
    }
    if (!playing_) return;
    playTime_ += dt;
    if (!looping && playTime_ > duration) {
        playing_ = false;
        return;
    }
    if (!emissionEnabled || emissionRate <= 0) {
        // Clearing the debt keeps a pause in emission from ending in a burst.
        emitDebt_ = 0;
        return;
    }
    // Fractions carry over between steps: a rate of 10 and a dt of 0.25 add 2.5, which spawns two
    // and leaves 0.5.
    emitDebt_ += static_cast<double>(emissionRate) * dt;
    while (emitDebt_ >= 1.0) {
        emitDebt_ -= 1.0;
        // The debt is paid even when the system is full, so freed slots do not release a backlog.
        if (static_cast<int>(particles_.size()) < maxParticles) Spawn();
    }
}

void ParticleSystem::Collect(std::vector<DrawItem>& out, const Bounds2D& view) {
    if (particles_.empty()) return;
    const Affine& m = Object()->LocalToWorld();
    // The box starts inside out, so the first particle sets all four sides.
    Bounds2D b{1e30f, 1e30f, -1e30f, -1e30f};
    for (const Particle& p : particles_) {
        Vec3 w = m.Apply(p.position);
        // The full size is used because a turned quad's corner lies about 0.71 of its size from
        // the centre, beyond the half size.
        Vec2 r = m.ApplyVector({p.size, p.size});
        float reach = std::max(std::abs(r.x), std::abs(r.y));
        b.xMin = std::min(b.xMin, w.x - reach);
        b.yMin = std::min(b.yMin, w.y - reach);
        b.xMax = std::max(b.xMax, w.x + reach);
        b.yMax = std::max(b.yMax, w.y + reach);
    }
    if (b.Overlaps(view)) out.push_back(Item(0, Object()->Position().z));
}

void ParticleSystem::Emit(Batch& batch, int) {
    DrawState state = MakeState();
    const Affine& m = Object()->LocalToWorld();
    for (const Particle& p : particles_) {
        float h = p.size * 0.5f;
        // With a rotation of pi/2, cs is 0 and sn is -1, so the corner (-h, -h) moves to (-h, h).
        float cs = std::cos(-p.rotation), sn = std::sin(-p.rotation);  // clockwise
        auto corner = [&](float x, float y) {
            return m.Apply(
                {p.position.x + cs * x - sn * y, p.position.y + sn * x + cs * y, p.position.z});
        };
        Vec3 c0 = corner(-h, -h), c1 = corner(h, -h), c2 = corner(h, h), c3 = corner(-h, h);
        std::uint32_t rgba = p.color.ToRGBA8();
        Vertex* v = batch.AddQuad(state);
        v[0] = {c0.x, c0.y, c0.z, 0, 0, rgba};
        v[1] = {c1.x, c1.y, c1.z, 1, 0, rgba};
        v[2] = {c2.x, c2.y, c2.z, 1, 1, rgba};
        v[3] = {c3.x, c3.y, c3.z, 0, 1, rgba};
    }
}

}  // namespace engine
