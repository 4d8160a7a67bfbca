/*
 * Shares one manager and hero between the actor factory and the hero's own wiring, skipping the
 * latter without a hero.
 */
#include "runtime/launch/RunningMap.h"

#include "runtime/actors/EventBaseController.h"

void RunningMap::Attach(EventManager& manager, EventBaseController* hero) {
    actors_->SetManager(&manager);
    actors_->SetHero(hero);
    if (hero) SceneActorFactory::Connect(*hero, &manager, maps_.get(), hero);
}
