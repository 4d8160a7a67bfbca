/*
 * Tracks the newest session in one shared pointer; an older session destroyed later leaves it
 * alone.
 */
#include "screens/hud/GameSession.h"

namespace {
GameSession* g_current = nullptr;
}  // namespace

GameSession::GameSession(GameRunUICtrl& owner) : hud(owner) {
    g_current = this;
}

GameSession::~GameSession() {
    if (g_current == this) g_current = nullptr;
}

GameSession* GameSession::Current() {
    return g_current;
}
