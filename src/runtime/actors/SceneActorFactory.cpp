/*
 * Builds event actors on scene objects and ties their lifetime to a shared pointer. CreateActor
 * makes the object, lets the maker or the default add the actor component, connects it and returns
 * it through Hold. Manager, map, hero and maker are read at that moment, so they must be set
 * before the actors that need them are created.
 */
#include "runtime/actors/SceneActorFactory.h"

#include <string>

#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "runtime/actors/CharAnimationController.h"
#include "runtime/actors/EventBaseController.h"
#include "runtime/events/EventManager.h"
#include "runtime/ports/WorldPorts.h"

void SceneActorFactory::SetManager(EventManager* manager) {
    manager_ = manager;
    if (maps_ && manager_) {
        // The test captures this manager by bare pointer, so the manager must live as long as the
        // map may call it, or be replaced through another SetManager.
        maps_->SetSolidEventTest(
            [manager](core::Vec3 cell) { return manager->CheckEventCollider(cell); });
    }
}

engine::SceneObject* SceneActorFactory::MakeActorObject(const std::string& name) {
    if (!engine::Scene::Current()) return nullptr;
    engine::SceneObject* object = engine::SceneObject::Create(name);
    auto* renderer = object->AddComponent<engine::SpriteRenderer>();
    // Nothing to show until a page gives a graphic.
    renderer->SetEnabled(false);
    auto* animator = object->AddComponent<CharAnimationController>();
    animator->render = renderer;
    return object;
}

std::shared_ptr<MapActor> SceneActorFactory::Hold(EventBaseController* actor) {
    if (!actor) return nullptr;
    engine::Ref<engine::SceneObject> object(actor->Object());
    engine::Ref<EventBaseController> self(actor);
    // The scene object owns the component, so the deleter frees no memory itself. It ignores its
    // raw argument, which may dangle after a scene change, and goes through the two references,
    // which then read as null.
    return std::shared_ptr<MapActor>(actor, [object, self](MapActor*) {
        // Stopped at once: an actor of a map being left must not step (and meet the
        // new map's events) in the rest of the frame before its object goes.
        if (EventBaseController* a = self.Get()) a->SetEnabled(false);
        if (engine::SceneObject* o = object.Get()) engine::SceneObject::Destroy(o);
    });
}

void SceneActorFactory::Connect(EventBaseController& actor, EventManager* manager, MapSource* maps,
                                const MapActor* hero) {
    // Set ahead of the manager check, so the hero is known even to an actor connected without a
    // manager.
    actor.hero = hero;
    if (maps) {
        actor.IsCollionFunc = [maps](core::Vec3 from, core::Vec3 dir) {
            return maps->StepBlocked(from, dir);
        };
        actor.FindPath = [maps](core::Vec3 from, core::Vec3 to) {
            return maps->FindPath(from, to);
        };
    }
    if (!manager) return;
    // The actor's own index goes along with the cell, unlike in the map's test from SetManager,
    // which has no actor to name.
    actor.IsEventCollion = [manager](core::Vec3 cell, int mindex) {
        return manager->CheckEventCollider(cell, mindex);
    };
    actor.DoEventCheck = [manager](core::Vec3 position, int mindex) {
        return manager->CheckEventTriggerExecute(position, mindex);
    };
    actor.hud = manager->Ports().hud;
    actor.random = manager->Ports().random;
}

std::shared_ptr<MapActor> SceneActorFactory::CreateActor(const MapElementModel& event, int index,
                                                         std::shared_ptr<const EnemyModel> enemy) {
    engine::SceneObject* object = MakeActorObject("event" + std::to_string(event.Id));
    if (!object) return nullptr;
    EventBaseController* actor = maker_ ? maker_(*object, event, enemy) : nullptr;
    // A maker may return null to decline an event, which then gets the plain controller. An actor
    // it does return must sit on this object, because Hold destroys the object the actor belongs
    // to.
    if (!actor) actor = object->AddComponent<EventController>();
    actor->mindex = index;
    Connect(*actor, manager_, maps_, hero_);
    return Hold(actor);
}
