// Costs of the editor package's views: reading the package (every layout
// parsed and expanded), building its largest component with everything nested
// in it, and what binding adds to building each view class.
#include <benchmark/benchmark.h>

#include <functional>

#include "engine/Resources.h"
#include "frame/views/EventEditorBinder.h"
#include "frame/views/EventEditorViews.h"
#include "ui/Root.h"

namespace {

std::string Folder() {
    return (engine::Resources::Folder() / "UI/EventEditor").string();
}

int CountObjects(ui::Object& o) {
    int n = 1;
    if (auto* c = dynamic_cast<ui::Component*>(&o))
        for (int i = 0; i < c->NumChildren(); ++i) n += CountObjects(*c->GetChildAt(i));
    return n;
}

struct Editor {
    Editor() {
        ui::Root::Inst().SetScreenSize(720, 1280);
        ui::Package::AddPackage(Folder());
        EventEditorBinder::BindAll();
        for (auto& item : ui::Package::GetByName(EventEditor::kPackageName)->Items())
            if (item->type == ui::PackageItemType::Component) components.push_back(item->name);
    }
    std::vector<std::string> components;
};

Editor& Shared() {
    static Editor e;
    return e;
}

void BM_ReadEditorPackage(benchmark::State& state) {
    for (auto _ : state) {
        auto r = ui::Package::ReadPackage(Folder());
        benchmark::DoNotOptimize(r.package);
    }
}
BENCHMARK(BM_ReadEditorPackage)->Unit(benchmark::kMillisecond);

// The component that builds the most objects, nested views included.
void BM_BuildLargestPanel(benchmark::State& state) {
    Editor& e = Shared();
    std::string largest;
    int most = 0;
    for (auto& name : e.components) {
        auto o = ui::Package::CreateObject(EventEditor::kPackageName, name);
        if (!o) continue;
        if (int n = CountObjects(*o); n > most) most = n, largest = name;
        o->Dispose();
    }
    for (auto _ : state) {
        auto o = ui::Package::CreateObject(EventEditor::kPackageName, largest);
        benchmark::DoNotOptimize(o.get());
        o->Dispose();
    }
    state.SetLabel(largest);
    state.counters["objects"] = most;
}
BENCHMARK(BM_BuildLargestPanel)->Unit(benchmark::kMicrosecond);

// Every component once, built as its view class (arg 1) or as plain toolkit
// objects (arg 0); the difference over the class count is the binding's cost.
void BM_BuildEveryComponent(benchmark::State& state) {
    Editor& e = Shared();
    const bool bound = state.range(0) != 0;
    if (!bound) ui::Package::ClearPackageItemExtensions();
    for (auto _ : state) {
        for (auto& name : e.components) {
            auto o = ui::Package::CreateObject(EventEditor::kPackageName, name);
            benchmark::DoNotOptimize(o.get());
            if (o) o->Dispose();
        }
    }
    if (!bound) EventEditorBinder::BindAll();
    state.counters["classes"] = double(e.components.size());
    state.counters["per_class"] =
        benchmark::Counter(double(state.iterations()) * double(e.components.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildEveryComponent)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
