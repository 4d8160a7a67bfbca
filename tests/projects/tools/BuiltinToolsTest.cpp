// The tools that ship with the program: the list names packages that exist,
// and the committed paint tool package is what its sources build.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "data/JsonReader.h"
#include "projects/tools/ToolUIController.h"
#include "services/zip/ZipArchive.h"
#include "support/ScratchFiles.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = VELLOMAR_SHIPPED_ASSETS_DIR;
const fs::path kSources = fs::path(VELLOMAR_SHIPPED_ASSETS_DIR) / ".." / "tools" / "painttool";

// Reads an archive into a map from entry name to content. ZipArchive opens files only by path
// here, so an archive given as bytes is first written to a scratch file. If it cannot be opened,
// the expectation fails and the map comes back empty.
std::map<std::string, std::string> Entries(const std::string& bytesOrPath, bool isPath) {
    std::map<std::string, std::string> out;
    std::string error;
    std::string path = bytesOrPath;
    if (!isPath) {
        path = (testsupport::ScratchDir() / "inner.zip").string();
        testsupport::WriteText(path, bytesOrPath);
    }
    auto archive = ZipArchive::Open(path, &error);
    EXPECT_TRUE(archive) << error;
    if (!archive) return out;
    for (std::uint64_t i = 0; i < archive->Count(); ++i) {
        const std::string name = archive->Name(i);
        // Folder entries end in a slash and have no content to compare.
        if (name.empty() || name.back() == '/') continue;
        auto bytes = archive->ReadAll(i, 1 << 16, 1 << 24, &error);
        EXPECT_TRUE(bytes) << error;
        if (bytes) out[name] = std::string(bytes->begin(), bytes->end());
    }
    return out;
}

TEST(BuiltinTools, TheShippedListNamesPackagesThatExistWithPlainNames) {
    auto list = ReadJson<ToolUIController::NetInfo>(testsupport::ReadText(kAssets / "tool" / "ipl"),
                                                    JsonReadMode::Lenient);
    ASSERT_TRUE(list) << list.error();
    ASSERT_FALSE(list->l.empty());
    for (const auto& tool : list->l) {
        EXPECT_TRUE(ToolUIController::IsValidPun(tool.pun)) << tool.pun;
        // The address in the list is relative to the assets folder.
        EXPECT_TRUE(fs::is_regular_file(kAssets / tool.url)) << tool.url;
    }
}

// The package is an archive within an archive: "main.lua" lies beside "painttool.pack", which is
// itself a zip of the PaintTool folder. Any change to the sources needs a new build, or this
// comparison fails.
TEST(BuiltinTools, ThePaintToolPackageIsBuiltFromItsSources) {
    const auto outer = Entries((kAssets / "tool" / "paint.zip").string(), true);
    ASSERT_EQ(outer.size(), 2u);
    EXPECT_EQ(outer.at("main.lua"), testsupport::ReadText(kSources / "main.lua"))
        << "run tools/painttool/build.sh";
    const auto inner = Entries(outer.at("painttool.pack"), false);
    std::size_t files = 0;
    for (const auto& e : fs::directory_iterator(kSources / "PaintTool")) {
        ++files;
        const std::string name = e.path().filename().string();
        ASSERT_TRUE(inner.count(name)) << name << ": run tools/painttool/build.sh";
        EXPECT_EQ(inner.at(name), testsupport::ReadText(e.path())) << name;
    }
    // The loop finds sources that are absent from the package; the equal count also finds entries
    // whose source is gone.
    EXPECT_EQ(inner.size(), files);
}

}  // namespace
