/*
 * Keeps bullets by record id and reuses them instead of building one per shot. Fire takes a bullet
 * from GetBullet, places and turns it, then starts it; the bullet returns to the pool by making
 * its object inactive. Bullets read the pool's world through their back pointer, so SetWorld also
 * affects those in flight.
 */
#include "runtime/effects/BulletPool.h"

namespace {
std::unique_ptr<BulletPool>& Instance() {
    static std::unique_ptr<BulletPool> instance;
    return instance;
}
}  // namespace

BulletPool& BulletPool::Inst() {
    auto& instance = Instance();
    if (!instance) instance = std::make_unique<BulletPool>();
    return *instance;
}

BulletPool* BulletPool::Existing() {
    return Instance().get();
}

void BulletPool::DisposeInst() {
    auto& instance = Instance();
    // The destructor does not destroy the bullets' scene objects, so they have to be cleared
    // first.
    if (instance) instance->Clear();
    instance.reset();
}

BulletPool::~BulletPool() = default;

template <class Fn>
void BulletPool::ForEach(Fn&& fn) {
    for (auto& [id, bullets] : pool)
        for (auto& ref : bullets)
            if (BulletSolid* bullet = ref.Get()) fn(*bullet);
}

BulletSolid* BulletPool::GetBullet(const BulletModel& record) {
    auto& bullets = pool[record.id];
    // A scene load may have taken bullets away: they are forgotten, and a lost
    // template is made again.
    std::erase_if(bullets, [](const engine::Ref<BulletSolid>& ref) { return !ref; });
    if (bullets.empty()) {
        BulletSolid* first = BulletSolid::Create(record);
        first->pool_ = this;
        bullets.insert(bullets.begin(), first);
    }
    // Starts at 1 to pass over the template. Three shots in a row on an empty list build the
    // template and three bullets, so Count gives 4.
    for (std::size_t i = 1; i < bullets.size(); ++i) {
        BulletSolid* bullet = bullets[i].Get();
        if (bullet->Object()->ActiveSelf()) continue;
        bullet->Object()->SetActive(true);
        return bullet;
    }
    // Every bullet of the record is out: one more, like the template. It is handed
    // out active, as a reused one is, so a second ask before Fire gets another.
    const BulletSolid& copy = *bullets.front().Get();
    BulletSolid* bullet = BulletSolid::Create(*copy.model);
    bullet->pool_ = this;
    if (copy.sr && bullet->sr) bullet->sr->sprite = copy.sr->sprite;
    bullet->Object()->SetActive(true);
    bullets.emplace_back(bullet);
    return bullet;
}

void BulletPool::Fire(const BulletModel& record, core::Vec3 from, float degrees, ICombat& owner) {
    BulletSolid* bullet = GetBullet(record);
    bullet->Object()->SetPosition(from);
    // Must precede the bullet's Fire, which derives its wall-test direction from the rotation. The
    // bullet keeps a bare pointer to owner until it stops, so owner has to outlive the flight.
    bullet->Object()->SetRotation(degrees);
    bullet->Fire(&owner);
}

void BulletPool::Stop() {
    ForEach([](BulletSolid& bullet) { bullet.Stop(); });
}

void BulletPool::Pause() {
    ForEach([](BulletSolid& bullet) { bullet.Pause(); });
}

void BulletPool::Resume() {
    ForEach([](BulletSolid& bullet) {
        // The template and waiting bullets have inactive objects and are passed over.
        if (bullet.Object()->ActiveSelf()) bullet.Resume();
    });
}

void BulletPool::Clear() {
    ForEach([](BulletSolid& bullet) {
        // Stopping first drops the owner and deactivates the object, so the bullet does nothing
        // more before its object goes.
        bullet.Stop();
        engine::SceneObject::Destroy(bullet.Object());
    });
    pool.clear();
}

int BulletPool::Count(int recordId) const {
    auto it = pool.find(recordId);
    if (it == pool.end()) return 0;
    int live = 0;
    // References to bullets lost with a scene stay listed until the next GetBullet, so they are
    // left out here.
    for (const auto& ref : it->second) live += ref ? 1 : 0;
    return live;
}
