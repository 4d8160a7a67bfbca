#pragma once
// Puts the fighting actors on a running map: the hero's scene object and the
// enemies of the events whose tag names an enemy record, all sharing one
// FightWorld. The HUD makes the hero and hands the maker to the scene factory.
#include <memory>

#include "runtime/actors/SceneActorFactory.h"

class EnemyController;
class PlayerController;
struct FightWorld;

class FighterFactory {
  public:
    // A maker for SceneActorFactory: an EnemyController for every event with a tag of
    // 0 or more (dead when the tag names no record), null otherwise so that the
    // factory makes a plain event. `world` must outlive the actors made.
    static SceneActorFactory::Maker EnemyMaker(const FightWorld* world);
    // The hero: a scene object "hero" with a renderer, the animator and a
    // PlayerController; the holder destroys the object. Null without a scene.
    static std::shared_ptr<MapActor> MakeHero(PlayerController*& hero);
};
