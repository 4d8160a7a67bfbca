#pragma once
// The states a game-state monitor follows.
enum class GameState { Ready = 0, Start = 1, Run = 2, Pause = 3, Stop = 4, Wait = 5 };
