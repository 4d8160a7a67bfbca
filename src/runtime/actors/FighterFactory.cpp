/*
 * Builds fighters as components on scene objects: the enemy maker runs for one event at a time and
 * may decline it, while the hero gets a fresh object on each call.
 */
#include "runtime/actors/FighterFactory.h"

#include "runtime/actors/EnemyController.h"
#include "runtime/actors/PlayerController.h"

SceneActorFactory::Maker FighterFactory::EnemyMaker(const FightWorld* world) {
    return [world](engine::SceneObject& object, const MapElementModel& event,
                   std::shared_ptr<const EnemyModel> enemy) -> EventBaseController* {
        if (event.tag < 0) return nullptr;
        auto* fighter = object.AddComponent<EnemyController>();
        // Set first, so the world is in place when SetData runs.
        if (world) fighter->SetWorld(*world);
        fighter->SetData(enemy);
        return fighter;
    };
}

std::shared_ptr<MapActor> FighterFactory::MakeHero(PlayerController*& hero) {
    // Cleared first, so that without an object both results are null.
    hero = nullptr;
    engine::SceneObject* object = SceneActorFactory::MakeActorObject("hero");
    if (!object) return nullptr;
    hero = object->AddComponent<PlayerController>();
    return SceneActorFactory::Hold(hero);
}
