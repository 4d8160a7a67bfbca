// Frame costs of the UI toolkit: a screen of 500 objects laid out and drawn,
// and a 10,000-row virtual list scrolled every frame. Counters: draw calls
// (the draw list's batches) and heap allocations per steady frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/List.h"
#include "ui/Root.h"
#include "ui/ScrollPane.h"
#include "ui/TextField.h"
#include "ui/Timers.h"

namespace {
// Threads may allocate at the same time, so the count is atomic. Relaxed order is enough because
// no other data depends on it.
std::atomic<long long> allocations{0};
}

// Replaces the global operator new for the whole program, so allocations inside the libraries
// linked into it count too; the default new[] also ends up here. A request for 0 bytes asks for 1,
// because malloc(0) may return null and would look like a failure.
void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Must release with free, to match the malloc above.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace ui;

namespace {

// Places the objects in 10 columns 70 apart and 50 rows 25 apart: object 123 is an image at x 210,
// y 300. The remainder by 5 picks the kind, which gives 200 rectangles and 100 each of text
// fields, images and text rows.
void BuildScreen(Component& screen) {
    // One texture serves all the images, so they give the draw list no reason to change texture
    // among themselves.
    auto atlas = std::make_shared<Texture>(64, 64);
    for (int i = 0; i < 500; ++i) {
        float x = float((i % 10) * 70), y = float((i / 10) * 25);
        switch (i % 5) {
            case 0:
            case 1: {
                auto g = std::make_shared<Graph>();
                g->DrawRect(60, 20, 1, {0, 0, 0, 255}, {200, 220, 240, 255});
                g->SetXY(x, y);
                screen.AddChild(g);
                break;
            }
            case 2: {
                auto t = std::make_shared<TextField>();
                t->SetFontSize(16);
                t->SetText("Item " + std::to_string(i));
                t->SetXY(x, y);
                screen.AddChild(t);
                break;
            }
            case 3: {
                auto im = std::make_shared<Image>();
                im->SetTexture(TextureRegion::Whole(atlas));
                im->SetSize(20, 20);
                im->SetXY(x, y);
                screen.AddChild(im);
                break;
            }
            case 4: {
                auto b = MakeTextRow(60, 20, 14);
                b->SetText("B" + std::to_string(i));
                b->SetXY(x, y);
                screen.AddChild(b);
                break;
            }
        }
    }
}

void BM_Screen500_LayoutAndDraw(benchmark::State& state) {
    // Drops whatever an earlier benchmark left in the shared root, which would otherwise be drawn
    // and counted here.
    Root::Reset();
    Root& root = Root::Inst();
    root.SetScreenSize(720, 1280);
    auto screen = std::make_shared<Component>();
    screen->SetSize(720, 1280);
    BuildScreen(*screen);
    root.NormalLayer()->AddChild(screen);
    DrawList list;
    root.Render(list);  // warm: glyphs in the atlas, buffers grown
    root.Render(list);
    long long allocs = 0, frames = 0;
    for (auto _ : state) {
        long long before = allocations.load();
        root.UpdateTimers(1.f / 60);
        root.Render(list);
        allocs += allocations.load() - before;
        ++frames;
        benchmark::DoNotOptimize(list.Vertices().data());
    }
    state.counters["drawCalls"] = double(list.Batches().size());
    // A quad is two triangles and so six indices. Like the draw calls, this describes the last
    // frame rendered.
    state.counters["quads"] = double(list.Indices().size() / 6);
    state.counters["allocsPerFrame"] = double(allocs) / double(std::max(1LL, frames));
    Root::Reset();
}
BENCHMARK(BM_Screen500_LayoutAndDraw)->Unit(benchmark::kMicrosecond);

void BM_Screen500_Build(benchmark::State& state) {
    Root::Reset();
    Root& root = Root::Inst();
    DrawList list;
    for (auto _ : state) {
        auto screen = std::make_shared<Component>();
        screen->SetSize(720, 1280);
        BuildScreen(*screen);
        root.NormalLayer()->AddChild(screen);
        root.Render(list);
        // Disposed within the timed round, so the next one does not build on top of this screen.
        // The time therefore covers building, the first render and teardown.
        screen->Dispose();
    }
    Root::Reset();
}
BENCHMARK(BM_Screen500_Build)->Unit(benchmark::kMillisecond);

void BM_VirtualList10k_Scroll(benchmark::State& state) {
    Root::Reset();
    Root& root = Root::Inst();
    root.SetScreenSize(720, 1280);
    auto list = std::make_shared<List>();
    list->SetSize(720, 1280);
    root.NormalLayer()->AddChild(list);
    list->SetVirtual();
    std::vector<std::string> labels;
    for (int i = 0; i < 10000; ++i) labels.push_back("Row " + std::to_string(i));
    // Holds labels by reference, so the list must not bind rows after labels is gone.
    list->itemRenderer = [&labels](int i, Object* row) { row->SetText(labels[i]); };
    list->SetNumItems(10000);
    DrawList dl;
    root.Render(dl);
    // Warm the glyph atlas with every digit.
    for (int p = 0; p < 2000; p += 60)
        list->GetScrollPane()->SetPosY(float(p) * 60), root.Render(dl);
    list->GetScrollPane()->SetPosY(0);
    long long allocs = 0, frames = 0, steadyAllocs = 0;
    float y = 0;
    for (auto _ : state) {
        y += 7;  // a slow fling: most frames bind no new row
        // Goes back to the top after a long scroll: in steps of 7 the limit is first passed at
        // 590,002, on step 84,286.
        if (y > 590000) y = 0;
        long long before = allocations.load();
        list->GetScrollPane()->SetPosY(y);
        root.UpdateTimers(1.f / 60);
        root.Render(dl);
        allocs += allocations.load() - before;
        ++frames;
        // The second render is counted apart from the first, but the time reported for an
        // iteration covers both.
        before = allocations.load();
        root.Render(dl);  // the same frame again: nothing moved
        steadyAllocs += allocations.load() - before;
    }
    state.counters["drawCalls"] = double(dl.Batches().size());
    // Counts the row objects the list holds at the end, to set against its 10,000 items.
    state.counters["boundRows"] = double(list->NumChildren());
    state.counters["allocsPerScrollFrame"] = double(allocs) / double(std::max(1LL, frames));
    state.counters["allocsPerSteadyFrame"] = double(steadyAllocs) / double(std::max(1LL, frames));
    // Lets go of the list here and in the root while labels still exists, as the renderer refers
    // to them.
    list.reset();
    Root::Reset();
}
BENCHMARK(BM_VirtualList10k_Scroll)->Unit(benchmark::kMicrosecond);

void BM_Timers_PerFrameCallbacks(benchmark::State& state) {
    Timers::Reset();
    struct Owner {
        int n = 0;
        void Tick(const std::any&) { ++n; }
    };
    // Sized once and never grown, because the timers keep the address of each owner and a
    // reallocation would move them.
    std::vector<Owner> owners(50);
    for (auto& o : owners) Timers::Inst().AddUpdate(TimerCallback::Method(&o, &Owner::Tick));
    long long allocs = 0, frames = 0;
    for (auto _ : state) {
        long long before = allocations.load();
        Timers::Inst().Update(1.f / 60);
        allocs += allocations.load() - before;
        ++frames;
    }
    state.counters["allocsPerFrame"] = double(allocs) / double(std::max(1LL, frames));
    // Drops the callbacks before the owners they point to are destroyed.
    Timers::Reset();
}
BENCHMARK(BM_Timers_PerFrameCallbacks);

}  // namespace
