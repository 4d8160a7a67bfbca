/*
 * Fills the HUD's table of screen openers with callbacks, so the HUD can open screens without
 * including their classes. Most callbacks create a screen and push it on the state stack when
 * called; the ending replaces the current state instead. The values button and the bag's use
 * action are hooked up the same way, through static callbacks that must be set before a player can
 * reach them.
 */
#include "screens/GameScreens.h"

#include "data/SingleData.h"
#include "frame/StateManager.h"
#include "runtime/launch/GameLaunch.h"
#include "screens/equipment/GameEquiUICtrl.h"
#include "screens/hud/GameRunUICtrl.h"
#include "screens/items/GameGoodsUICtrl.h"
#include "screens/items/ItemRules.h"
#include "screens/menu/GameMenuUICtrl.h"
#include "screens/save/GameSaveUICtrl.h"
#include "screens/shop/GameShopUICtrl.h"
#include "screens/testplay/GameValueUICtrl.h"
#include "screens/title/GameFinshUICtrl.h"

void GameScreens::Install() {
    // A reference to the HUD's static table: installing again simply overwrites the same entries.
    GameRunUICtrl::Screens& s = GameRunUICtrl::screens;
    s.menu = [] { StateManager::Instance()->Push(UState::Create<GameMenuUICtrl>()); };
    s.goods = [] { StateManager::Instance()->Push(UState::Create<GameGoodsUICtrl>()); };
    s.equipment = [] { StateManager::Instance()->Push(GameBaseUICtrl::CreateK<GameEquiUICtrl>()); };
    s.saveLoad = [](bool save) {
        StateManager::Instance()->Push(save ? GameSaveUICtrl::CreateSave()
                                            : GameSaveUICtrl::CreateLoad());
    };
    s.shop = [](const ShopModel& shop) {
        StateManager::Instance()->Push(GameBaseUICtrl::CreateK<GameShopUICtrl>(shop));
    };
    GameLaunch::ShowValues = [] { GameValueUICtrl::Show(); };
    // Goods used from the bag act on the hero, as a shortcut's do.
    GameGoodsUICtrl::useGood = [](const GoodsModel& goods) {
        // Looked up at each use rather than captured, so the callback follows whichever session is
        // current.
        GameSession* session = GameSession::Current();
        GameRunUICtrl* hud = session ? &session->hud : nullptr;
        // With a hero on the map, the hero's own result decides and becomes 1 or 0. Otherwise the
        // good is consumed from the save data alone, or 0 is returned when none is loaded.
        if (hud && hud->world && hud->world->Hero()) return hud->world->HeroUseGood(goods) ? 1 : 0;
        return SingleData::archve ? items::ConsumeGood(*SingleData::archve, goods) : 0;
    };
    // The ending takes the HUD's place: the HUD goes, and with it the scene.
    s.finish = [] {
        StateManager::Instance()->Replace(GameBaseUICtrl::CreateK<GameFinshUICtrl>(), true);
    };
}
