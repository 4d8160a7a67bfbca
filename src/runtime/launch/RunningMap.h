#pragma once
// The map side of a game run, for the HUD that owns the event manager: the map
// source (views, passability, paths) and the factory of scene actors, and the wiring
// of both to the manager and the hero once they exist. Fill RuntimePorts::maps and
// ::actors from it before making the manager, then Attach.
#include <memory>

#include "runtime/actors/SceneActorFactory.h"
#include "runtime/world/MapViewSource.h"

class EventManager;
class EventBaseController;

class RunningMap {
  public:
    // draw: map views in the scene (false runs without a window: tests, tools).
    explicit RunningMap(bool draw)
        : maps_(std::make_unique<MapViewSource>(draw)),
          actors_(std::make_unique<SceneActorFactory>(maps_.get())) {}

    MapViewSource& Maps() { return *maps_; }
    SceneActorFactory& Actors() { return *actors_; }
    // Gives the map's actors (made from here on) and the hero the manager's tests;
    // the hero may be null (the map's events then face themselves).
    void Attach(EventManager& manager, EventBaseController* hero);

  private:
    std::unique_ptr<MapViewSource> maps_;
    std::unique_ptr<SceneActorFactory> actors_;
};
