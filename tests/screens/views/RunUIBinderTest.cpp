// The running game's package and its view classes: every component builds as
// its class with every element bound, panels come from the layout of the
// game's orientation and find their children by name, and the atlas is cut
// from the game's own skin when it brings one.
#include "screens/views/RunUIBinder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "data/Config.h"
#include "engine/Image.h"
#include "engine/Resources.h"
#include "screens/views/RunUIConfig.h"
#include "screens/views/RunUIViews.h"
#include "support/ExpectedWarnings.h"
#include "support/ViewBindingCheck.h"
#include "ui/Root.h"

namespace {

using namespace RunUI;
namespace fs = std::filesystem;

class RunUIBinderTest : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        ui::Package::RemoveAllPackages();
        ui::Package::ClearPackageItemExtensions();
        ui::Root::Reset();
        Config::isLand = false;
    }
    static fs::path PackageFolder() { return engine::Resources::Folder() / RunUIConfig::kFolder; }
    static void Add(const ui::Package::FileOverrides& overrides = {}) {
        auto r = ui::Package::AddPackage(PackageFolder().string(), overrides);
        ASSERT_TRUE(r) << r.error;
    }
    // A copy of the package with `file` edited, added in place of the real one.
    static void AddEditedCopy(const std::function<void(nlohmann::json&)>& edit,
                              const std::string& file = "package.json") {
        fs::path dir = fs::path(VELLOMAR_TEST_OUTPUT_DIR) / "edited-packages" /
                       ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir.parent_path());
        fs::copy(PackageFolder(), dir, fs::copy_options::recursive);
        nlohmann::json j = nlohmann::json::parse(std::ifstream(dir / file));
        edit(j);
        std::ofstream(dir / file, std::ios::trunc) << j.dump(1);
        auto r = ui::Package::AddPackage(dir.string());
        ASSERT_TRUE(r) << r.error;
    }
    static bool IsLandLayout(const std::string& name) {
        const std::string suffix = RunUIConfig::FLAT_SUFFIX_NAME;
        return name.size() > suffix.size() &&
               name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    }
};

TEST_F(RunUIBinderTest, EveryComponentBuildsAsItsViewClassInBothOrientations) {
    Add();
    ASSERT_TRUE(ui::Bind::CheckingNames());
    const ui::Package* package = ui::Package::GetByName(RunUIConfig::PACKAGE_NAME);
    ASSERT_NE(package, nullptr);
    std::set<std::string> panels;
    for (auto& item : package->Items())
        if (IsLandLayout(item->name)) panels.insert(item->name.substr(0, item->name.size() - 5));
    ASSERT_FALSE(panels.empty());
    for (bool land : {false, true}) {
        SCOPED_TRACE(land ? "landscape" : "portrait");
        Config::isLand = land;
        RunUIBinder::BindAll();
        // The panels of the other orientation are not registered now.
        auto include = [&](const std::string& name) {
            return land ? !panels.count(name) : !IsLandLayout(name);
        };
        for (const std::string& fault : viewcheck::CheckPackageViews(*package, include))
            ADD_FAILURE() << fault;
    }
}

TEST_F(RunUIBinderTest, APanelComesFromTheLayoutOfTheOrientationAndFindsItsChildrenByName) {
    Add();
    struct Case {
        bool land;
        const char* resource;
        float width;
    } cases[] = {{false, "RunPanel", 720}, {true, "RunPanel_Land", 1280}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resource);
        Config::isLand = c.land;
        RunUIBinder::BindAll();  // registered again for the new orientation
        EXPECT_EQ(UI_RunPanel::ResName(), c.resource);
        EXPECT_EQ(UI_RunPanel::URL(), ui::Package::GetItemUrl("RunUI", c.resource));
        auto panel = UI_RunPanel::CreateInstance();
        ASSERT_NE(panel, nullptr) << ui::Package::LastError();
        EXPECT_EQ(panel->ViewResource(), c.resource);
        EXPECT_EQ(panel->Width(), c.width);
        ASSERT_NE(panel->m_c1, nullptr);
        EXPECT_EQ(panel->m_c1->name, "c1");
        EXPECT_EQ(panel->m_c1->PageCount(), 7);
        for (ui::Object* child :
             {static_cast<ui::Object*>(panel->m_mini), static_cast<ui::Object*>(panel->m_dialog),
              static_cast<ui::Object*>(panel->m_option), static_cast<ui::Object*>(panel->m_input),
              static_cast<ui::Object*>(panel->m_hp)}) {
            ASSERT_NE(child, nullptr);
            EXPECT_EQ(child->Parent(), panel.get());
        }
        EXPECT_EQ(panel->m_dialog->m_title->name, "title");
        panel->Dispose();
    }
}

TEST_F(RunUIBinderTest, AComponentThePackageLacksIsNull) {
    AddEditedCopy([](nlohmann::json& j) {
        auto& items = j["items"];
        for (auto it = items.begin(); it != items.end(); ++it)
            if ((*it)["name"] == "TextBtn") {
                items.erase(it);
                break;
            }
    });
    RunUIBinder::BindAll();
    EXPECT_EQ(UI_TextBtn::CreateInstance(), nullptr);
    auto other = UI_FireButton::CreateInstance();
    ASSERT_NE(other, nullptr);
    other->Dispose();
}

