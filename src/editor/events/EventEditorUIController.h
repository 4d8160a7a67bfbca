#pragma once
// The map-event editor: a full page that edits one map event (its name, its
// link to a template, the enemy it stands for) and its pages, up to 20, each
// with its properties (EventPagePops) and its command list (CommandListView).
// It edits the caller's copy of the event and hands it back on confirmation;
// back hands back nothing (the back key asks first when something changed). The panel is the cached one, shared by every
// opening; what this screen wires on it goes when the screen is released.
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "data/EventModels.h"
#include "editor/events/EventPagePops.h"
#include "editor/events/commandlist/CommandListView.h"
#include "frame/BaseController.h"
#include "frame/views/EventEditorViews.h"

class EventEditorUIController : public BaseController {
  public:
    static constexpr int kMaxPages = 20;

    // The screen for `data` (the event to edit), the close callback and the
    // link flag (the event follows a template); the caller pushes it.
    static EventEditorUIController* Inst(MapElementModel data, Callback callBack, bool link);

    // The page being edited and its command list; none while there is none.
    EventPageModel* pageModel();
    ::CommandList* commandList();

    // The page panel's buttons and rows.
    void AddPage();
    void RemovePage();
    void CopyPage();
    void PastePage();
    void ClearPage();
    void ClickPageRow(int index);
    // Registers a new engine for the current page's list and shows it, fills
    // the pop-ups and the graphic from the page.
    void ShowList();
    void RefreshPopView();
    void RefreshHeadView(const std::string& path, int index);
    void OpenGraphic();
    void OpenCustomRoute();
    void Unlink();
    void OpenEnemy();

    std::shared_ptr<EventEditor::UI_EventPanel> view;
    MapElementModel emodel;
    std::shared_ptr<CommandDataServer> commandData() const { return listView.commandData; }
    bool link = false;
    int pageIndex = 0;
    CommandListView listView;
    EventPagePops pops;

  protected:
    void OnInit() override;
    void OnEnter() override;
    void OnExit() override;
    void OnDispose() override;
    void ClickReturn() override;
    void ClickConfirm() override;
    bool HasUnsavedEdits() override;

  private:
    // The event as confirm would hand it back now.
    MapElementModel Edited() const;
    void RenderPage(int index, ui::Object* row);
    void OnPageRow(ui::EventContext& ctx);
    void OnTitleFocusOut(ui::EventContext& ctx);
    void OnPlus(ui::EventContext& ctx);
    void RedrawPages(int highlight);
    int PageCount() const;
    RecordList<EventPageModel>& Pages();
    // The editor's handlers on its cached panel, through the base's wiring.
    void WireHandlers();
    bool entered_ = false;
    MapElementModel asShown_;
};
