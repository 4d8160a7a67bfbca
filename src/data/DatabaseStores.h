#pragma once
// The stores of the eight database files. Each remembers its path, reads its
// root record in the general encoding, and repairs what it read: a missing
// file gives the defaults, a damaged one the toast and the defaults (the file
// kept aside), an empty or null list its first record.
#include <any>
#include <memory>
#include <string>

#include "data/DataManager.h"
#include "data/DatabaseModels.h"
#include "data/JsonReader.h"
#include "data/StoreFile.h"

template <class Root>
class DatabaseStore : public IData {
  public:
    std::string path;
    std::shared_ptr<Root> model;

    void InitData(const std::any& data) override {
        path = PathOf(data).value_or("");
        auto read =
            StoreFile::Read<Root>(path, [](std::string_view text) { return ReadJson<Root>(text); });
        if (read) model = std::make_shared<Root>(std::move(*read));
        if (!model) model = std::make_shared<Root>();
        Repair(*model);
    }
    Status SaveData() override {
        if (!model) return {};
        return DataManager::SaveDataByGeneralJson(path, *model);
    }

  protected:
    virtual void Repair(Root& root) = 0;
};

class RoleDataServer : public DatabaseStore<RoleListModel> {
  protected:
    void Repair(RoleListModel& root) override;
};
class GoodsDataServer : public DatabaseStore<GoodsListModel> {
  protected:
    void Repair(GoodsListModel& root) override;
};
class WeaponDataServer : public DatabaseStore<WeaponListModel> {
  protected:
    void Repair(WeaponListModel& root) override;
};
class ArmorDataServer : public DatabaseStore<ArmorListModel> {
  protected:
    void Repair(ArmorListModel& root) override;
};
class CareerDataServer : public DatabaseStore<CareerListModel> {
  protected:
    void Repair(CareerListModel& root) override;
};
class EnemyDataServer : public DatabaseStore<EnemyListModel> {
  protected:
    void Repair(EnemyListModel& root) override;
};
class AnimaDataServer : public DatabaseStore<AnimationListModel> {
  protected:
    void Repair(AnimationListModel& root) override;
};
class BulletDataServer : public DatabaseStore<BulletListModel> {
  protected:
    void Repair(BulletListModel& root) override;
};
