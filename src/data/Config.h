#pragma once
// Config: one name for the process state, the folder layout, the limits and the
// constant tables (Config::isGame, Config::MapListPath(), Config::MaxGoldVar,
// Config::MoveSpeed), each kept in the header of its concern.
#include "data/ConfigLimits.h"
#include "data/ConfigTables.h"
#include "data/FolderLayout.h"

class Config : public FolderLayout, public ConfigLimits, public ConfigTables {};
