#pragma once
// Where each database table lives: its list in the open project and the store
// that writes its file. One entry per record type, so a page names only its
// record type and the frame finds the rest.
#include <memory>
#include <vector>

#include "data/DataManager.h"
#include "data/DatabaseModels.h"
#include "data/DatabaseStores.h"
#include "data/EventModels.h"
#include "data/EventStores.h"
#include "data/SingleData.h"
#include "data/TilesetModels.h"

template <class Record>
struct DatabaseTable;

#define VELLOMAR_DATABASE_TABLE(RECORD, STORE, LIST)                         \
    template <>                                                              \
    struct DatabaseTable<RECORD> {                                           \
        using Store = STORE;                                                 \
        static SingleData::List<RECORD>& List() { return SingleData::LIST; } \
        static Status Save() { return DataManager::Save<STORE>(); }          \
    }

VELLOMAR_DATABASE_TABLE(CommonEvModel, CommonEvDataServer, comeves);
VELLOMAR_DATABASE_TABLE(CareerModel, CareerDataServer, careers);
VELLOMAR_DATABASE_TABLE(AnimationModel, AnimaDataServer, animations);
VELLOMAR_DATABASE_TABLE(EnemyModel, EnemyDataServer, enemys);
VELLOMAR_DATABASE_TABLE(WeaponModel, WeaponDataServer, weapons);
VELLOMAR_DATABASE_TABLE(GoodsModel, GoodsDataServer, items);
VELLOMAR_DATABASE_TABLE(RoleModel, RoleDataServer, roles);
VELLOMAR_DATABASE_TABLE(ArmorModel, ArmorDataServer, armors);
VELLOMAR_DATABASE_TABLE(TilesetsModel, TilesetDataServer, tilesets);
VELLOMAR_DATABASE_TABLE(BulletModel, BulletDataServer, bullets);

#undef VELLOMAR_DATABASE_TABLE
