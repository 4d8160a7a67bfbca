/*
 * Hands animations and bullet stops to the two shared pools, fetched at each call; the world kept
 * here only lets the destructor recognise its own setting.
 */
#include "runtime/effects/PooledEffects.h"

#include "data/SingleData.h"
#include "runtime/effects/AnimationPool.h"
#include "runtime/effects/BulletPool.h"

void PooledEffects::SetWorld(EventManager* world) {
    world_ = world;
    BulletPool::Inst().SetWorld(world);
}

PooledEffects::~PooledEffects() {
    // Bullets must not test a manager that is gone.
    BulletPool* bullets = BulletPool::Existing();
    // Only a pool still aimed at this world is reset, since another may have been set meanwhile.
    if (world_ && bullets && bullets->World() == world_) bullets->SetWorld(nullptr);
}

void PooledEffects::PlayAnimation(int animationId, core::Vec3 world, int facing) {
    if (AnimationPool* pool = AnimationPool::Inst())
        pool->PlayAnimation(SingleData::GetAnimation(animationId).get(), world, facing);
}

void PooledEffects::StopBullets() {
    BulletPool::Inst().Stop();
}
