// Opening the map-event editor on an event whose page holds 5,000 command
// lines, from the push to the first frame that shows it (the cached panel
// filled, a new engine registered, the pop-ups filled, the list's visible rows
// bound and drawn), and switching between two such pages.
#include <benchmark/benchmark.h>

#include <string>

#include "data/CommandModels.h"
#include "data/SingleData.h"
#include "editor/events/EventEditorUIController.h"
#include "engine/App.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "frame/StateManager.h"
#include "frame/views/EventEditorBinder.h"
#include "ui/Package.h"
#include "ui/Root.h"

namespace {

EventPageModel BigPage() {
    EventPageModel page;
    page.CommandList.clear();
    while (page.CommandList.size() < 4999) {
        DialogModel line;
        line.content = "line " + std::to_string(page.CommandList.size());
        page.CommandList.push_back(line);
    }
    page.CommandList.push_back(AddModel{});
    return page;
}

struct Fixture {
    Fixture() {
        app.GetClock().SetFixedFrameTime(1.0 / 60);
        ui::Root::Inst().SetScreenSize(720, 1280);
        ui::Root::Inst().Attach(app);
        ui::Package::AddPackage((engine::Resources::Folder() / "UI/EventEditor").string());
        EventEditorBinder::BindAll();
        SingleData::switches = std::make_shared<std::vector<std::string>>(10, "s");
        SingleData::variables = std::make_shared<std::vector<std::string>>(10, "v");
        event.Name = "Big";
        event.PageList.emplace();
        event.PageList->push_back(BigPage());
        event.PageList->push_back(BigPage());
    }
    engine::App app;
    engine::Scene scene{&app};
    MapElementModel event;
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

void BM_OpenEventEditor5000(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        auto* editor = EventEditorUIController::Inst(f.event, {}, false);
        StateManager::Instance()->Push(editor);
        f.app.Step(1);  // entered and drawn in this frame
        state.PauseTiming();
        editor->RemoveFromParent(true);
        f.app.Step(2);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenEventEditor5000)->Unit(benchmark::kMillisecond);

void BM_SwitchPage5000(benchmark::State& state) {
    Fixture& f = Shared();
    auto* editor = EventEditorUIController::Inst(f.event, {}, false);
    StateManager::Instance()->Push(editor);
    f.app.Step(3);
    int page = 0;
    for (auto _ : state) {
        page = 1 - page;
        editor->ClickPageRow(page);
        f.app.Step(1);
    }
    editor->RemoveFromParent(true);
    f.app.Step(2);
}
BENCHMARK(BM_SwitchPage5000)->Unit(benchmark::kMillisecond);

}  // namespace
