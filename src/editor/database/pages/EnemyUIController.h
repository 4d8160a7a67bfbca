#pragma once
// The enemy page of the database: the project's enemies, each with the
// experience and gold it gives, its five stats, weapon, side, two drops
// (edited in the drop pop-up) and its behaviour list (edited in the behaviour
// pop-up, removed through the row's option pop-up). The form is EnemyForm's;
// drops and behaviours go into the record as soon as their pop-up returns.
// Writes "enemies.json" when it goes. Main thread only.
#include <memory>

#include "data/DatabaseModels.h"
#include "editor/database/BehaveUIController.h"
#include "editor/database/DatabasePage.h"
#include "frame/views/EventEditorViews.h"

class EnemyUIController : public DatabasePage<EnemyModel, EventEditor::UI_EnemyPanel> {
  public:
    // The behaviour row being edited; -1 while a new one is being added.
    int lastselect = -1;
    // The page's one behaviour pop-up, made with the page, released with it.
    BehaveUIController* behavePop = nullptr;

    // Open the drop pop-up on drop 1 or 2.
    void Drop1Click() { DropClick(0); }
    void Drop2Click() { DropClick(1); }
    // A new behaviour entry in the behaviour pop-up.
    void AddClick();

  protected:
    void InitForm(EventEditor::UI_EnemyPanel& panel) override;
    void EnterForm(EventEditor::UI_EnemyPanel& panel) override;
    void ShowRecord(EventEditor::UI_EnemyPanel& panel, EnemyModel& enemy) override;
    void StoreRecord(EventEditor::UI_EnemyPanel& panel, EnemyModel& enemy) override;
    void ClearForm(EventEditor::UI_EnemyPanel& panel) override;
    void OnDispose() override;

  private:
    void DropClick(int n);
    void OnDrop(ui::EventContext& ctx);
    void OnAdd(ui::EventContext&) { AddClick(); }
    void renderItem(int index, ui::Object* item);
    void ClickEqui(ui::EventContext& ctx);
    void HideList(ui::EventContext& ctx);
    void EditClick(ui::EventContext& ctx);
    void OnBehaviour(const ScreenData& result);
    // The option pop-up leaves the panel while it shows; the page keeps it
    // alive and puts it back where it was when the page goes.
    std::shared_ptr<ui::Object> edit_;
    int editIndex_ = -1;
    // The pop-up's leaving the stage, while it shows.
    ui::Connection editHide_;
};
