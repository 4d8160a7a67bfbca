/*
 * Gives each database store its repair step, which InitData runs after every read, whether the
 * root came from the file or from defaults. Each repair guarantees at least one record, either
 * directly or through the root's own CheckData.
 */
#include "data/DatabaseStores.h"

namespace {
template <class List>
void AddFirstWhenEmpty(List& list) {
    if (list.empty()) list.emplace_back();  // the new record's id is 0
}
}  // namespace

void RoleDataServer::Repair(RoleListModel& root) {
    AddFirstWhenEmpty(root.roleList);
    // Runs after the first role is added, so that role gets its equipment slots too.
    for (auto& role : root.roleList) role.CheckData();
}

void GoodsDataServer::Repair(GoodsListModel& root) {
    AddFirstWhenEmpty(root.goodslist);
}

void WeaponDataServer::Repair(WeaponListModel& root) {
    root.CheckData();
}

void ArmorDataServer::Repair(ArmorListModel& root) {
    AddFirstWhenEmpty(root.armors);
}

void CareerDataServer::Repair(CareerListModel& root) {
    AddFirstWhenEmpty(root.careers);
}

void EnemyDataServer::Repair(EnemyListModel& root) {
    root.CheckData();
}

void AnimaDataServer::Repair(AnimationListModel& root) {
    AddFirstWhenEmpty(root.animations);
}

void BulletDataServer::Repair(BulletListModel& root) {
    root.CheckData();
}
