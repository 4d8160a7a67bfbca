/*
 * Checks what GameDataFolder reads from a manifest.json lying beside the assets folder, using
 * scratch folders. One table of manifests covers the package name and the data folder that follows
 * from it, and a second list covers the window label. Unusable values must come back as no value,
 * not as an error.
 */
#include "app/GameDataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Paths.h"
#include "support/ScratchFiles.h"

namespace {

struct ManifestCase {
    const char* name;
    const char* manifest;  // nullptr: no manifest beside the assets
    // Without a value, no package name is expected and the data folder keeps its default name.
    std::optional<std::string> package;
};

class GameDataFolderTest : public ::testing::TestWithParam<ManifestCase> {
  protected:
    // The folder name is shared by the whole process, so it is put back before another test can
    // see it.
    void TearDown() override { engine::Paths::SetDataFolderName("vellomar"); }
};

TEST_P(GameDataFolderTest, TheProductsManifestNamesTheDataFolder) {
    const auto& c = GetParam();
    const auto dir = testsupport::ScratchDir();
    std::filesystem::create_directories(dir / "assets");
    if (c.manifest) testsupport::WriteText(dir / "manifest.json", c.manifest);
    EXPECT_EQ(GameDataFolder::PackageName(dir / "assets"), c.package);
    // A trailing slash makes the last path component empty, so simply taking the parent would stay
    // inside assets; both spellings must find the same manifest.
    EXPECT_EQ(GameDataFolder::PackageName(dir.string() + "/assets/"), c.package);

    // The data home points into the scratch folder, which keeps the result independent of the
    // user's own settings.
    const std::string xdg = (dir / "xdg").string();
    const char* old = std::getenv("XDG_DATA_HOME");
    // The old value is copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    GameDataFolder::Apply(dir / "assets");
    // The first case expects xdg/com.example.hero; those without a usable package expect
    // xdg/vellomar.
    EXPECT_EQ(engine::Paths::DataFolder(),
              std::filesystem::path(xdg) / c.package.value_or("vellomar"));
    // A variable that was unset is removed again, as an empty one is not the same thing.
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

// Names with path parts are refused because the name becomes a folder. The case names end up in
// the test names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Manifests, GameDataFolderTest,
    ::testing::Values(
        ManifestCase{"game", R"({"tag":"manifest","attributes":{"package":"com.example.hero"}})",
                     "com.example.hero"},
        ManifestCase{"editor_tree", nullptr, std::nullopt},
        ManifestCase{"damaged", "{\"tag\":", std::nullopt},
        ManifestCase{"no_package", R"({"tag":"manifest","attributes":{}})", std::nullopt},
        ManifestCase{"traversal", R"({"tag":"manifest","attributes":{"package":"../x.y"}})",
                     std::nullopt},
        ManifestCase{"slash", R"({"tag":"manifest","attributes":{"package":"a.b/c"}})",
                     std::nullopt},
        ManifestCase{"number", R"({"tag":"manifest","attributes":{"package":7}})", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The window title: the game's name from its manifest, or none (the
// editor's own title) when there is no usable one.
TEST(GameDataFolderLabel, TheManifestsLabelTitlesTheWindow) {
    // In the raw string `\n` is a JSON escape, so that label holds a real line break once parsed
    // and is refused.
    const std::vector<std::pair<const char*, std::optional<std::string>>> cases = {
        {R"({"tag":"manifest","attributes":{"label":"Dragon Tale"}})", "Dragon Tale"},
        {R"({"tag":"manifest","attributes":{"label":"勇者"}})", "勇者"},
        {R"({"tag":"manifest","attributes":{"label":""}})", std::nullopt},
        {R"({"tag":"manifest","attributes":{"label":"a\nb"}})", std::nullopt},
        {R"({"tag":"manifest","attributes":{"label":3}})", std::nullopt},
        {nullptr, std::nullopt}};
    for (const auto& [manifest, label] : cases) {
        const auto dir = testsupport::ScratchDir();
        std::filesystem::create_directories(dir / "assets");
        if (manifest) testsupport::WriteText(dir / "manifest.json", manifest);
        // These cases have no names, so a failure prints the manifest to show which one it was.
        EXPECT_EQ(GameDataFolder::AppLabel(dir / "assets"), label)
            << (manifest ? manifest : "no manifest");
    }
}

}  // namespace
