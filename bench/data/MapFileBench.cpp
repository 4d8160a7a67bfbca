// Reading and writing a full-size map file (96 x 96 cells, 500 events of 20
// commands each) and the English text table override, against merely parsing
// the same bytes with nlohmann-json. Allocations are counted per iteration.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>

#include "data/EventConst.h"
#include "data/JsonExtend.h"
#include "data/JsonWriter.h"

namespace {
// Replaces the global operator new with one that counts, and measures how many allocations reading
// and writing a map costs as well as how long it takes. BigMap builds the map, MapText turns it
// into JSON once, and the map benchmarks share that text. Each benchmark prepares its input first,
// then notes the counter, runs its loop and reports the difference, so setup stays out of the
// count. The text table and nested route benchmarks follow the same order with texts of their own.
std::atomic<long long> g_allocations{0};
}

// Serves the whole program, not just this file, and the standard array new forwards here, so
// vector and string buffers are counted too. malloc(0) may return null, which would look like a
// failure, so an empty request asks for one byte.
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Memory from the operator new above comes from malloc, so both forms of delete must hand it to
// free; changing one side alone would mix two allocators.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// The seed varies the numbers but not the shape, so every event has the same command kinds. Seed
// 27 gives place 3, variable parameter 27 and target 7.
CommandList TwentyCommands(int seed) {
    CommandList list;
    DialogModel dialog;
    dialog.content = "勇者，你终于来了。The road north is closed.";
    dialog.place = seed % 8;
    VariableModel variable;
    variable.parm = {0, 1, seed % 500, 0, seed, 0};
    DecideModel decide;
    decide.parm = {0, 3, 2, 10, 0, 1};
    MoveModel move;
    move.targetID = seed % 20;
    move.moveList = {Poly<CommandItemModel>(MoveItemModel(0)),
                     Poly<CommandItemModel>(MoveItemModel(3)),
                     Poly<CommandItemModel>(JumpItemModel{}), Poly<CommandItemModel>(AddModel{})};
    PhotoModel photo;
    photo.path = "face01.png";
    ElseModel otherwise;
    otherwise.content = "不符合条件";
    // The parameter is built from the concrete command at each call, so dialog and variable can
    // each go in twice with different layers.
    auto at = [](Poly<CommandItemModel> c, int layer) {
        c->layer = layer;
        return c;
    };
    list.push_back(at(dialog, 0));
    list.push_back(at(variable, 0));
    list.push_back(at(decide, 0));
    list.push_back(at(dialog, 1));
    list.push_back(at(photo, 1));
    list.push_back(at(AddModel{}, 1));
    list.push_back(at(otherwise, 0));
    list.push_back(at(variable, 1));
    list.push_back(at(AddModel{}, 1));
    list.push_back(at(JudgeEndModel{}, 0));
    list.push_back(at(move, 0));
    list.push_back(at(MoveItemModel(0), 1));
    list.push_back(at(MoveItemModel(3), 1));
    list.push_back(at(JumpItemModel{}, 1));
    list.push_back(at(SysEveModel{}, 0));
    list.push_back(at(AudioModel{}, 0));
    list.push_back(at(MoreModel{}, 0));
    list.push_back(at(PictureModel{}, 0));
    list.push_back(at(AttrModel{}, 0));
    list.push_back(at(AddModel{}, 0));
    return list;
}

// The random sequence starts from a constant, so every run writes and reads the same map and
// results can be compared between runs.
MapInfoModel BigMap() {
    MapInfoModel map(96, 96, 1, 7, "sky.png", "town.mp3");
    std::vector<std::vector<int>> md;
    unsigned rng = 12345;
    for (int layer = 0; layer < 3; ++layer) {
        std::vector<int> pairs;
        int cells = 96 * 96;
        while (cells > 0) {
            // Unsigned arithmetic wraps by definition, which this generator relies on. The first
            // step gives 3554416254, so the first pair is value 38 with run 3.
            rng = rng * 1103515245u + 12345u;
            // A run is 1 to 6 cells long and is cut to what remains, so the runs of a layer add up
            // to exactly 9216 cells and the loop ends at zero.
            int run = std::min(cells, 1 + static_cast<int>((rng >> 16) % 6));
            // Layer 2 holds -1 throughout but still has random run lengths, so its list of pairs
            // is about as long as the others.
            pairs.push_back(layer == 2 ? -1 : static_cast<int>((rng >> 8) % 400));
            pairs.push_back(run);
            cells -= run;
        }
        md.push_back(std::move(pairs));
    }
    map.md = std::move(md);
    // With MapTileList dropped, md is the only tile data this map carries into the writer.
    map.MapTileList.reset();
    for (int i = 0; i < 500; ++i) {
        MapElementModel event;
        event.Id = i + 1;
        // The largest product is 499 * 17 = 8483, below 9216, so no two events share a position.
        event.Pos = i * 17 % (96 * 96);
        event.Name = "Ev" + std::to_string(i + 1);
        EventPageModel page;
        page.CommandList = TwentyCommands(i);
        page.HeadPath = "people.png";
        event.PageList->push_back(std::move(page));
        map.MapEventList.push_back(std::move(event));
    }
    return map;
}

// The benchmark library may call a function several times while it settles the iteration count;
// the static keeps the text from being rebuilt and gives all callers the same bytes.
const std::string& MapText() {
    static const std::string text = ToGeneralJson(BigMap());
    return text;
}

