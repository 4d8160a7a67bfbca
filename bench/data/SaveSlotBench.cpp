// Reading a save slot of hostile size: 1 MB holding 20,000 picture records (the
// editor offers numbers 0 to 200), as "Continue" reads it.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/DataManager.h"
#include "data/SaveModels.h"

namespace {

// Writes one oversized slot file to the temp folder, loads it through a new ArchiveDataServer in
// each iteration and reports how many pictures remain after the last load.
std::string SlotWithManyPictures() {
    static const std::string path = [] {
        const auto file = std::filesystem::temp_directory_path() /
                          ("vellomar-bench-slot-" + std::to_string(::getpid()));
        std::string text = R"({"gold":1,"imgs":[)";
        for (int n = 0; n < 20000; ++n) {
            if (n) text += ",";
            text += R"({"ii":[)" + std::to_string(n) + R"(,10,20,100,100,0,4],"path":"p.png"})";
        }
        text += "]}";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }();
    return path;
}

void ReadASlotOfTwentyThousandPictures(benchmark::State& state) {
    const std::string path = SlotWithManyPictures();
    std::size_t kept = 0;
    for (auto _ : state) {
        ArchiveDataServer store;
        store.InitData(std::any(path));
        kept = store.Data->imgs.size();
        benchmark::DoNotOptimize(kept);
    }
    state.counters["pictures_kept"] = static_cast<double>(kept);
    std::filesystem::remove(path);
}
// The fixed count avoids trial calls to find one. The benchmark deletes the file when it ends, and
// the static path would not write it again.
BENCHMARK(ReadASlotOfTwentyThousandPictures)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
