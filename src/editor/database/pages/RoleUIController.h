#pragma once
// The actor page of the database: name, description, character sheet,
// career, starting and highest level, and the starting equipment of the five
// slots (edited in a small pop-up). The career, the sheet and the slots go
// into the record at once, the description and levels when the form is
// written back. Writes "rolelist.json" when it goes. Main thread only.
#include <memory>

#include "data/DatabaseModels.h"
#include "editor/database/DatabasePage.h"
#include "frame/views/EventEditorViews.h"

class RoleUIController : public DatabasePage<RoleModel, EventEditor::UI_RolePanel> {
  public:
    static constexpr int kMinLevel = 1;
    static constexpr int kMaxLevel = 99;
    // Where the portrait falls back to when the sheet cannot be shown.
    static constexpr const char* kNoPortrait = "ui://glvlvwg8sixe2u";

    // The slot tapped last.
    int selectindex = 0;

    // The portrait loader's address for a sheet: its first cell.
    static std::string PortraitUrl(const std::string& sheet);

  protected:
    void InitForm(EventEditor::UI_RolePanel& panel) override;
    void EnterForm(EventEditor::UI_RolePanel& panel) override;
    void ShowRecord(EventEditor::UI_RolePanel& panel, RoleModel& actor) override;
    void StoreRecord(EventEditor::UI_RolePanel& panel, RoleModel& actor) override;
    void ClearForm(EventEditor::UI_RolePanel& panel) override;
    void OnDispose() override;

  private:
    void CareerChange();
    void EquiRender(int index, ui::Object* item);
    void EquiClick(ui::EventContext& context);
    void ClickLoader();
    void ShowPortrait();
    void RedrawSlots();
};

// The pop-up of one starting-equipment slot: the items the career may equip
// there under a none row, and the lock. Hands back a new slot, or nothing.
class SEquiUIController : public BaseController {
  public:
    struct Info {
        int careerid = 0;
        int freeze = 0;
        // The slot, 0 weapon to 4 accessory.
        int id = 0;
    };

    std::shared_ptr<EventEditor::UI_SEquiPop> view;

  protected:
    void OnInit() override;
    void OnEnter() override;
    void OnDispose() override;
    void ClickConfirm() override;
};
