// Switching between two database pages of 200 records each (the actor page
// and the common-event page; the bullet page, with its live preview, and the
// actor page), as the title bar's page list does: the new page built on its
// cached panel and shown, the old one disposed with its table written. One
// iteration is one switch and the frame that applies it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "data/Config.h"
#include "data/DataManager.h"
#include "data/SingleData.h"
#include "editor/database/ListOperate.h"
#include "editor/database/MoreListController.h"
#include "engine/App.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "frame/PopupManager.h"
#include "frame/StateManager.h"
#include "frame/views/EventEditorBinder.h"
#include "ui/Package.h"
#include "ui/Root.h"

namespace {

constexpr int kActorPage = 1;
constexpr int kCommonEventPage = 8;
constexpr int kBulletPage = 10;

class Host : public BaseController {
  protected:
    void OnInit() override {
        uiType = UIType::Normal;
        mview = std::make_shared<ui::Component>();
        BaseController::OnInit();
    }
};

void BM_SwitchBetweenTwoPagesOf200Records(benchmark::State& state) {
    namespace fs = std::filesystem;
    engine::App app;
    engine::Scene scene{&app};
    app.GetClock().SetFixedFrameTime(1.0 / 60);
    ui::Root::Inst().SetScreenSize(720, 1280);
    ui::Root::Inst().Attach(app);
    ui::Package::AddPackage((engine::Resources::Folder() / "UI/EventEditor").string());
    EventEditorBinder::BindAll();
    PopupManager::SetCompoment([](const std::string&) { return nullptr; });

    const fs::path project = fs::temp_directory_path() / "vellomar-database-page-bench";
    std::error_code ec;
    fs::remove_all(project, ec);
    fs::copy(engine::Resources::Folder() / "NewProject", project, fs::copy_options::recursive, ec);
    Config::isGame = false;
    Config::ProjectPath = project.string();
    SingleData::Load();
    SingleData::roles->resize(200);
    SingleData::comeves->resize(200);
    SingleData::bullets->resize(200);
    for (int i = 0; i < 200; ++i) {
        (*SingleData::roles)[static_cast<std::size_t>(i)].id = i;
        (*SingleData::roles)[static_cast<std::size_t>(i)].name = "actor " + std::to_string(i);
        (*SingleData::comeves)[static_cast<std::size_t>(i)].id = i;
        (*SingleData::comeves)[static_cast<std::size_t>(i)].name = "event " + std::to_string(i);
        (*SingleData::bullets)[static_cast<std::size_t>(i)].id = i;
        (*SingleData::bullets)[static_cast<std::size_t>(i)].name = "bullet " + std::to_string(i);
    }
    ListOperateStatic::Release();

    StateManager* nav = StateManager::Instance();
    nav->Push(BaseController::CreateK<Host>());
    app.Step(2);
    const int first = static_cast<int>(state.range(0));
    const int second = static_cast<int>(state.range(1));
    nav->Push(MoreListController::CheckView(first));
    app.Step(12);
    int next = second;
    for (auto _ : state) {
        nav->Replace(MoreListController::CheckView(next), true);
        app.Step(1);
        next = next == first ? second : first;
    }
    StateManager::DestroyOnQuit();
    ui::Root::Reset();
    ui::Package::RemoveAllPackages();
    SingleData::Reset();
    DataManager::Reset();
    fs::remove_all(project, ec);
}
BENCHMARK(BM_SwitchBetweenTwoPagesOf200Records)
    ->Args({kActorPage, kCommonEventPage})
    ->Args({kBulletPage, kActorPage})
    ->Unit(benchmark::kMillisecond);

}  // namespace
