// A generated corpus against the package reader: every file of the gallery
// package is damaged thousands of ways (bytes flipped, cut, repeated; JSON
// values swapped for values of other types, sizes and depths) and read back.
// Each variant must be refused with a message or read, then build, without a
// crash or an out-of-bounds access (the tests run under ASan and UBSan).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "UiTestSupport.h"
#include "engine/Resources.h"
#include "ui/Package.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

json RandomValue(std::mt19937& rng) {
    switch (rng() % 12) {
        case 0:
            return nullptr;
        case 1:
            return -1;
        case 2:
            return 1e308;
        case 3:
            return 2147483648.0;
        case 4:
            return "";
        case 5:
            return "../../etc/passwd";
        case 6:
            return json::array();
        case 7:
            return json::object();
        case 8:
            return true;
        case 9:
            return json::array({1, 2, 3, 4, 5});
        case 10:
            return "ui://ga11ery0main";
        default:
            return std::string(rng() % 300, 'x');
    }
}

// Replaces, removes or adds one value somewhere in the tree.
void MutateTree(json& j, std::mt19937& rng, int depth = 0) {
    if ((j.is_object() || j.is_array()) && !j.empty() && depth < 12 && rng() % 4 != 0) {
        auto it = j.begin();
        std::advance(it, rng() % j.size());
        MutateTree(*it, rng, depth + 1);
        return;
    }
    switch (rng() % 4) {
        case 0:
            j = RandomValue(rng);
            break;
        case 1:
            if (j.is_array())
                j.push_back(RandomValue(rng));
            else
                j = RandomValue(rng);
            break;
        case 2:
            if (j.is_object() && !j.empty())
                j.erase(j.begin());
            else
                j = RandomValue(rng);
            break;
        default:
            if (j.is_number())
                j = j.get<double>() * -1e6;
            else
                j = RandomValue(rng);
    }
}

std::string MutateBytes(std::string s, std::mt19937& rng) {
    if (s.empty()) return s;
    switch (rng() % 5) {
        case 0:
            s[rng() % s.size()] ^= char(1 << (rng() % 8));
            break;
        case 1:
            s.resize(rng() % s.size());
            break;
        case 2: {
            std::size_t a = rng() % s.size(), n = rng() % 64;
            s.insert(a, s.substr(a, n));
            break;
        }
        case 3: {
            static const char* tokens[] = {"[", "{",     "]",  "}",       "\"",
                                           ",", "1e999", "-0", "\\u0000", "null"};
            s.insert(rng() % s.size(), tokens[rng() % 10]);
            break;
        }
        default:
            s.erase(rng() % s.size(), rng() % 16);
            break;
    }
    return s;
}

class PackageFuzzTest : public uitest::UiTest {};

// Damages the package's JSON files one at a time, `rounds` times.
// At least minRead of the damaged packages must still read: some damage is
// harmless (the editor package's compact form refuses more of it).
void FuzzPackage(ui::Root& root, const fs::path& src, const std::string& workName, int kRounds,
                 unsigned seed, int minRead);

TEST_F(PackageFuzzTest, DamagedGalleryFilesNeverCrashTheReader) {
    FuzzPackage(root(), uitest::FixturePath("ui/Gallery"), "ui-fuzz", 700, 20261226, 10);
}

// The editor package is written in the compact form with shared styles.
TEST_F(PackageFuzzTest, DamagedEditorPackageFilesNeverCrashTheReader) {
    FuzzPackage(root(), engine::Resources::Folder() / "UI/EventEditor", "ui-fuzz-editor", 400,
                20261227, 3);
}

void FuzzPackage(ui::Root& root, const fs::path& src, const std::string& workName, int kRounds,
                 unsigned seed, int minRead) {
    fs::path work = fs::path(VELLOMAR_TEST_OUTPUT_DIR) / workName;
    fs::remove_all(work);
    fs::create_directories(work);
    for (auto& e : fs::directory_iterator(src)) fs::copy_file(e.path(), work / e.path().filename());
    std::vector<fs::path> jsonFiles;
    for (auto& e : fs::directory_iterator(src))
        if (e.path().extension() == ".json") jsonFiles.push_back(e.path().filename());
    std::sort(jsonFiles.begin(), jsonFiles.end());

    std::mt19937 rng(seed);
    int refused = 0, read = 0;
    for (int round = 0; round < kRounds; ++round) {
        const fs::path& name = jsonFiles[rng() % jsonFiles.size()];
        std::string original = ReadAll(src / name);
        std::string damaged;
        if (rng() % 2) {
            json j = json::parse(original);
            int edits = 1 + int(rng() % 3);
            for (int k = 0; k < edits; ++k) MutateTree(j, rng);
            damaged = j.dump();
        } else {
            damaged = MutateBytes(original, rng);
        }
        std::ofstream(work / name, std::ios::binary | std::ios::trunc) << damaged;
        ui::LoadResult r = ui::Package::ReadPackage(work.string());
        if (!r) {
            ++refused;
            // The message names the file it refused, inside the package folder.
            EXPECT_NE(r.error.find(work.string()), std::string::npos) << r.error;
        } else {
            ++read;
            ui::Package::RemoveAllPackages();
            ASSERT_TRUE(ui::Package::AddPackage(work.string()));
            for (auto& item : r.package->Items())
                if (item->type == ui::PackageItemType::Component) {
                    auto o = ui::Package::CreateObject(r.package->Name(), item->name);
                    if (o) {
                        ui::DrawList list;
                        root.NormalLayer()->AddChild(o);
                        root.Render(list);
                        o->Dispose();
                    }
                }
            ui::Package::RemoveAllPackages();
        }
        std::ofstream(work / name, std::ios::binary | std::ios::trunc) << original;
    }
    EXPECT_GT(refused, kRounds / 4);
    EXPECT_GE(read, minRead);
}

}  // namespace
