#pragma once
// The screen of the running game: the map behind the HUD panel with the hero's
// HP, name and level, the countdown, the picture layer and the text boxes of
// its queue (speech bubbles, dialogue boxes, choice lists, number input). It
// owns the run's event manager, world and session, steps the event manager
// once a frame while no text box shows, and is the runtime's RunHud. The
// class-wide run state `isRun` tells map actors and command runs whether the
// world moves.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "data/SystemModels.h"
#include "runtime/events/EventManager.h"
#include "runtime/ports/FighterHud.h"
#include "runtime/ports/RunHud.h"
#include "screens/base/GameBaseUICtrl.h"
#include "screens/hud/GameSession.h"
#include "screens/hud/HudWorld.h"
#include "screens/hud/PictureLayer.h"
#include "screens/hud/TextBoxPanel.h"
#include "screens/hud/TextBoxQueue.h"
#include "screens/views/RunUIViews.h"

namespace ui {
class Loader;
}  // namespace ui

class GameRunUICtrl : public GameBaseUICtrl, public RunHud {
  public:
    // The HUD's `data` when it must load a game: a save-slot file, or empty for a new game.
    struct Info {
        std::string savapath;
    };
    // 0 a screen covers the game, 1 a text box shows, 2 running.
    static inline int isRun = 0;
    // The panel's layer of enemy HP bars (and the weather), for the actors.
    static inline RunUI::UI_DialogComponent* hppanel = nullptr;

    // What builds the world of each new HUD; without one the HUD plays an empty world.
    using WorldFactory = std::function<std::unique_ptr<HudWorld>()>;
    static void SetWorldFactory(WorldFactory factory);

    ~GameRunUICtrl() override;

    // The hero's indicators.
    void SetHp(int cur, int max);
    void SetName(const std::string& name);
    void SetLevel(int level);

    // Text boxes. The callback of a bubble or a dialogue box gets the page it showed on.
    void ShowMini(core::Vec2 world, const std::string& content, int speed,
                  std::function<void(int)> callback, bool wait);
    void ShowDialog(int pos, bool isshowbg, const std::string& content, int speed,
                    std::function<void(int)> callback, bool wait);
    TextBoxPanel& Boxes() { return boxes_; }
    const TextBoxPanel& Boxes() const { return boxes_; }
    // The panel page showing: 0 the game, else the front box's (see PageOf).
    int Page() const { return boxes_.Page(); }

    // Pictures.
    void ShowImage(int id, std::shared_ptr<ui::Texture> texture, int x, int y, int sx, int sy,
                   core::Vec2 pivot, int rot);
    void AniImage(int id, int x, int y, int sx, int sy, float time, core::Vec2 pivot, int rot);
    ui::Loader* Picture(int id) const { return pictures_.Get(id); }

    void ShortcutClick(const ButtonBind& bind);

    // Buttons, bound while entered.
    void MenuClick() override;
    void FireClick() override;
    void TriaClick() override;
    void QuadClick() override;
    void MoveInput(InputType dir) override;

    // The world point as a point of hppanel, or of the UI root.
    static core::Vec2 GetHpPos(core::Vec3 world);
    static core::Vec2 GetUiPos(core::Vec3 world);

    // RunHud.
    int RunState() const override { return isRun; }
    void ShowMini(core::Vec3 world, const std::string& content, int speed, bool wait) override;
    void ShowDialog(int position, bool background, const std::string& content, int speed,
                    std::function<void()> confirmed, bool wait) override;
    void ShowOption(const std::vector<std::string>& options,
                    std::function<void(int)> picked) override;
    void ShowInputText(std::function<void(int)> entered) override;
    void ShowTimer(const std::string& text) override;
    void HideTimer() override;
    void ShowImage(int number, const std::string& file, float x, float y, float scaleX,
                   float scaleY, core::Vec2 pivot, float rotation) override;
    void AniImage(int number, float x, float y, float scaleX, float scaleY, float rotation,
                  float seconds) override;
    void HideImage(int number) override;
    void HideAllImg() override;
    void OpenFinsh() override;
    void OpenTitle() override;
    void OpenMenu() override;
    void OpenSeve() override;
    void OpenRead() override;
    void OpenGood() override;
    void OpenEqu() override;
    void OpenShop(const ShopModel& shop) override;
    void ShowInput(bool shown) override;
    void ShowInfo(bool shown) override;
    core::Vec2 GetScreenPos(core::Vec3 world) const override;
    std::optional<core::Vec3> TapThisFrame() const override;
    void Toast(const std::string& text) override;
    std::string FrontBox() const override;
    Shown Showing() const override;

    // The screens the HUD opens that other parts of the program build: each
    // gets the HUD's request (a title text for save and load, the shop).
    struct Screens {
        std::function<void()> menu, goods, equipment, finish;
        std::function<void(bool save)> saveLoad;
        std::function<void(const ShopModel&)> shop;
    };
    static inline Screens screens;

    std::shared_ptr<RunUI::UI_RunPanel> view;
    std::unique_ptr<EventManager> eventmanager;
    std::unique_ptr<HudWorld> world;
    // The run's session while the HUD is initialised; null before and after.
    GameSession* Session() const { return session_.get(); }

  protected:
    void OnInit() override;
    void OnEnter() override;
    void OnExit() override;
    void OnDispose() override;

  private:
    void OnUpdate(const std::any&);
    void LoadGame(const Info& info);
    bool Waiting() const;
    core::Vec2 WorldToPanel(core::Vec3 world, ui::Object* panel) const;

    TextBoxPanel boxes_{[] { isRun = 1; }};
    PictureLayer pictures_;
    std::unique_ptr<GameSession> session_;
    // The fighters' view of the HUD; it outlives the world whose actors hold it.
    std::unique_ptr<FighterHud> fighterHud_;
    std::uint64_t dumpSection_ = 0;  // the runtime's, while running
    bool updating_ = false;
};
