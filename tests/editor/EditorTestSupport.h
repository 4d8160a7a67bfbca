#pragma once
// Set-up for the event editor's screens: an app with a fixed frame time, a
// scene, a UI root of 720 x 1280 on the app, the editor package bound, toasts
// recorded, and helpers that press buttons and rows the way a tap does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <filesystem>

#include "data/Config.h"
#include "data/DataManager.h"
#include "data/SingleData.h"
#include "engine/App.h"
#include "engine/InputInjector.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "frame/DialogManager.h"
#include "frame/PopupManager.h"
#include "frame/StateManager.h"
#include "frame/UIManager.h"
#include "frame/UIRoot.h"
#include "frame/views/EventEditorBinder.h"
#include "frame/views/EventEditorViews.h"
#include "ui/Event.h"
#include "ui/List.h"
#include "ui/Loader.h"
#include "ui/Package.h"
#include "ui/Root.h"
#include "ui/Timers.h"

namespace editortest {

// A screen under everything the tests open, so pickers have a current state.
class HostScreen : public BaseController {
  protected:
    void OnInit() override {
        uiType = UIType::Normal;
        mview = std::make_shared<ui::Component>();
        BaseController::OnInit();
    }
};

class EditorScreenTest : public ::testing::Test {
  protected:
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
        SingleData::variables = std::make_shared<std::vector<std::string>>();
        SingleData::switches = std::make_shared<std::vector<std::string>>();
    }
    void TearDown() override {
        StateManager::DestroyOnQuit();
        DialogManager::Reset();
        PopupManager::Reset();
        UIManager::Reset();
        UIRoot::Reset();
        ui::Root::Reset();
        ui::Timers::Reset();
        ui::Package::RemoveAllPackages();
        ui::Package::ClearPackageItemExtensions();
        // A test that draws registers the program's loader; the tests after it
        // have no graphics context, and their loaders must not try to decode.
        ui::Loader::SetLoaderFactory({});
        SingleData::Reset();
        DataManager::Reset();
        Config::ProjectPath.clear();
        Config::isGame = true;
    }
    // Pushes a host screen and lets it enter, so children have a parent.
    HostScreen* Host() {
        if (!host_) {
            host_ = BaseController::CreateK<HostScreen>();
            StateManager::Instance()->Push(host_);
            app_.Step(2);
        }
        return host_;
    }
    static void Click(ui::Object* o) {
        ASSERT_NE(o, nullptr);
        o->DispatchEvent(ui::Events::kClick);
    }
    // A tap on a button: presses it as the toolkit's click does (radio and
    // check buttons change their selection and related controllers).
    static void Press(ui::Object* o) {
        auto* b = dynamic_cast<ui::Button*>(o);
        ASSERT_NE(b, nullptr);
        b->FireClick(false);
    }
    // A tap on the row at `index` of a list (virtual lists: a visible row).
    static void TapRow(ui::List* list, int index) {
        ASSERT_NE(list, nullptr);
        const int child = list->ItemIndexToChildIndex(index);
        ui::Object* row = list->GetChildAt(child);
        ASSERT_NE(row, nullptr) << "row " << index << " is not built";
        row->DispatchEvent(ui::Events::kClick);
    }
    // The open text input and question dialogs (null when none is open).
    static InputDialogUIController* OpenInput() {
        auto& pool = DialogManager::Inst().inputPool;
        for (auto it = pool.rbegin(); it != pool.rend(); ++it)
            if (auto* d = static_cast<InputDialogUIController*>(it->Get()); d && d->isRunning())
                return d;
        return nullptr;
    }
    static NormalDialogUIController* OpenQuestion() {
        auto& pool = DialogManager::Inst().normalPool;
        for (auto it = pool.rbegin(); it != pool.rend(); ++it)
            if (auto* d = static_cast<NormalDialogUIController*>(it->Get()); d && d->isRunning())
                return d;
        return nullptr;
    }
    // Answers the open question dialog.
    static void Answer(bool yes) {
        NormalDialogUIController* d = OpenQuestion();
        ASSERT_NE(d, nullptr) << "no question is open";
        Click(yes ? static_cast<ui::Object*>(d->view->m_confirmBtn) : d->view->m_cancelBtn);
    }
    // A finger's tap on the middle of an object, as a device sends it.
    void TapOn(ui::Object* o) {
        ASSERT_NE(o, nullptr);
        const ui::Vec2 c = o->LocalToGlobal({o->Width() / 2, o->Height() / 2});
        input_.TouchDown(1, c.x, c.y);
        app_.Step(1);
        input_.TouchUp(1, c.x, c.y);
        app_.Step(2);
    }
    static std::vector<std::string> Names(std::initializer_list<const char*> names) {
        return {names.begin(), names.end()};
    }

    // A copy of the template project in a scratch folder, opened as the
    // editor opens a project (its lists in SingleData).
    std::filesystem::path OpenTemplateProject() {
        namespace fs = std::filesystem;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const fs::path dir = fs::path(VELLOMAR_TEST_OUTPUT_DIR) / "scratch" /
                             (std::string(info->test_suite_name()) + "." + info->name()) /
                             "Project";
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::create_directories(dir);
        fs::copy(fs::path(VELLOMAR_SHIPPED_ASSETS_DIR) / "NewProject", dir,
                 fs::copy_options::recursive);
        Config::isGame = false;
        Config::ProjectPath = dir.string();
        SingleData::Load();
        return dir;
    }

    engine::App app_;
    engine::Scene scene_;
    engine::InputInjector input_{app_};
    std::vector<std::string> toasts_;
    HostScreen* host_ = nullptr;
};

}  // namespace editortest
