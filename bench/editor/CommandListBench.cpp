// Costs of the command list of the event editors on a list of 5,000 lines:
// showing it (a new engine, the virtual list's rows bound and drawn), a frame
// with the list standing still (against the same panel without the list) and a frame that scrolls
// it by a row (with the heap allocations each makes), and cutting and pasting back a 500-line
// block.
#include <benchmark/benchmark.h>

#include <string>

#include "data/CommandModels.h"
#include "data/DataManager.h"
#include "data/SingleData.h"
#include "editor/events/commandlist/CommandDataServer.h"
#include "editor/events/commandlist/CommandListView.h"
#include "engine/App.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "frame/views/EventEditorBinder.h"
#include "frame/views/EventEditorViews.h"
#include "support/AllocationCount.h"
#include "ui/Package.h"
#include "ui/Root.h"
#include "ui/ScrollPane.h"

namespace {

Poly<CommandItemModel> Text(const std::string& words, int layer) {
    DialogModel line;
    line.content = words;
    line.layer = layer;
    return line;
}
template <class T>
Poly<CommandItemModel> At(T line, int layer) {
    line.layer = layer;
    return line;
}

// 5,000 lines: a loop of 500 lines (head, 497 texts, its insertion and
// closing lines) first, then branches of ten lines until the list is full.
CommandList BigList() {
    CommandList list;
    list.push_back(At(LoopModel{}, 0));
    for (int i = 0; i < 497; ++i) list.push_back(Text("line " + std::to_string(i), 1));
    list.push_back(At(AddModel{}, 1));
    list.push_back(At(JudgeEndModel{}, 0));
    while (list.size() + 10 <= 4999) {
        list.push_back(At(DecideModel{}, 0));
        for (int i = 0; i < 7; ++i) list.push_back(Text("then " + std::to_string(i), 1));
        list.push_back(At(AddModel{}, 1));
        list.push_back(At(JudgeEndModel{}, 0));
    }
    while (list.size() < 4999) list.push_back(Text("tail", 0));
    list.push_back(At(AddModel{}, 0));
    return list;
}

struct Editor {
    Editor() {
        app.GetClock().SetFixedFrameTime(1.0 / 60);
        ui::Root::Inst().SetScreenSize(720, 1280);
        ui::Root::Inst().Attach(app);
        ui::Package::AddPackage((engine::Resources::Folder() / "UI/EventEditor").string());
        EventEditorBinder::BindAll();
        panel = EventEditor::UI_EventPanel::CreateInstance();
        ui::Root::Inst().NormalLayer()->AddChild(panel);
        CommandListView::Parts parts;
        parts.list = panel->m_eventList;
        parts.dummy = panel->m_dummy;
        parts.multChange = panel->m_MultChange;
        parts.optionPop = panel->m_optionPop;
        parts.pageSwitch = panel->m_c1;
        parts.menuPage = 4;
        parts.dragSwitch = panel->m_c2;
        view.Bind(parts);
        list = BigList();
        this->parts = parts;
    }
    engine::App app;
    engine::Scene scene{&app};
    std::shared_ptr<EventEditor::UI_EventPanel> panel;
    CommandListView view;
    CommandListView::Parts parts;
    CommandList list;
};

Editor& Shared() {
    static Editor e;
    return e;
}

void BM_ShowList5000(benchmark::State& state) {
    Editor& e = Shared();
    for (auto _ : state) {
        e.view.ShowList(e.list, CommandDataServer::EventType::Local);
        e.app.Step(1);
    }
    state.counters["lines"] = static_cast<double>(e.list.size());
}
BENCHMARK(BM_ShowList5000)->Unit(benchmark::kMillisecond);

void BM_SteadyFrame(benchmark::State& state) {
    Editor& e = Shared();
    e.view.ShowList(e.list, CommandDataServer::EventType::Local);
    e.app.Step(3);
    std::uint64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        const auto before = allocationcount::Count();
        e.app.Step(1);
        allocations += allocationcount::Count() - before;
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMicrosecond);

// The same panel with no list view bound: what a frame costs without the list.
void BM_SteadyFrameWithoutTheList(benchmark::State& state) {
    Editor& e = Shared();
    e.view.Unbind();
    e.panel->m_eventList->SetNumItems(0);
    e.app.Step(3);
    std::uint64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        const auto before = allocationcount::Count();
        e.app.Step(1);
        allocations += allocationcount::Count() - before;
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    e.view.Bind(e.parts);
}
BENCHMARK(BM_SteadyFrameWithoutTheList)->Unit(benchmark::kMicrosecond);

// Each frame the list moves by one row, down then up again, so new rows are
// bound from the pool and old ones freed every frame.
void BM_ScrollFrame(benchmark::State& state) {
    Editor& e = Shared();
    e.view.ShowList(e.list, CommandDataServer::EventType::Local);
    e.app.Step(3);
    ui::ScrollPane* pane = e.panel->m_eventList->GetScrollPane();
    pane->SetPosY(1000 * e.view.commandItemHeight);
    e.app.Step(2);
    std::uint64_t allocations = 0, frames = 0;
    float direction = 1;
    for (auto _ : state) {
        const auto before = allocationcount::Count();
        pane->SetPosY(pane->PosY() + direction * e.view.commandItemHeight);
        e.app.Step(1);
        allocations += allocationcount::Count() - before;
        ++frames;
        direction = -direction;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMicrosecond);

void BM_CutAndPaste500LineBlock(benchmark::State& state) {
    CommandList list = BigList();
    CommandDataServer engine;
    engine.InitData(CommandDataServer::Info{&list, CommandDataServer::EventType::Local});
    for (auto _ : state) {
        engine.OperateItem(0, 0, false, -1);
        engine.CutItem();
        engine.OperateItem(0, 0, false, -1);
        engine.PasteItem();
    }
    state.counters["block"] = static_cast<double>(SingleData::commandcopy->size());
    SingleData::Reset();
}
BENCHMARK(BM_CutAndPaste500LineBlock)->Unit(benchmark::kMillisecond);

}  // namespace
