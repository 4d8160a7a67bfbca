/*
 * Tests the dialog that creates a map or edits the properties of an existing one, working its
 * widgets and then reading the map file it wrote. Open puts the dialog on screen for a list entry,
 * and the Modify flag decides which of the two jobs it does. The picture picker is replaced by a
 * function that answers with a prepared value, so no picker screen takes part. The tests cover the
 * size sliders and their chained ratio, a picture that cannot be loaded, and which map properties
 * may change.
 */
#include "editor/map/MapCreateUIController.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "MapScreensTestSupport.h"
#include "data/EventConst.h"
#include "engine/Image.h"
#include "frame/views/widgets/UI_DropdownList.h"
#include "frame/views/widgets/UI_Input.h"
#include "frame/views/widgets/UI_SliderInput.h"
#include "frame/views/widgets/UI_textBGLBtn.h"
#include "support/ExpectedWarnings.h"

namespace {

using namespace maptest;

class MapCreateTest : public MapScreenTest {
  protected:
    void SetUp() override {
        MapScreenTest::SetUp();
        SingleData::Load();
        // The replacement is reached through a static function and captures this fixture, so it is
        // installed again for each test; otherwise it would still point at the previous test's
        // object.
        MapCreateUIController::Seams().pickImage =
            [this](BaseController*, const std::string& folder, const std::string& current,
                   std::function<void(std::optional<std::string>)> picked) {
                pickedFolders_.push_back(folder);
                shownBefore_.push_back(current);
                // Answers inside the click itself, so the choice has to be in nextPick_ before the
                // button is pressed.
                picked(nextPick_);
            };
    }
    MapCreateUIController* Open(MapListItemModel entry, bool modify) {
        MapCreateUIController::Info info;
        // The dialog works on its own shared model, built from the entry passed in, so a name
        // change is seen in results_ and not in the caller's variable.
        info.model = std::make_shared<MapListItemModel>(std::move(entry));
        info.Modify = modify;
        dialog_ = BaseController::CreateK<MapCreateUIController>(
            std::move(info), [this](const ScreenData& d) {
                // A result of another type, or an empty one, is left out of results_, so an entry
                // there means the dialog was confirmed.
                if (const auto* i = d.Holds<MapCreateUIController::Info>()
                                        ? d.Get<MapCreateUIController::Info>()
                                        : nullptr)
                    results_.push_back(i->model->MapName.value_or(""));
            });
        StateManager::Instance()->Push(dialog_);
        app_.Step(6);
        return dialog_;
    }
    MapListItemModel NewEntry(int id) {
        MapListItemModel e;
        e.MapID = id;
        // Names count from 1 while ids count from 0, so id 3 becomes "Map4".
        e.MapName = "Map" + std::to_string(id + 1);
        return e;
    }
    void PickParallax(std::optional<std::string> file) {
        // No value stands for a cancelled pick, and an empty string for a picture that was
        // cleared.
        nextPick_ = std::move(file);
        Click(dialog_->View()->m_far);
    }
    // The user drags a slider to a value: stored, then the change is raised.
    static void UserSets(EventEditor::UI_SliderInput* slider, float v) {
        slider->SetValue(v);
        slider->DispatchEvent("valuechang");
    }
    void WriteParallax(const std::string& name, int w, int h) {
        fs::create_directories(Project() / "image" / "parallax");
        ASSERT_TRUE(engine::Image(w, h, 0xff0000ffu)
                        .SavePNG((fs::path(Config::ParallaxLibFolder()) / name).string()));
    }
    nlohmann::json MapFile(int id) {
        // Parses the file afresh on each call, so a copy taken before an edit stays unchanged for
        // comparison.
        return nlohmann::json::parse(ReadFile(DataFile("map" + std::to_string(id) + ".json")));
    }

