#pragma once
// Set-up for the database pages: the template project opened as the editor
// opens it, the remembered rows and the stored page number cleared, a host
// screen under the pages, and helpers that open, switch and close pages the
// way their buttons do.
#include <gtest/gtest.h>

#include <string>

#include "data/ProcessState.h"
#include "editor/EditorTestSupport.h"
#include "editor/database/DatabasePage.h"
#include "editor/database/MoreListController.h"

namespace editortest {

class DatabasePageTest : public EditorScreenTest {
  protected:
    void SetUp() override {
        ConfigState::Reset();
        EditorScreenTest::SetUp();
        project_ = OpenTemplateProject();
        ListOperateStatic::Release();
        Host();
    }
    void TearDown() override {
        EditorScreenTest::TearDown();
        ConfigState::Reset();
    }
    // The page on top of the screens.
    static UState* Current() { return StateManager::Instance()->CurState(); }
    template <class T>
    T* CurrentAs() {
        return dynamic_cast<T*>(Current());
    }
    // Opens page `index` as the map list's button does, and lets it enter.
    UState* OpenPage(int index) {
        ConfigState::Preferences().SetInt(MoreListController::kSettingKey, index);
        MoreListController::SwitchOpen();
        app_.Step(6);
        return Current();
    }
    // The top bar of the current page.
    static EventEditor::UI_MoreBar* Bar() {
        auto* page = dynamic_cast<BaseController*>(Current());
        if (!page || !page->mview) return nullptr;
        return dynamic_cast<EventEditor::UI_MoreBar*>(page->mview->GetChild("top"));
    }
    // Picks page `index` in the current page's top-bar list.
    void SwitchTo(int index) {
        EventEditor::UI_MoreBar* bar = Bar();
        ASSERT_NE(bar, nullptr);
        Click(bar->m_n58);
        TapRow(bar->m_moreList, index);
        app_.Step(6);
    }
    // The top bar's back button.
    void ClosePage() {
        EventEditor::UI_MoreBar* bar = Bar();
        ASSERT_NE(bar, nullptr);
        Click(bar->m_com_btn);
        app_.Step(3);
    }
    // A store of type S reading the file at `path` afresh.
    template <class S>
    static S Reread(const std::string& path) {
        S store;
        store.InitData(std::any(path));
        return store;
    }

    std::filesystem::path project_;
};

}  // namespace editortest
