#pragma once
// The map-preview dialogs opened the way the editor opens them: a copy of the
// template project, the map editor on its first map (so the map store, the map
// path and the map's events are the editor's own), a command list registered
// as the one being edited, and a hidden window with the scene drawn, so the
// previews build their chunks and the mini camera renders.
#include <gtest/gtest.h>

#include <optional>

#include "data/CommandModels.h"
#include "data/MapStores.h"
#include "editor/events/commandlist/CommandDataServer.h"
#include "editor/events/dialogs/CommandDialog.h"
#include "editor/events/palette/EventOpUIController.h"
#include "editor/map/MapEditorUIController.h"
#include "editor/map/MapScreensTestSupport.h"
#include "editor/pickers/ValueUIController.h"
#include "engine/InputInjector.h"
#include "mapengine/CameraController.h"
#include "mapengine/Cameras.h"
#include "mapengine/MapPointer.h"
#include "mapengine/ResCreator.h"
#include "services/images/GM.h"
#include "services/images/TextureLoader.h"
#include "support/SceneWindow.h"

namespace dialogtest {

namespace fs = std::filesystem;

// Everything a dialog could leave changed on the mini camera and the camera
// controller.
struct CameraSnapshot {
    engine::Rect rect;
    engine::Color background;
    float size = 0;
    engine::Vec3 position;
    bool miniOn = false, mainOn = false;
    bool hasTarget = false, hasPostProcess = false;
    bool controllerOn = false;
    engine::Camera* controllerCamera = nullptr;
    bool hasClickAction = false;
    engine::Vec3 minPos, maxPos;
    float minScale = 0, maxScale = 0;
    bool hasOverUiTest = false;

    static CameraSnapshot Take() {
        CameraSnapshot s;
        engine::Camera* mini = Cameras::mini();
        s.rect = mini->rect;
        s.background = mini->backgroundColor;
        s.size = mini->orthographicSize;
        s.position = mini->Object()->Position();
        s.miniOn = mini->Enabled();
        s.mainOn = Cameras::main() && Cameras::main()->Enabled();
        s.hasTarget = mini->targetTexture != nullptr;
        s.hasPostProcess = mini->postProcess != nullptr;
        CameraController* c = CameraController::Inst();
        s.controllerOn = c->Enabled();
        s.controllerCamera = c->camera;
        s.hasClickAction = static_cast<bool>(c->clickAction);
        s.minPos = c->minPos;
        s.maxPos = c->maxPos;
        s.minScale = c->minScale;
        s.maxScale = c->maxScale;
        s.hasOverUiTest = static_cast<bool>(MapPointer::CurrentOverUiTest());
        return s;
    }
};

inline void ExpectSame(const CameraSnapshot& a, const CameraSnapshot& b) {
    EXPECT_EQ(a.rect.x, b.rect.x);
    EXPECT_EQ(a.rect.y, b.rect.y);
    EXPECT_EQ(a.rect.width, b.rect.width);
    EXPECT_EQ(a.rect.height, b.rect.height);
    EXPECT_EQ(a.background.r, b.background.r);
    EXPECT_EQ(a.background.g, b.background.g);
    EXPECT_EQ(a.background.b, b.background.b);
    EXPECT_EQ(a.background.a, b.background.a);
    EXPECT_EQ(a.size, b.size);
    EXPECT_EQ(a.position.x, b.position.x);
    EXPECT_EQ(a.position.y, b.position.y);
    EXPECT_EQ(a.position.z, b.position.z);
    EXPECT_EQ(a.miniOn, b.miniOn);
    EXPECT_EQ(a.mainOn, b.mainOn);
    EXPECT_EQ(a.hasTarget, b.hasTarget);
    EXPECT_EQ(a.hasPostProcess, b.hasPostProcess);
    EXPECT_EQ(a.controllerOn, b.controllerOn);
    EXPECT_EQ(a.controllerCamera, b.controllerCamera);
    EXPECT_EQ(a.hasClickAction, b.hasClickAction);
    EXPECT_EQ(a.minPos.x, b.minPos.x);
    EXPECT_EQ(a.minPos.y, b.minPos.y);
    EXPECT_EQ(a.maxPos.x, b.maxPos.x);
    EXPECT_EQ(a.maxPos.y, b.maxPos.y);
    EXPECT_EQ(a.minScale, b.minScale);
    EXPECT_EQ(a.maxScale, b.maxScale);
    EXPECT_EQ(a.hasOverUiTest, b.hasOverUiTest);
}

// A screen pushed over a dialog, as a test play or another editor page is.
class CoverPage : public BaseController {
  protected:
    void OnInit() override {
        mview = std::make_shared<ui::Component>();
        mview->SetSize(720, 1280);
        BaseController::OnInit();
    }
};

class MapDialogTest : public maptest::MapScreenTest {
  protected:
    void SetUp() override {
        MapScreenTest::SetUp();
        std::string error;
        scene_ = testsupport::SceneWindow::Open(app_, &error);
        ASSERT_NE(scene_, nullptr) << error;
        app_.GetInput().SetWindowSize(720, 1280);
        TextureLoader::Register();
        ResCreator::Load();
        inject_ = std::make_unique<engine::InputInjector>(app_);
        engine::Camera* camera = scene_->MainCamera();
        camera->nearClip = -20;
        camera->farClip = 20;
        SingleData::Load();
        SingleData::variables->assign({"v0", "v1", "v2", "v3", "v4", "v5"});
        EventOpUIController::ClearDialogs();
        MapListUIController::Seams().createMapEditor =
            MapListUIController::DefaultSeams().createMapEditor;
        UState* s = MapListUIController::Seams().createMapEditor(0);
        editor_ = dynamic_cast<MapEditorUIController*>(s);
        ASSERT_NE(editor_, nullptr);
        StateManager::Instance()->Push(s);
        app_.Step(12);
        UseList(CommandDataServer::EventType::Local);
    }
    void TearDown() override {
        StateManager::DestroyOnQuit();
        app_.Step(1);
        EventOpUIController::ClearDialogs();
        MapScreenTest::TearDown();
        ResCreator::Reset();
        GM::TextureDispose();
        inject_.reset();
        scene_.reset();
    }

