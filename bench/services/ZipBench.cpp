// Packing a project's data folder into "data.byte" and reading it back,
// against Info-ZIP's zip on the same files with the same level and password,
// extracting an archive into a fresh folder against Info-ZIP's unzip, and the
// background extraction jobs over an archive of many small entries.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "data/Config.h"
#include "services/zip/PackedData.h"
#include "services/zip/ZipManager.h"
#include "services/zip/ZipProxy.h"

namespace fs = std::filesystem;

namespace {

// A data folder shaped like a real project's: the fourteen data files and 40
// map files of run-length tile layers and events in the general encoding.
struct DataFolder {
    fs::path dir;
    // Full paths in the order written. Archives made later in dir are never added, so the
    // benchmarks' own output does not become input.
    std::vector<std::string> files;
    // Total size before compression, the base of every throughput figure taken from this folder.
    std::uint64_t bytes = 0;

    DataFolder() {
        // The process id keeps two runs at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("vellomar-zipbench-" + std::to_string(getpid()));
        fs::create_directories(dir / "data");
        // The fixed seed gives the same file contents on every run, so times and archive sizes can
        // be compared between runs.
        std::mt19937 rng(7);
        auto write = [&](const std::string& name, const std::string& text) {
            auto path = dir / "data" / name;
            std::ofstream(path, std::ios::binary) << text;
            files.push_back(path.string());
            bytes += text.size();
        };
        const char* names[] = {"system.json",      "mapinfos.json",   "tilesets.json",
                               "commonevent.json", "rolelist.json",   "items.json",
                               "weapons.json",     "armors.json",     "careers.json",
                               "enemies.json",     "animations.json", "bullets.json",
                               "stuffs.json",      "version.json"};
        for (const char* n : names) {
            std::ostringstream o;
            o << "[";
            // Every record but the first is preceded by a comma, which keeps the array valid JSON.
            for (int i = 0; i < 200; ++i)
                o << (i ? "," : "") << "{\"id\":" << i << ",\"name\":\"\\u89D2\\u8272" << i
                  << "\",\"prince\":" << rng() % 10000 << ",\"parm\":[" << rng() % 100 << ","
                  << rng() % 100 << "," << rng() % 100 << "]}";
            o << "]";
            write(n, o.str());
        }
        for (int m = 0; m < 40; ++m) {
            std::ostringstream o;
            o << "{\"id\":" << m << ",\"width\":96,\"height\":96,\"md\":[";
            // A layer is 2000 pairs, a value from 0 to 511 and then a run length from 1 to 6, so
            // 4000 numbers for each of the three layers.
            for (int layer = 0; layer < 3; ++layer) {
                o << (layer ? "," : "") << "[";
                for (int run = 0; run < 2000; ++run)
                    o << (run ? "," : "") << rng() % 512 << "," << 1 + rng() % 6;
                o << "]";
            }
            o << "],\"events\":[";
            for (int e = 0; e < 60; ++e)
                o << (e ? "," : "") << "{\"Id\":" << e + 1 << ",\"x\":" << rng() % 96
                  << ",\"y\":" << rng() % 96
                  << ",\"pages\":[{\"list\":[{\"type\":\"DialogModel\",\"layer\":0,\"content\":"
                     "\"\\u4F60\\u597D\"},{\"type\":\"AddModel\",\"layer\":0}]}]}";
            o << "]}";
            write("map" + std::to_string(m) + ".json", o.str());
        }
    }
    // Also removes the archives and extracted folders, since the benchmarks put them under dir.
    // The error_code form reports a failure without throwing, as an exception leaving a destructor
    // would end the program.
    ~DataFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Built on the first call and shared by the benchmarks after it, so the files are written once and
// deleted at program exit. A filtered run that never calls this writes nothing.
DataFolder& Folder() {
    static DataFolder folder;
    return folder;
}

void BM_PackDataByte(benchmark::State& state) {
    auto& f = Folder();
    const std::string target = (f.dir / "data.byte").string();
    for (auto _ : state) {
        auto failure = PackedData::Pack(f.files, target);
        if (failure) state.SkipWithError(failure->message.c_str());
    }
    // Counts the input size and not the archive's, so the rate stays comparable with Info-ZIP even
    // when the two archives differ in size.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
    state.counters["archive_bytes"] = static_cast<double>(fs::file_size(target));
}
BENCHMARK(BM_PackDataByte)->Unit(benchmark::kMillisecond);

// The time includes starting a shell and the zip process, because std::system waits for both. The
// flags are quiet (-q), no folder names (-j), level 5 and the password (-P).
void BM_InfoZipSameFiles(benchmark::State& state) {
    auto& f = Folder();
    const std::string target = (f.dir / "infozip.zip").string();
    std::string cmd = "cd '" + (f.dir / "data").string() + "' && zip -q -j -5 -P '" +
                      Config::hard() + "' '" + target + "'";
    // Bare file names are enough because the command first changes into the data folder.
    for (const auto& file : f.files) cmd += " '" + fs::path(file).filename().string() + "'";
    for (auto _ : state) {
        // zip updates an archive that already exists, so without this the later rounds would
        // measure an update instead of a fresh build.
        fs::remove(target);
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("zip failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
    state.counters["archive_bytes"] = static_cast<double>(fs::file_size(target));
}
BENCHMARK(BM_InfoZipSameFiles)->Unit(benchmark::kMillisecond);

void BM_UnpackDataByteIntoMemory(benchmark::State& state) {
    auto& f = Folder();
    const std::string target = (f.dir / "data.byte").string();
    // Packs its own input, so the benchmark also works when a filter leaves BM_PackDataByte out.
    PackedData::Pack(f.files, target);
    // The archive is read into memory once before the loop, which keeps reading the file out of
    // the measured time.
    std::ifstream in(target, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (auto _ : state) {
        auto content = PackedData::Load(bytes, "/data/", Config::hard());
        if (!content) state.SkipWithError(content.error().c_str());
        benchmark::DoNotOptimize(content);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
}
BENCHMARK(BM_UnpackDataByteIntoMemory)->Unit(benchmark::kMillisecond);

void BM_ExtractArchiveToFolder(benchmark::State& state) {
    auto& f = Folder();
    const std::string archive = (f.dir / "plain.zip").string();
    ZipManager::Compress(f.files, archive, 5, "");
    const std::string out = (f.dir / "out/").string();
    for (auto _ : state) {
        // Deleting the last round's output is not part of extraction, so the clock stands still
        // meanwhile. Each round then creates all its files anew instead of overwriting some.
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
        auto failure = ZipManager::Decompress(archive, out);
        if (failure) state.SkipWithError(failure->message.c_str());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
}
BENCHMARK(BM_ExtractArchiveToFolder)->Unit(benchmark::kMillisecond);

// Makes the archive with the same call as BM_ExtractArchiveToFolder, so both extract the same
// content. The -o flag overwrites without asking, as a prompt would stall the run.
void BM_InfoUnzipSameArchive(benchmark::State& state) {
    auto& f = Folder();
    const std::string archive = (f.dir / "plain.zip").string();
    ZipManager::Compress(f.files, archive, 5, "");
    const std::string cmd =
        "unzip -q -o '" + archive + "' -d '" + (f.dir / "out-unzip").string() + "'";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(f.dir / "out-unzip");
        state.ResumeTiming();
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("unzip failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
}
BENCHMARK(BM_InfoUnzipSameArchive)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
// Takes the same files at level 5 with an empty password, to be set beside the run that uses one.
void BM_PackWithoutPassword(benchmark::State& state) {
    auto& f = Folder();
    const std::string target = (f.dir / "nopw.zip").string();
    for (auto _ : state) ZipManager::Compress(f.files, target, 5, "");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
}
BENCHMARK(BM_PackWithoutPassword)->Unit(benchmark::kMillisecond);
}  // namespace

namespace {

// An archive of many small files, as a project with thousands of small
// images and data files makes: every extraction path pays per entry, and a
// path that set up its read buffer per entry would pay that many times.
struct SmallEntries {
    fs::path dir;
    std::string archive;
    // With a 64-byte body each, the entries hold just 320,000 bytes together, so the work per
    // entry outweighs the work per byte.
    static constexpr int kEntries = 5000;

    SmallEntries() {
        dir = fs::temp_directory_path() / ("vellomar-zipbench-small-" + std::to_string(getpid()));
        fs::create_directories(dir);
        archive = (dir / "many.zip").string();
        int code = 0;
        // ZIP_CREATE with ZIP_TRUNCATE starts from an empty archive whether or not the file
        // exists.
        zip_t* za = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        // libzip keeps the pointer and reads the bytes only in zip_close, so the body must live
        // until then. The final 0 given to zip_source_buffer tells libzip not to free it.
        static const std::string body(64, 'x');
        for (int i = 0; i < kEntries; ++i) {
            // Spreads the entries over 50 folders of 100 each: entry 137 becomes
            // "assets/image/f37/e137.png".
            const std::string name =
                "assets/image/f" + std::to_string(i % 50) + "/e" + std::to_string(i) + ".png";
            zip_file_add(za, name.c_str(), zip_source_buffer(za, body.data(), body.size(), 0),
                         ZIP_FL_ENC_UTF_8);
        }
        // Writes the archive; until this call the entries are only queued.
        zip_close(za);
    }
    ~SmallEntries() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

SmallEntries& Small() {
    static SmallEntries entries;
    return entries;
}

// Runs one extraction job per round to its end. The callback refers to a local of the round, so
// the job is waited for and checked out before the flag is read and goes out of scope.
void RunJob(benchmark::State& state, bool prefixes) {
    auto& s = Small();
    const std::string out = (s.dir / "out").string();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
        bool ended = false;
        auto onEnd = [&ended](const ZipValue&) { ended = true; };
        // Every entry lies under "assets/image", so the prefix job extracts the same 5000 files
        // and the two rates can be compared directly.
        if (prefixes)
            ZipProxy::uncomplessDir(s.archive, out, {"assets/image"}, onEnd, {});
        else
            ZipProxy::uncompless(s.archive, out, onEnd, {});
        ZipProxy::WaitIdle();
        ZipProxy::checkoutZipProxy();
        if (!ended) state.SkipWithError("the job failed");
    }
    // Reports entries per second, the figure that matters when the files are this small.
    state.SetItemsProcessed(state.iterations() * SmallEntries::kEntries);
}

void BM_ExtractAllJobManySmallEntries(benchmark::State& state) {
    RunJob(state, false);
}
// The job works in the background, and the CPU time of the waiting thread would leave that work
// out, so wall time is used.
BENCHMARK(BM_ExtractAllJobManySmallEntries)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PrefixJobManySmallEntries(benchmark::State& state) {
    RunJob(state, true);
}
BENCHMARK(BM_PrefixJobManySmallEntries)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
