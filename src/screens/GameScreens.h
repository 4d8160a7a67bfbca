#pragma once
// Connects the HUD to the screens it opens (menu, bag, equipment, save and
// load, shop, ending) and the test-play values button to its screen. The title installs it when a
// game run begins.
class GameScreens {
  public:
    static void Install();
};
