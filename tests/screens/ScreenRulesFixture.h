/*
 * Prepares the static data classes so that rule functions can run without a screen. SetUp clears
 * earlier state, points Config at scratch folders, fixes the clock and installs a blank save and
 * three empty record lists, which the Add helpers fill. A derived fixture has to call
 * ScreenRules::SetUp before it adds records, because the lists are created there.
 */
#pragma once
// A private save folder, a pinned calendar and a small item database for the
// rules of the game screens; every piece of shared data state is put back.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "data/Config.h"
#include "data/DataClock.h"
#include "data/DataHooks.h"
#include "data/DataManager.h"
#include "data/DatabaseModels.h"
#include "data/SaveModels.h"
#include "data/SingleData.h"
#include "support/ScratchFiles.h"

class ScreenRules : public ::testing::Test {
  protected:
    void SetUp() override {
        Reset();
        root_ = testsupport::ScratchDir();
        Config::Platform platform;
        platform.appDataFolder = (root_ / "app").string();
        platform.rootPath = (root_ / "sd").string() + "/";
        Config::SetPlatform(platform);
        std::tm local{};
        // tm_year counts from 1900 and tm_mon from 0, so 126 and 2 mean March 2026.
        local.tm_year = 126;  // 7 March 2026, 09:04 local time
        local.tm_mon = 2;
        local.tm_mday = 7;
        local.tm_hour = 9;
        local.tm_min = 4;
        // -1 lets mktime work out whether daylight saving applies, so the hour stays 9 local time
        // in whatever zone the test runs.
        local.tm_isdst = -1;
        pinned_ = std::chrono::system_clock::from_time_t(std::mktime(&local));
        // The source reads pinned_ on each call, so a test can move the clock by assigning to it.
        // It also captures the fixture, which is why Reset takes it out again.
        DataClock::SetSource([this] { return pinned_; });
        save = std::make_shared<ArchiveModel>();
        // Shared, not copied: what a rule changes through SingleData is visible through save.
        SingleData::archve = save;
        SingleData::items = std::make_shared<RecordList<GoodsModel>>();
        SingleData::weapons = std::make_shared<RecordList<WeaponModel>>();
        SingleData::armors = std::make_shared<RecordList<ArmorModel>>();
    }
    void TearDown() override { Reset(); }
    static void Reset() {
        DataManager::Reset();
        SingleData::Reset();
        DataHooks::Reset();
        DataClock::SetSource(nullptr);
        Config::Reset();
    }

    GoodsModel& AddGoods(int id, const std::string& name, int price, int useup = 1) {
        GoodsModel goods;
        goods.id = id;
        goods.name = name;
        goods.prince = price;
        goods.useup = useup;
        goods.icon = 10 + id;
        SingleData::items->push_back(goods);
        return SingleData::items->back();
    }
    WeaponModel& AddWeapon(int id, const std::string& name, int price, int attack = 0) {
        WeaponModel weapon;
        weapon.id = id;
        weapon.name = name;
        weapon.prince = price;
        weapon.parm[1] = attack;
        SingleData::weapons->push_back(weapon);
        return SingleData::weapons->back();
    }
    ArmorModel& AddArmor(int id, const std::string& name, int part, int defence = 0) {
        ArmorModel armor;
        armor.id = id;
        armor.name = name;
        armor.part = part;
        armor.parm = {0, 0, defence, 0, 0};
        SingleData::armors->push_back(armor);
        return SingleData::armors->back();
    }

    std::filesystem::path root_;
    std::chrono::system_clock::time_point pinned_;
    std::shared_ptr<ArchiveModel> save;
};
