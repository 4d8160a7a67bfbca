#include "runtime/effects/BulletSolid.h"

#include <cmath>
#include <numbers>

#include "data/CheckedAccess.h"
#include "data/Config.h"
#include "data/PathHelper.h"
#include "data/SingleData.h"
#include "runtime/effects/AnimationPool.h"
#include "runtime/effects/BoundsExtend.h"
#include "runtime/effects/BulletPool.h"
#include "runtime/events/EventManager.h"
#include "services/images/GM.h"

namespace {
constexpr int kBulletPixelsPerUnit = 100;
// Positions of a bullet record's parameters.
constexpr int kLifetime = 2, kSpeed = 3, kHitAnimation = 6, kPiercing = 7;
// A piercing bullet remembers this many fighters before its list has to grow.
constexpr std::size_t kThroughReserve = 8;
}  // namespace

BulletSolid* BulletSolid::Create(const BulletModel& record) {
    auto* object = engine::SceneObject::Create("bullet");
    auto* bullet = object->AddComponent<BulletSolid>();
    bullet->sr = object->AddComponent<engine::SpriteRenderer>();
    bullet->through.reserve(kThroughReserve);
    bullet->Init(record);
    object->SetActive(false);
    return bullet;
}

void BulletSolid::Init(const BulletModel& record) {
    model = record;
    if (!sr || !record.path) return;
    const auto path = PathHelper::Join(Config::BulletLibFolder(), *record.path);
    auto image = path ? GM::Texture(*path) : nullptr;
    if (image && sr->sprite.texture != image)
        sr->sprite = engine::Sprite::Of(std::move(image), kBulletPixelsPerUnit, {0.5f, 0.5f});
}

int BulletSolid::Para(int index, int fallback) const {
    return model ? CheckedGet(model->para, index, fallback) : fallback;
}

core::Vec3 BulletSolid::Forward() const {
    const double radians = Object()->Rotation() * std::numbers::pi / 180.0;
    return {static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians)), 0};
}

void BulletSolid::Fire(ICombat* owner) {
    const core::Vec3 r = Forward();
    // Whole cells for the wall test and the hit point; nearbyint rounds halves to even.
    dir = {std::nearbyint(r.x), std::nearbyint(r.y), 0};
    role = owner;
    isReady = true;
    timer = static_cast<float>(Para(kLifetime, 0)) * kLifeStep;
    Object()->SetActive(true);
}

void BulletSolid::Stop() {
    isReady = false;
    role = nullptr;
    through.clear();
    Object()->SetActive(false);
}

EventManager* BulletSolid::World() const {
    return pool_ ? pool_->World() : nullptr;
}

void BulletSolid::Update() {
    if (!model || !isReady) return;
    if (timer <= 0) {
        Stop();
        return;
    }
    timer -= kLifeStep;
    const core::Vec3 step = Forward() * (static_cast<float>(Para(kSpeed, 0)) * kCellsPerSpeed);
    core::Vec3 position = Object()->Position() + step;
    position.z = kDepth;
    Object()->SetPosition(position);
    if (!role) return;
    MakeHurt();
    // A bullet spent on a fighter has no wall to meet any more.
    if (isReady) CheckWall();
}

void BulletSolid::MakeHurt() {
    EventManager* world = World();
    if (!world || !role || !sr) return;
    // Without an image the bullet is a point.
    const core::Vec3 at = Object()->Position();
    const core::Rect mine = sr->sprite.texture ? sr->WorldBounds() : core::Rect{at.x, at.y, 0, 0};
    const bool piercing = Para(kPiercing, 0) == 1;
    // By index: a hurt fighter may change the list (a death re-checks the pages).
    for (std::size_t i = 0; i < world->enemylist.size(); ++i) {
        MapActor* actor = world->enemylist[i];
        ICombat* fighter = actor ? actor->Combat() : nullptr;
        if (!fighter || fighter->Camp() == role->Camp() || fighter->IsDead()) continue;
        const auto bounds = fighter->SpriteBounds();
        if (!bounds || !BoundsExtend::IntersectsExt(*bounds, mine)) continue;
        if (!piercing) {
            ICombat* attacker = role;
            AttackHit();
            fighter->Hurt(*attacker);
            return;
        }
        bool already = false;
        for (ICombat* hit : through) already = already || hit == fighter;
        if (already) continue;
        through.push_back(fighter);
        PlayHit();
        fighter->Hurt(*role);
        // The hit may have ended the flight (the pool stopped with the map).
        if (!isReady || !role) return;
    }
}

void BulletSolid::CheckWall() {
    EventManager* world = World();
    if (world && world->IsCollider(Object()->Position(), dir)) AttackHit();
}

void BulletSolid::AttackHit() {
    Stop();
    PlayHit();
}

void BulletSolid::PlayHit() {
    const auto hit = SingleData::GetAnimation(Para(kHitAnimation, -1));
    if (!hit) return;
    core::Vec3 at = Object()->Position() + dir * 0.2f;
    if (AnimationPool* animations = AnimationPool::Inst()) animations->PlayAnimation(hit.get(), at, 1);
}
