#pragma once
// A stand-in editor for the command list's tests: a full page showing the
// map-event editor's panel (or the common-event editor's) with its list view
// bound, on an app with a fixed frame time and the editor package, toasts
// recorded, and input injected the way a device sends it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "data/SingleData.h"
#include "editor/CommandListNotation.h"
#include "editor/events/commandlist/CommandListView.h"
#include "editor/events/palette/EventOpUIController.h"
#include "engine/App.h"
#include "engine/InputInjector.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "frame/BaseController.h"
#include "frame/PopupManager.h"
#include "frame/StateManager.h"
#include "frame/UIManager.h"
#include "frame/UIRoot.h"
#include "frame/views/EventEditorBinder.h"
#include "frame/views/EventEditorViews.h"
#include "ui/Package.h"
#include "ui/Root.h"
#include "ui/ScrollPane.h"
#include "ui/Timers.h"

namespace listtest {

// The page: the panel with its list; every entry shows the list again with
// a new engine, as the map-event editor does after a dialog.
class ListPage : public BaseController {
  public:
    // The common-event editor's menu pastes at once, even with no clipboard.
    static inline bool menuPasteNeedsClipboard = true;
    CommandList commands;
    CommandListView listView;
    std::shared_ptr<EventEditor::UI_EventPanel> panel;
    int entries = 0;

  protected:
    void OnInit() override {
        panel = EventEditor::UI_EventPanel::CreateInstance();
        mview = panel;
        BaseController::OnInit();
        CommandListView::Parts parts;
        parts.list = panel->m_eventList;
        parts.dummy = panel->m_dummy;
        parts.multChange = panel->m_MultChange;
        parts.optionPop = panel->m_optionPop;
        parts.pageSwitch = panel->m_c1;
        parts.menuPage = 4;
        parts.dragSwitch = panel->m_c2;
        parts.owner = this;
        parts.menuPasteNeedsClipboard = menuPasteNeedsClipboard;
        listView.Bind(parts);
    }
    void OnEnter() override {
        BaseController::OnEnter();
        ++entries;
        listView.ShowList(commands, CommandDataServer::EventType::Local);
    }
    void OnExit() override {
        listView.CancelDrag();
        BaseController::OnExit();
    }
};

// A page pushed over the list page, which then leaves the screen.
class BlankPage : public BaseController {
  protected:
    void OnInit() override {
        mview = std::make_shared<ui::Component>();
        mview->SetSize(720, 1280);
        BaseController::OnInit();
    }
};

class CommandListTest : public ::testing::Test {
  public:
    void SetUp() override {
        app_.GetClock().SetFixedFrameTime(0.05);
        ui::Root::Inst().SetScreenSize(720, 1280);
        ui::Root::Inst().Attach(app_);
        auto r = ui::Package::AddPackage((engine::Resources::Folder() / "UI/EventEditor").string());
        ASSERT_TRUE(r) << r.error;
        EventEditorBinder::BindAll();
        PopupManager::SetCompoment([this](const std::string& text) {
            toasts_.push_back(text);
            return PopupManager::EditorToast(text);
        });
        SingleData::Reset();
        EventOpUIController::ClearDialogs();
        ListPage::menuPasteNeedsClipboard = true;
    }
    void TearDown() override {
        StateManager::DestroyOnQuit();
        app_.Step(1);
        EventOpUIController::ClearDialogs();
        PopupManager::Reset();
        UIManager::Reset();
        UIRoot::Reset();
        ui::Root::Reset();
        ui::Timers::Reset();
        ui::Package::RemoveAllPackages();
        ui::Package::ClearPackageItemExtensions();
        SingleData::Reset();
        DataManager::Reset();
    }

    // Opens the page on `lines` and lets its slide end.
    ListPage* Open(const std::string& lines, int editMode = 2) {
        page_ = BaseController::CreateK<ListPage>();
        page_->commands = notation::Parse(lines);
        StateManager::Instance()->Push(page_);
        app_.Step(6);
        Mode(editMode);
        return page_;
    }
    void Mode(int editMode) { page_->panel->m_MultChange->m_c3->SetSelectedIndex(editMode); }
    std::string Lines() const { return notation::Describe(page_->commands); }
    CommandListView& View() { return page_->listView; }
    ui::List* List() { return page_->panel->m_eventList; }

    // The screen height of the middle of row i, as the list shows it now.
    float RowY(int i) {
        ui::List* list = List();
        const float top = list->LocalToGlobal({0, 0}).y;
        return top + View().commandItemHeight * i + 44 - list->GetScrollPane()->PosY();
    }
    // A finger pressed at (x, y), moved in steps to y2 (one frame a step).
    void Press(float x, float y) {
        input_.TouchDown(1, x, y);
        app_.Step(1);
    }
    void MoveTo(float x, float y, int steps = 1) {
        for (int s = 1; s <= steps; ++s) {
            input_.TouchMove(1, x, lastY_ + (y - lastY_) * s / steps);
            app_.Step(1);
        }
        lastY_ = y;
    }
    void Lift(float x, float y) {
        input_.TouchUp(1, x, y);
        app_.Step(1);
    }
    // Starts a drag on row i at x: down, then past the drag threshold.
    void Grab(int row, float x = 600) {
        const float y = RowY(row);
        Press(x, y);
        lastY_ = y;
        MoveTo(x, y + 16);
    }
    void Tap(float x, float y) {
        input_.TouchDown(1, x, y);
        app_.Step(1);
        input_.TouchUp(1, x, y);
        app_.Step(1);
    }
    void TapRow(int row) { Tap(300, RowY(row)); }

    engine::App app_;
    engine::Scene scene_;
    engine::InputInjector input_{app_};
    ListPage* page_ = nullptr;
    std::vector<std::string> toasts_;
    float lastY_ = 0;
};

}  // namespace listtest