// Call it straight after the loop, since anything allocated in between is counted. kAvgIterations
// divides the difference by the iterations: 5000 allocations in 10 iterations show as 500. The
// byte count is a plain value and is not divided.
void Report(benchmark::State& state, long long allocationsBefore) {
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(g_allocations - allocationsBefore), benchmark::Counter::kAvgIterations);
    state.counters["bytes"] = static_cast<double>(MapText().size());
}

void BM_MapWriteGeneral(benchmark::State& state) {
    MapInfoModel map = BigMap();
    // Builds the shared text before the counter is noted, so Report later only looks up its size.
    MapText();
    long long before = g_allocations;
    for (auto _ : state) benchmark::DoNotOptimize(ToGeneralJson(map));
    Report(state, before);
}
BENCHMARK(BM_MapWriteGeneral)->Unit(benchmark::kMillisecond);

void BM_MapReadJsonExtend(benchmark::State& state) {
    const std::string& text = MapText();
    long long before = g_allocations;
    for (auto _ : state) {
        auto map = JsonExtend::ToMapInfoModel(text);
        // A read that stops early would look fast, so a failure marks the result as an error
        // instead of leaving a misleading time.
        if (!map) state.SkipWithError(map.error().c_str());
        benchmark::DoNotOptimize(map);
    }
    Report(state, before);
}
BENCHMARK(BM_MapReadJsonExtend)->Unit(benchmark::kMillisecond);

void BM_MapParseOnlyNlohmann(benchmark::State& state) {
    const std::string& text = MapText();
    long long before = g_allocations;
    // The tree is a temporary, so freeing it is part of the measured time.
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
    Report(state, before);
}
BENCHMARK(BM_MapParseOnlyNlohmann)->Unit(benchmark::kMillisecond);

void BM_MapDumpNlohmann(benchmark::State& state) {
    // Parsed outside the loop, so only the dump is timed. The reported bytes are still the length
    // of MapText, not of the dumped string.
    auto tree = nlohmann::json::parse(MapText());
    long long before = g_allocations;
    for (auto _ : state) benchmark::DoNotOptimize(tree.dump());
    Report(state, before);
}
BENCHMARK(BM_MapDumpNlohmann)->Unit(benchmark::kMillisecond);

const std::string& EnglishText() {
    static const std::string text = [] {
        // The macro has to be a string literal, as it is joined to the file name at compile time.
        // A file that can't be opened leaves the text empty.
        std::ifstream in(VELLOMAR_ASSETS_FOR_BENCH "/English.json");
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }();
    return text;
}

void BM_TextTableOverride(benchmark::State& state) {
    const std::string& text = EnglishText();
    long long before = g_allocations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(EventConst::ApplyOverride(text));
    }
    // Written out here because Report would attach the size of the map text, which has nothing to
    // do with this input.
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(g_allocations - before),
                                                  benchmark::Counter::kAvgIterations);
    // The override changes a table shared by the process, so it is undone before another benchmark
    // runs, after the counter has been read.
    EventConst::Reset();
}
BENCHMARK(BM_TextTableOverride)->Unit(benchmark::kMicrosecond);

void BM_TextTableParseOnlyNlohmann(benchmark::State& state) {
    const std::string& text = EnglishText();
    long long before = g_allocations;
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(g_allocations - before),
                                                  benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TextTableParseOnlyNlohmann)->Unit(benchmark::kMicrosecond);

// A common-event file whose routes nest `depth` deep (a route inside a
// route's moveList), each record's "type" written first (arg 1 = 0) or last
// (arg 1 = 1): reading the late-typed file should cost about what the other
// does, not the depth times over.
std::string NestedRoutesFile(int depth, bool typeLast) {
    // A record without members gets no comma, which keeps the JSON valid. With typeLast, type A
    // and member "x":1 give {"x":1,"type":"A"}.
    auto record = [&](const std::string& type, const std::string& members) {
        const std::string t = R"("type":")" + type + "\"";
        if (members.empty()) return "{" + t + "}";
        return typeLast ? "{" + members + "," + t + "}" : "{" + t + "," + members + "}";
    };
    std::string route = record("AddModel", "");
    // Builds from the inside out: each pass wraps the route so far as the first entry of a new
    // moveList. At depth 50 the outermost targetID is 49, and with typeLast its type follows all
    // the nested text.
    for (int i = 0; i < depth; ++i) {
        const std::string step =
            record("DialogModel", R"("content":"The road north is closed, come back later.")");
        route = record("MoveModel", R"("layer":1,"moveList":[)" + route + "," + step + "," +
                                        record("AddModel", "") + R"(],"targetID":)" +
                                        std::to_string(i));
    }
    return R"({"CommonevList":[{"id":0,"name":"deep","commandList":[)" + route + "]}]}";
}

void BM_CommonEventsNestedRoutes(benchmark::State& state) {
    const std::string text =
        NestedRoutesFile(static_cast<int>(state.range(0)), state.range(1) != 0);
    long long before = g_allocations;
    for (auto _ : state) {
        auto events = JsonExtend::ToCommonEvListModel(text);
        if (!events) state.SkipWithError(events.error().c_str());
        benchmark::DoNotOptimize(events);
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(g_allocations - before),
                                                  benchmark::Counter::kAvgIterations);
    state.counters["bytes"] = static_cast<double>(text.size());
}
// The pairs are depth and type position. Four times the depth gives about four times the text, so
// a time that grows much faster means nested text is being read repeatedly.
BENCHMARK(BM_CommonEventsNestedRoutes)
    ->Args({50, 0})
    ->Args({50, 1})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
