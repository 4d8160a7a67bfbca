#pragma once
// The bullets of each bullet record, kept for reuse: entry 0 of a record's list is a
// template set up once and never fired, entries 1 and above are handed out and come
// back when their object turns inactive. Fired bullets test the fighters and walls
// of the event manager the pool is given (SetWorld); without one they only fly.
#include <map>
#include <memory>
#include <vector>

#include "engine/SceneObject.h"
#include "runtime/effects/BulletSolid.h"
#include "runtime/ports/BulletSpawner.h"

class BulletPool : public BulletSpawner {
  public:
    // The program's pool, made on first use; DisposeInst clears and forgets it.
    static BulletPool& Inst();
    // The program's pool when it was made, else null (made by nothing).
    static BulletPool* Existing();
    static void DisposeInst();

    BulletPool() = default;
    ~BulletPool() override;
    BulletPool(const BulletPool&) = delete;
    BulletPool& operator=(const BulletPool&) = delete;

    // A bullet of the record ready to be placed, turned and fired.
    BulletSolid* GetBullet(const BulletModel& record);
    void Fire(const BulletModel& record, core::Vec3 from, float degrees, ICombat& owner) override;

    void Stop();
    void Pause();
    void Resume();
    // Destroys every bullet's object, templates included, and empties the pool.
    void Clear();

    // The fighters and walls bullets meet; null: none.
    void SetWorld(EventManager* world) { world_ = world; }
    EventManager* World() const { return world_; }
    // Bullets of a record in the pool, the template included.
    int Count(int recordId) const;

    std::map<int, std::vector<engine::Ref<BulletSolid>>> pool;

  private:
    template <class Fn>
    void ForEach(Fn&& fn);
    EventManager* world_ = nullptr;
};