    // The list the dialogs' results go into, edited at its first line.
    void UseList(CommandDataServer::EventType type) {
        list_ = NewCommandList();
        auto engine = DataManager::Init<CommandDataServer>(CommandDataServer::Info{&list_, type});
        engine->OperateItem(0, 0, false, 0);
    }

    // Opens dialog D on a copy of the record as the palette does, with a
    // callback that keeps what comes back, and lets it enter.
    template <class D>
    D* Open(const CommandRecord& record) {
        result_.reset();
        delivered_ = 0;
        D* dialog = BaseController::CreateK<D>(ScreenData(record), [this](const ScreenData& d) {
            ++delivered_;
            if (const auto* r = d.Holds<CommandRecord>() ? d.Get<CommandRecord>() : nullptr)
                result_ = *r;
        });
        dialog->Preload();
        StateManager::Instance()->Push(dialog);
        app_.Step(12);
        return dialog;
    }
    // The title bar's confirm and back buttons.
    template <class D>
    static void Confirm(D* dialog) {
        dialog->view->m_top->m_com_btn->DispatchEvent(ui::Events::kClick);
    }
    template <class D>
    static void Back(D* dialog) {
        dialog->view->m_top->m_back_btn->DispatchEvent(ui::Events::kClick);
    }
    template <class T>
    const T* Result() const {
        return result_ && *result_ ? result_->template As<T>() : nullptr;
    }
    // The variable picker open over a dialog: picks a row and confirms.
    void PickVariable(UState* over, int row) {
        ValueUIController* picker = nullptr;
        for (UState* child : over->children())
            if (auto* p = dynamic_cast<ValueUIController*>(child)) picker = p;
        ASSERT_NE(picker, nullptr) << "no variable picker is open";
        app_.Step(4);
        ui::List* list = picker->View()->m_valueList;
        list->GetChildAt(list->ItemIndexToChildIndex(row))->DispatchEvent(ui::Events::kClick);
        picker->View()->m_top->m_com_btn->DispatchEvent(ui::Events::kClick);
        app_.Step(4);
    }
    // The centre of a map cell in window pixels, through the mini camera.
    static engine::Vec2 CellPoint(int x, int y) {
        const engine::Vec3 s = Cameras::mini()->WorldToScreenPoint({x + 0.5f, -y - 0.5f, 0});
        return {s.x, 1280.f - s.y};
    }
    void Tap(engine::Vec2 p) {
        inject_->MouseMove(p.x, p.y);
        inject_->MouseDown(engine::MouseButton::Left, p.x, p.y);
        app_.Step(1);
        inject_->MouseUp(engine::MouseButton::Left, p.x, p.y);
        app_.Step(2);
    }
    // The cameras as they are while a plain screen covers the current one:
    // what a dialog finds when it enters, and must leave when it exits.
    CameraSnapshot TakeUnderCover() {
        auto* cover = BaseController::CreateK<CoverPage>();
        StateManager::Instance()->Push(cover);
        app_.Step(4);
        const CameraSnapshot s = CameraSnapshot::Take();
        StateManager::Instance()->Pop();
        app_.Step(4);
        return s;
    }
    std::shared_ptr<MapInfoModel> SavedMap() const {
        return EventDataServer::GetMapInfo(DataFile("map0.json").string());
    }

    std::unique_ptr<testsupport::SceneWindow> scene_;
    std::unique_ptr<engine::InputInjector> inject_;
    MapEditorUIController* editor_ = nullptr;
    CommandList list_;
    std::optional<CommandRecord> result_;
    int delivered_ = 0;
};

}  // namespace dialogtest
