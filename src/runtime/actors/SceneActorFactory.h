#pragma once
// Makes the actors of a running map as scene objects: each event gets an object
// with a sprite renderer, the character animator and a map actor, wired to the event
// manager's collision and trigger tests and to the map's passability and paths. The
// manager holds each actor by a shared pointer whose release destroys the object.
#include <functional>
#include <memory>

#include "runtime/ports/MapActor.h"

class EventManager;
class EventBaseController;
class MapSource;
namespace engine {
class SceneObject;
}

class SceneActorFactory : public ActorFactory {
  public:
    // Makes the actor component of an event on its object; the default makes a plain
    // EventController. Fighting actors replace it (an enemy record is given then).
    using Maker = std::function<EventBaseController*(
        engine::SceneObject& object, const MapElementModel& event, std::shared_ptr<const EnemyModel> enemy)>;

    explicit SceneActorFactory(MapSource* maps = nullptr) : maps_(maps) {}

    // The manager whose tests the actors use; made after the factory, so set later.
    void SetManager(EventManager* manager);
    void SetHero(const MapActor* hero) { hero_ = hero; }
    void SetMaker(Maker maker) { maker_ = std::move(maker); }

    // Null when there is no scene to put the actor in.
    std::shared_ptr<MapActor> CreateActor(const MapElementModel& event, int index,
                                          std::shared_ptr<const EnemyModel> enemy) override;

    // Gives an actor the manager's tests, the map's passability and path finding, the
    // HUD's run state, the hero and the random service (the HUD wires its hero so).
    static void Connect(EventBaseController& actor, EventManager* manager, MapSource* maps,
                        const MapActor* hero);
    // A new scene object with a renderer and an animator, ready for an actor
    // component; at the origin, the name given.
    static engine::SceneObject* MakeActorObject(const std::string& name);
    // Holds a component's actor so that releasing the last holder stops it at once and
    // destroys its object (at the end of the frame); an object already gone is left
    // alone.
    static std::shared_ptr<MapActor> Hold(EventBaseController* actor);

  private:
    MapSource* maps_;
    EventManager* manager_ = nullptr;
    const MapActor* hero_ = nullptr;
    Maker maker_;
};
