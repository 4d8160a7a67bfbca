#pragma once
// The common-event page of the database: the project's common events (add,
// remove the last, rename, copy and paste a whole one) and, for the selected
// one, its name, trigger, condition switch and command list. It edits the
// project's list in memory and writes "commonevent.json" when it is released.
// The panel is the cached one; what this page wires on it goes at release.
// Main thread only.
#include <memory>

#include "data/EventModels.h"
#include "editor/database/ListOperate.h"
#include "editor/events/commandlist/CommandListView.h"
#include "frame/BaseController.h"
#include "frame/views/EventEditorViews.h"

class ComEventUIController : public BaseController {
  public:
    // The panel's page switch: the command menu's page.
    static constexpr int kMenuPage = 1;

    // The selected common event; none while there is none.
    CommonEvModel* currentModel();
    void ClickItem();
    void RefreshView();
    // The condition switch of the selected common event, from its button.
    void StoreCondition();

    std::shared_ptr<EventEditor::UI_ComEventPanel> view;
    std::shared_ptr<CommandDataServer> commandData() const { return listView.commandData; }
    ListOperate<CommonEvModel>::List comevlist;
    int lastIndex = -1;
    std::unique_ptr<ListOperate<CommonEvModel>> listOperate;
    CommandListView listView;

  protected:
    void OnInit() override;
    void OnEnter() override;
    void OnExit() override;
    void OnDispose() override;
    void ClickReturn() override;

  private:
    void OnCondition(ui::EventContext& ctx);
    void OnTrigger(ui::EventContext& ctx);
    void Wire(bool on);
    bool released_ = false;
};