    MapCreateUIController* dialog_ = nullptr;
    std::optional<std::string> nextPick_;
    std::vector<std::string> pickedFolders_, shownBefore_, results_;
};

TEST_F(MapCreateTest, TheChainKeepsTheParallaxPicturesRatio) {
    WriteParallax("wide.png", 640, 480);
    Open(NewEntry(3), false);
    auto& v = *dialog_->View();
    PickParallax("wide.png");
    EXPECT_EQ(pickedFolders_, std::vector<std::string>{Config::ParallaxLibFolder()});
    EXPECT_FLOAT_EQ(dialog_->Ratio(), 640.f / 480.f);
    EXPECT_TRUE(v.m_chain_btn->Visible());
    v.m_chain_btn->SetSelected(true);

    struct Step {
        bool height;  // which slider the user moves
        float value;
        int width, heightShown;
    };
    // The ratio is 4 to 3. Height 30 gives width 40; width 90 gives height 67.5, shown as 67;
    // height 80 would need a width of about 106, but the width stops at 96 and the height is not
    // pulled back to match.
    for (const Step& s :
         std::vector<Step>{{true, 30, 40, 30}, {false, 90, 90, 67}, {true, 80, 96, 80}}) {
        UserSets(s.height ? v.m_heigh : v.m_width, s.value);
        EXPECT_EQ(v.m_width->text(), std::to_string(s.width)) << s.value;
        EXPECT_EQ(v.m_heigh->text(), std::to_string(s.heightShown)) << s.value;
    }
    // Without the chain the sliders are independent.
    v.m_chain_btn->SetSelected(false);
    // With the chain on, height 20 would have moved the width to 26, so an unchanged 96 shows that
    // the link is off.
    UserSets(v.m_heigh, 20);
    EXPECT_EQ(v.m_width->text(), "96");
}

TEST_F(MapCreateTest, AParallaxThatDoesNotLoadHidesTheChain) {
    // Loading the broken picture is expected to log warnings, which have to be allowed for this
    // test.
    support::AllowWarnings();
    WriteFile(fs::path(Config::ParallaxLibFolder()) / "broken.png", "not a picture");
    Open(NewEntry(3), false);
    PickParallax("broken.png");
    EXPECT_FALSE(dialog_->View()->m_chain_btn->Visible());
    // A cancelled pick changes nothing.
    PickParallax(std::nullopt);
    EXPECT_EQ(dialog_->View()->m_far->apath(), std::optional<std::string>("broken.png"));
}

TEST_F(MapCreateTest, PropertiesChangeOnlyNameTilesetParallaxAndMusic) {
    // Read before the dialog opens, because confirming rewrites the same file.
    const auto before = MapFile(0);
    MapListItemModel entry;
    entry.MapID = 0;
    entry.MapName = "Vellomar Village";
    Open(entry, true);
    auto& v = *dialog_->View();
    EXPECT_EQ(dialog_->title(), EventConst::ModifyMap);
    EXPECT_EQ(v.m_width->text(), std::to_string(before["Width"].get<int>()));
    EXPECT_EQ(v.m_heigh->text(), std::to_string(before["Height"].get<int>()));
    // The size of an existing map is shown but cannot be changed, as its cells and events were
    // laid out for it.
    EXPECT_FALSE(v.m_width->Touchable());

    v.m_sceneName->setText("Harbour");
    PickParallax("");  // cleared in the picker
    Click(v.m_createBtn);
    app_.Step(6);

    EXPECT_EQ(results_, std::vector<std::string>{"Harbour"});
    const auto after = MapFile(0);
    EXPECT_TRUE(IsNone(after, "FarImg"));
    for (const char* key : {"Width", "Height", "MapEventList", "MapID"})
        EXPECT_EQ(after[key], before[key]) << key;
    // The layers may be stored in the other form; the cells they hold are the same.
    auto store = EventDataServer::NewDataServer(DataFile("map0.json").string());
    // The expected cells come from the shipped project, since the working copy of map0.json has
    // just been rewritten by the dialog.
    auto original = EventDataServer::GetMapInfo(
        (fs::path(VELLOMAR_SHIPPED_ASSETS_DIR) / "NewProject/data/map0.json").string());
    ASSERT_TRUE(store && original);
    EXPECT_EQ(store->Data->MapTileList, original->MapTileList);
}

TEST_F(MapCreateTest, TheNewMapUsesTheChosenSizeTilesetAndFiles) {
    WriteParallax("far.png", 100, 100);
    Open(NewEntry(3), false);
    auto& v = *dialog_->View();
    EXPECT_EQ(dialog_->title(), EventConst::CreateMap);
    EXPECT_EQ(v.m_far->Text(), EventConst::NullStr);
    // The fraction is cut off, so the map is expected to be 24 wide and not 25.
    UserSets(v.m_width, 24.9f);
    UserSets(v.m_heigh, 12);
    PickParallax("far.png");
    Click(v.m_createBtn);
    app_.Step(6);
    const auto map = MapFile(3);
    EXPECT_EQ(map["Width"], 24);
    EXPECT_EQ(map["Height"], 12);
    EXPECT_EQ(map["FarImg"], "far.png");
    // No tileset is picked in this test, so the first one of the project is expected.
    EXPECT_EQ(map["TileID"], SingleData::tilesets->front().id);
    // A layer holds one entry per cell, here 24 times 12, or 288.
    EXPECT_EQ(map["MapTileList"][0].size(), 24u * 12u);
    // Writing the file is not enough: the new map must also be found by its id in the project's
    // map list.
    EXPECT_NE(DataManager::Get<MapInfoDataServer>()->GetMapByID(3), nullptr);
}

}  // namespace
