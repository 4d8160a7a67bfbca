#pragma once
// The find-or-create through which the screen navigator comes to exist: the
// component T anywhere in the loaded scene, or on the object of the given name
// (T's class name when empty; made when missing), added when needed; its object
// survives scene loads.
#include "engine/SceneSingleton.h"

using PersistentSingleton = engine::SceneSingletons;
