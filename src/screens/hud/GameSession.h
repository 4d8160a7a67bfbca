#pragma once
// The live parts of one game run, for the screens and controls that reach the
// game from outside the HUD: the HUD itself, the run's event manager and the
// hero's controller. The HUD owns its session from its initialisation to its
// disposal, so a second run starts with a fresh one and nothing of a finished
// run can be reached through it.
class EventManager;
class GameRunUICtrl;
class PlayerController;

class GameSession {
  public:
    explicit GameSession(GameRunUICtrl& hud);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // The session of the HUD initialised last and not yet disposed; null without one.
    static GameSession* Current();

    GameRunUICtrl& hud;
    EventManager* events = nullptr;
    PlayerController* hero = nullptr;  // null in a world without a hero of its own
};
