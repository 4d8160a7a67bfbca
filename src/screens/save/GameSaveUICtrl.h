#pragma once
// The save and load screen: six slots with their labels; fire or a tap writes
// the running game into the chosen slot (save) or loads the slot into the HUD
// (load). What it does is the opener's choice (Info::mode); the title text it
// shows is only a caption, so two equal or empty captions never turn a load
// into a save.
#include <memory>
#include <string>

#include "screens/base/GameBaseUICtrl.h"
#include "screens/save/SaveSlots.h"
#include "ui/Event.h"
#include "ui/List.h"

namespace RunUI {
class UI_SavePanel;
}
class SaveDataServer;

class GameSaveUICtrl : public GameBaseUICtrl {
  public:
    struct Info {
        SaveMode mode = SaveMode::Load;
        std::string title;
    };
    static constexpr const char* kSaved = "已存档";
    static constexpr const char* kSaveFailed = "存档失败";

    // The captions of the two uses: terms 10 and 11.
    static std::string SaveString();
    static std::string ReadString();
    // The screen for one use, captioned by its term.
    static GameSaveUICtrl* CreateSave();
    static GameSaveUICtrl* CreateLoad();

    void MenuClick() override;
    void FireClick() override;
    void MoveInput(InputType dir) override;

    SaveMode mode() const { return mode_; }
    int selected() const;

    std::shared_ptr<RunUI::UI_SavePanel> view;
    std::string title;

  protected:
    void OnInit() override;
    void OnEnter() override;

  private:
    void RenderItem(int index, ui::Object* row);
    void ClickItem(ui::EventContext& ctx);
    void Save(int slot);
    void Load(int slot);

    SaveMode mode_ = SaveMode::Load;
    std::shared_ptr<SaveDataServer> labels_;
};