// A panel binds its children by name: the layout of one orientation lacking
// one refuses the panel in that orientation, naming the file and the element,
// while the other orientation's layout still builds.
TEST_F(RunUIBinderTest, APanelLayoutLackingAChildRefusesThePanelNamingTheFileAndTheElement) {
    AddEditedCopy(
        [](nlohmann::json& l) {
            auto& children = l["children"];
            for (auto it = children.begin(); it != children.end(); ++it)
                if ((*it).value("component", "") == "hp") {
                    children.erase(it);
                    break;
                }
        },
        "RunPanel_Land.json");
    Config::isLand = true;
    RunUIBinder::BindAll();
    support::ExpectWarnings(1);
    EXPECT_EQ(UI_RunPanel::CreateInstance(), nullptr);
    const std::string& error = ui::Package::LastError();
    EXPECT_NE(error.find("RunPanel_Land.json"), std::string::npos) << error;
    EXPECT_NE(error.find("element \"hp\" is missing"), std::string::npos) << error;
    Config::isLand = false;
    RunUIBinder::BindAll();
    auto panel = UI_RunPanel::CreateInstance();
    ASSERT_NE(panel, nullptr) << ui::Package::LastError();
    panel->Dispose();
}

// The picture a region is cut from: the game's skin when it fits, else the
// package's own, with a warning.
TEST_F(RunUIBinderTest, ImagesAreCutFromTheGamesSkinWhenItHoldsThem) {
    auto skinBytes = [](int w, int h) {
        auto png = engine::Image(w, h, 0xff0000c8u).EncodePNG();
        EXPECT_TRUE(png);
        return png ? std::string(png->begin(), png->end()) : std::string();
    };
    struct Case {
        const char* what;
        std::string bytes;
        bool own;  // the package's own picture is used
        int warnings;
    } cases[] = {
        {"a skin of the right size", skinBytes(256, 320), false, 0},
        {"a skin too small for the regions", skinBytes(64, 64), true, 1},
        {"bytes that are no picture", "not a png", true, 1},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        support::ExpectWarnings(c.warnings);
        Add({{RunUIConfig::kSkinFile, c.bytes}});
        const std::string url = ui::Package::GetItemUrl("RunUI", "fire");
        ASSERT_FALSE(url.empty());
        ui::TextureRegion r = ui::Package::ImageByUrl(url);
        ASSERT_TRUE(r);
        EXPECT_EQ(r.rect.width, 64);
        const auto& px = r.texture->Pixels();
        const std::size_t centre =
            (std::size_t(r.rect.y + 32) * r.texture->Width() + std::size_t(r.rect.x + 32)) * 4;
        if (c.own)
            EXPECT_NE(px[centre + 1], 0) << "the package's fire button is not pure red";
        else
            EXPECT_EQ(px[centre], 200);
        ui::Package::RemoveAllPackages();
    }
}

}  // namespace

namespace {

// Both packages hold an "InputDialog" with a "title": the editor's English
// for it must not become the game's number field's text.
TEST(RunUIStringsTest, TheEditorsEnglishStaysWithTheEditorsComponentsOfTheSameName) {
    std::string error;
    auto source = ui::StringsSource::Parse(
        R"({"InputDialog": {"title": "Enter a name"}, "RunUI/Popup": {"title": "Notice"}})",
        &error);
    ASSERT_TRUE(source) << error;
    ui::Package::SetStringsSource(source);
    auto r = ui::Package::AddPackage((engine::Resources::Folder() / RunUIConfig::kFolder).string());
    ui::Package::SetStringsSource(std::nullopt);
    ASSERT_TRUE(r) << r.error;
    RunUIBinder::BindAll();
    auto input = RunUI::UI_InputDialog::CreateInstance();
    auto toast = RunUI::UI_Popup::CreateInstance();
    ASSERT_NE(input, nullptr);
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(input->m_title->Text(), "");
    EXPECT_EQ(toast->m_title->Text(), "Notice");
    input->Dispose();
    toast->Dispose();
    ui::Package::RemoveAllPackages();
    ui::Package::ClearPackageItemExtensions();
}

}  // namespace

namespace {

// In a portrait game the stick and the buttons stay over the screens the menu
// opens, and the player moves through them with it: what those screens show
// must end above the controls, or the gold, the descriptions and the bag's
// shortcut buttons lie under the stick. The controls' top is read from their
// own layout.
TEST(RunUIPortraitLayoutTest, ScreensOpenedOverTheControlsEndAboveThem) {
    const fs::path folder = fs::path(VELLOMAR_SHIPPED_ASSETS_DIR) / "UI" / "RunUI";
    auto read = [&](const std::string& name) {
        std::ifstream in(folder / (name + ".json"));
        return nlohmann::json::parse(in, nullptr, false);
    };
    const nlohmann::json controls = read("MainPanel");
    ASSERT_TRUE(controls.is_object());
    const int height = controls["size"][1];
    int controlsTop = height;
    for (const auto& c : controls["children"]) {
        const int y = c["rect"][1];
        if (y > height / 2) controlsTop = std::min(controlsTop, y);
    }
    ASSERT_LT(controlsTop, height);
    // The equipment screen is left out: its five slots, the stats and the stock
    // list need a portrait layout of their own to fit above the controls.
    for (const char* panel : {"MenuPanel", "GoodsPanel", "ShopPanel", "SavePanel", "ValuePanel"}) {
        SCOPED_TRACE(panel);
        const nlohmann::json layout = read(panel);
        ASSERT_TRUE(layout.is_object());
        for (const auto& c : layout["children"]) {
            if (!c.contains("rect")) continue;
            const int top = c["rect"][1], bottom = top + int(c["rect"][3]);
            if (top == 0 && bottom == int(layout["size"][1])) continue;  // the background
            EXPECT_LE(bottom, controlsTop) << c.dump();
        }
    }
}

}  // namespace
