#pragma once
// The common-event page of the database: the project's common events (add,
// remove the last, rename, copy and paste a whole one) and, for the selected
// one, its name, trigger, condition switch and command list. It edits the
// project's list in memory and writes "commonevent.json" when it goes.
// Main thread only.
#include <memory>

#include "data/EventModels.h"
#include "editor/database/DatabasePage.h"
#include "editor/events/commandlist/CommandListView.h"
#include "frame/views/EventEditorViews.h"

class ComEventUIController : public DatabasePage<CommonEvModel, EventEditor::UI_ComEventPanel> {
  public:
    // The panel's page switch: the command menu's page.
    static constexpr int kMenuPage = 1;

    // The condition switch of the selected common event, from its button.
    void StoreCondition();

    std::shared_ptr<CommandDataServer> commandData() const { return listView.commandData; }
    CommandListView listView;

  protected:
    void InitForm(EventEditor::UI_ComEventPanel& panel) override;
    void ShowRecord(EventEditor::UI_ComEventPanel& panel, CommonEvModel& event) override;
    void StoreRecord(EventEditor::UI_ComEventPanel& panel, CommonEvModel& event) override;
    void ClearForm(EventEditor::UI_ComEventPanel& panel) override;
    void OnEnter() override;
    void OnExit() override;
    void OnDispose() override;
    void ClickReturn() override;

  private:
    void OnCondition(ui::EventContext& ctx);
    void OnTrigger(ui::EventContext& ctx);
};
