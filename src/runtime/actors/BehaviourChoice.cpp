/*
 * Reads a behaviour's numbers by fixed position, 0 to 3; Choose builds its group key from three of
 * them, so {5, 1} has key 5.
 */
#include "runtime/actors/BehaviourChoice.h"

#include "data/CheckedAccess.h"

int BehaviourChoice::Action(const std::vector<int>& behaviour) {
    return CheckedGet(behaviour, 0, 0);
}
int BehaviourChoice::ConditionKind(const std::vector<int>& behaviour) {
    return CheckedGet(behaviour, 1, 0);
}
int BehaviourChoice::Weight(const std::vector<int>& behaviour) {
    return CheckedGet(behaviour, 2, 0);
}
int BehaviourChoice::Frames(const std::vector<int>& behaviour) {
    return CheckedGet(behaviour, 3, 0);
}
