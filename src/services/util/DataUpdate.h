#pragma once
// A scene component that does nothing when created or on any frame.
#include "engine/SceneObject.h"

class DataUpdate : public engine::Component {};
