// The project side of a type-2 game package (the used files copied and the data
// packed into "data.byte") against the plain "zip -5" of the same files.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/Config.h"
#include "data/DataManager.h"
#include "data/SingleData.h"
#include "projects/publishing/ReleaseUtil.h"

namespace fs = std::filesystem;

namespace {

// Compares copying a project for publishing with running zip over the same used files. Both
// benchmarks share one scratch copy of the template project, made on first use and removed at
// process exit. ProjectPath is set before the project data is loaded, since both the load and the
// copy work on that project.
struct Scratch {
    fs::path root;
    Scratch() {
        root = fs::temp_directory_path() / ("vellomar-publish-bench-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        Config::ProjectPath = (root / "Game").string();
        fs::copy(fs::path(VELLOMAR_ASSETS_FOR_BENCH) / "NewProject", Config::ProjectPath,
                 fs::copy_options::recursive);
        SingleData::Load();
    }
    ~Scratch() {
        // The error_code form does not throw on a failed removal; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Scratch& Project() {
    static Scratch scratch;
    return scratch;
}

void BM_PublishType2ProjectSide(benchmark::State& state) {
    auto& scratch = Project();
    const std::string dest = (scratch.root / "out" / "assets").string() + "/";
    ReleaseUtil util;
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass copies into an absent folder, so no earlier output affects it.
        fs::remove_all(scratch.root / "out");
        state.ResumeTiming();
        // The result holds a message on failure and is empty on success.
        auto failure = util.CopyProject(dest);
        if (failure) state.SkipWithError(failure->c_str());
    }
}
BENCHMARK(BM_PublishType2ProjectSide)->Unit(benchmark::kMillisecond);

void BM_Zip5OfTheSameFiles(benchmark::State& state) {
    auto& scratch = Project();
    const std::string out = (scratch.root / "plain.zip").string();
    const std::string list = (scratch.root / "used.txt").string();
    {
        // The inner block closes the stream, so the list is fully written before zip reads it.
        std::ofstream names(list);
        // Entries start with a slash; dropping it makes "/data/a" into "data/a", relative to the
        // folder zip runs in.
        for (const auto& entry : ReleaseUtil().GetUseFile())
            if (fs::is_regular_file(Config::ProjectPath + entry)) names << entry.substr(1) << "\n";
    }
    const std::string command = "cd '" + Config::ProjectPath + "' && zip -5 -q '" + out +
                                "' -@ < '" + list + "' >/dev/null 2>&1";
    if (std::system("command -v zip >/dev/null 2>&1") != 0) {
        state.SkipWithError("no zip program");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // zip would update an archive that is already there instead of building a new one.
        fs::remove(out);
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0) state.SkipWithError("zip failed");
    }
}
BENCHMARK(BM_Zip5OfTheSameFiles)->Unit(benchmark::kMillisecond);

}  // namespace
