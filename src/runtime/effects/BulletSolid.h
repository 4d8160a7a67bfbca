#pragma once
// One bullet: a sprite on its own scene object that flies straight at a fixed pace
// per frame (never by the frame time), hurts the first fighter of another camp it
// touches (or each one once, when piercing), stops at walls and at the end of its
// lifetime, and plays its hit animation. Kept for reuse by the BulletPool: a bullet
// is free while its object is inactive.
#include <optional>
#include <vector>

#include "core/Geometry.h"
#include "data/DatabaseModels.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "runtime/ports/ICombat.h"

class BulletPool;
class EventManager;

class BulletSolid : public engine::Component {
  public:
    // The fixed steps of a frame: lifetime in seconds, and cells per speed point.
    static constexpr float kLifeStep = 0.02f;
    static constexpr float kCellsPerSpeed = 0.05f;
    static constexpr float kDepth = -10;

    // A new inactive object "bullet" with a BulletSolid and its renderer, set up for record.
    static BulletSolid* Create(const BulletModel& record);

    void Init(const BulletModel& record);
    // Starts the flight along the object's rotated +x axis (set it before).
    void Fire(ICombat* owner);
    // Frees the bullet: not ready, object inactive, nobody pierced yet.
    void Stop();
    void Pause() { isReady = false; }
    void Resume() { isReady = true; }

    // The fighter test, the wall test, and the end of a bullet on a hit.
    void MakeHurt();
    void CheckWall();
    void AttackHit();

    bool IsReady() const { return isReady; }
    const BulletModel* Model() const { return model ? &*model : nullptr; }
    engine::SpriteRenderer* Renderer() const { return sr; }
    core::Vec3 Dir() const { return dir; }
    float Timer() const { return timer; }

    std::optional<BulletModel> model;
    ICombat* role = nullptr;
    float timer = 0;
    engine::SpriteRenderer* sr = nullptr;
    bool isReady = false;
    core::Vec3 dir;
    std::vector<ICombat*> through;

  protected:
    void Update() override;

  private:
    friend class BulletPool;
    int Para(int index, int fallback) const;
    core::Vec3 Forward() const;
    void PlayHit();
    EventManager* World() const;
    BulletPool* pool_ = nullptr;
};
