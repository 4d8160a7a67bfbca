// The tool runner on tool packages made by code and on the shipped paint
// tool: the script's contract, its failures, and a drawing saved as a PNG.
#include "projects/tools/TCUIController.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "editor/pickers/SelectImgUIController.h"
#include "engine/Image.h"
#include "engine/Window.h"
#include "projects/ProjectsTestSupport.h"
#include "projects/tools/LuaManager.h"
#include "projects/tools/ToolUIController.h"
#include "services/bridges/SelectFile.h"
#include "services/bridges/desktop/DesktopGalleryPlugin.h"
#include "services/images/TextureLoader.h"
#include "support/ExpectedWarnings.h"
#include "support/ZipTestSupport.h"
#include "ui/Package.h"

namespace {

using namespace projecttest;

const fs::path kPaint = fs::path(VELLOMAR_SHIPPED_ASSETS_DIR) / "tool" / "paint.zip";

// A UI package "Demo" (or named otherwise) whose "Panel" has a top bar with
// title and back button.
std::string DemoBundle(const fs::path& dir, bool withPanel, const std::string& name = "Demo") {
    const fs::path pack = dir / "bundle.zip";
    // The head leaves the item list open; both branches below have to close it to give valid JSON.
    const std::string head = R"({"id":"demo0001","name":")" + name + R"(","items":[)";
    std::vector<testsupport::FixtureEntry> entries = {
        {"package.json", withPanel ? head + R"({"id":"d1","name":"Panel","type":"component"},)"
                                            R"({"id":"d2","name":"Bar","type":"component"}]})"
                                   : head + "]}"}};
    if (withPanel) {
        // The panel places Bar under the name "top", so a script reaches the title through top and
        // then title.
        entries.push_back({"Panel.json",
                           R"({"size":[720,1280],"children":[)"
                           R"({"component":"top","src":"Bar","rect":[0,0,720,112]}]})"});
        entries.push_back({"Bar.json", R"({"size":[720,112],"children":[)"
                                       R"({"label":"title","rect":[100,0,400,112],"text":""}]})"});
    }
    testsupport::MakeZip(pack, entries);
    return ReadFile(pack);
}

// Runs tools on the real screen stack. Each test starts and ends with a reset of LuaManager, and
// tools are built as zip files in the folder Config::sys() names.
class ToolRunnerTest : public ProjectScreenTest {
  protected:
    void SetUp() override {
        ProjectScreenTest::SetUp();
        LuaManager::Reset();
        fs::create_directories(Config::sys());
        FileOperate::ServeDataAssets();
    }
    void TearDown() override {
        // Screens a test left open are closed one by one, with time to settle. This comes before
        // the Lua reset because closing a tool can still call its script's dispose.
        while (StateManager::Instance()->stack() &&
               StateManager::Instance()->stack()->Count() > 0) {
            StateManager::Instance()->Pop();
            Settle(4);
        }
        LuaManager::Reset();
        ProjectScreenTest::TearDown();
    }
    // A tool package holding main.lua and the Demo bundle.
    std::string MakeTool(const std::string& script, bool withPanel = true, bool withBundle = true,
                         const std::string& bundleName = "Demo") {
        const fs::path dir = tree_ / "make";
        fs::create_directories(dir);
        std::vector<testsupport::FixtureEntry> entries = {{"main.lua", script}};
        std::string file = bundleName;
        // The bundle's file name is the package name in lower case, so "EventEditor" becomes
        // eventeditor.pack. The cast to unsigned char is needed because tolower is undefined for
        // negative values.
        for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (withBundle) entries.push_back({file + ".pack", DemoBundle(dir, withPanel, bundleName)});
        // The package is stored without an extension. Each call writes to the same path, so a
        // later tool takes the place of an earlier one.
        const std::string path = Config::sys() + "42";
        testsupport::MakeZip(path, entries);
        return path;
    }
    TCUIController* Run(const std::string& zippath, const std::string& pun = "Demo",
                        const std::string& name = "My tool") {
        // The second value names the UI package to take the panel from, the third is the title
        // shown. The returned screen is meant for use while it is open; the tests do not touch it
        // after closing.
        TCUIController::Info info{zippath, pun, name};
        auto* runner = BaseController::CreateK<TCUIController>(info);
        StateManager::Instance()->Push(runner);
        Settle();
        return runner;
    }
};

TEST_F(ToolRunnerTest, InitGetsThePanelBackAsksTheScriptAndDisposeRunsAfterClosing) {
    // The script leaves a trace of each call: init adds "!" to the title, back refuses once and
    // then agrees, and dispose shows a message.
    const std::string tool = MakeTool(R"(
        local T = {}
        local allowed = false
        function T.init(panel)
          T.panel = panel
          panel:GetChild("top"):GetChild("title"):SetText(panel:GetChild("top"):GetChild("title"):GetText() .. "!")
        end
        function T.back()
          local was = allowed
          allowed = true
          return was
        end
        function T.dispose() PopupManager.ShowMessage("disposed") end
        return T)");
    auto* runner = Run(tool);
    ASSERT_TRUE(runner->HasTable()) << runner->LastError();
    EXPECT_FALSE(runner->PackageId().empty());
    auto* top = dynamic_cast<ui::Component*>(runner->mview->GetChild("top"));
    ASSERT_NE(top, nullptr);
    // The "!" follows the tool's name, which shows that the title was set before init ran.
    EXPECT_EQ(top->GetChild("title")->Text(), "My tool!");
    EXPECT_EQ(runner->UnpackPath(), TCUIController::UnpackFolder(tool));
    EXPECT_TRUE(fs::exists(runner->UnpackPath() + "main.lua"));

    // A false from back keeps the screen open, and the missing message shows that dispose has not
    // run yet.
    runner->ClickReturn();  // back() says not yet
    Settle();
    EXPECT_EQ(Screens().size(), 1u);
    EXPECT_TRUE(toasts_.empty());
    runner->ClickReturn();
    // Closing takes more steps than a normal change, so it gets a longer wait before the stack is
    // checked.
    Settle(20);
    EXPECT_TRUE(Screens().empty());
    EXPECT_EQ(toasts_, std::vector<std::string>{"disposed"});
    EXPECT_EQ(ui::Package::GetByName("Demo"), nullptr) << "the tool's package is released";
}

// A tool whose bundle is named like one of the program's packages runs with
// its own panel, and the program's package is the same one before, during
// and after it: editor views still build once the tool has closed.
TEST_F(ToolRunnerTest, ABundleNamedLikeAProgramPackageNeverDisplacesIt) {
    for (const std::string name : {"EventEditor", "EmojiRes"}) {
        SCOPED_TRACE(name);
        const ui::Package* before = ui::Package::GetByName(name);
        if (!before) {
            // Only EmojiRes may be absent and skipped. Without this check a missing EventEditor
            // would let the test pass without testing anything.
            ASSERT_NE(name, "EventEditor") << "the editor's package is registered in these tests";
            continue;
        }
        const std::string id = before->Id();
        auto* runner = Run(MakeTool("return {}", true, true, name), name);
        ASSERT_TRUE(runner->HasTable()) << runner->LastError();
        // While the tool runs, a lookup by name must still give the very same object, although the
        // tool's package bears that name too.
        EXPECT_EQ(ui::Package::GetByName(name), before);
        ASSERT_NE(runner->mview->GetChild("top"), nullptr) << "the tool shows its own panel";
        runner->ClickReturn();
        Settle(20);
        EXPECT_TRUE(Screens().empty());
        const ui::Package* after = ui::Package::GetByName(name);
        ASSERT_NE(after, nullptr) << "still registered after the tool closed";
        // Compared by id with the copy taken at the start, which stays valid whatever happened to
        // the package object.
        EXPECT_EQ(after->Id(), id);
    }
    EXPECT_NE(EventEditor::UI_CreateProject::CreateInstance(), nullptr)
        << "an editor view builds after the tools closed";
}

// The two with-flags decide what the package contains; table tells whether the script is expected
// to give a table the runner can use.
struct BrokenCase {
    const char* name;
    const char* script;
    bool withPanel;
    bool withBundle;
    bool table;
};

// The fixture is already a gtest test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class BrokenToolTest : public ToolRunnerTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenToolTest, TheScreenOpensStaysClosableAndReleasesThePackage) {
    const BrokenCase& c = GetParam();
    auto* runner = Run(MakeTool(c.script, c.withPanel, c.withBundle));
    EXPECT_EQ(runner->HasTable(), c.table) << runner->LastError();
    ASSERT_NE(runner->mview, nullptr);
    // The view has the full screen size even when the bundle or its panel is missing, so there is
    // always a screen to go back from.
    EXPECT_EQ(runner->mview->Width(), 720);
    EXPECT_EQ(runner->mview->Height(), 1280);
    // One back must be enough in every case, also when back itself raises an error: a failing
    // script cannot hold the user in the tool.
    runner->ClickReturn();
    Settle(20);
    EXPECT_TRUE(Screens().empty()) << "closed at the first back";
    EXPECT_EQ(ui::Package::GetByName("Demo"), nullptr);
}

// A script that gives no table or does not load leaves HasTable false, while one that only fails
// later, in init or back, still counts as loaded. InitNeverEnds relies on the runner stopping the
// script; otherwise the test would hang.
INSTANTIATE_TEST_SUITE_P(
    Scripts, BrokenToolTest,
    ::testing::Values(
        BrokenCase{"ReturnsNothing", "local x = 1", true, true, false},
        BrokenCase{"DoesNotLoad", "return {", true, true, false},
        BrokenCase{"InitRaises", "return {init = function() error('boom') end}", true, true, true},
        BrokenCase{"InitNeverEnds", "return {init = function() while true do end end}", true, true,
                   true},
        BrokenCase{"BackRaises", "return {back = function() error('no') end}", true, true, true},
        BrokenCase{"NoPanelInThePackage",
                   "return {init = function(p) p:AddChild(UI.Graph(10, 10, 255, 0, 0)) end}", false,
                   true, true},
        BrokenCase{"NoBundle", "return {}", true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The shipped paint tool, run as the tool centre runs it: a stroke on the
// board with the red colour, then Save writes the picture into the paint
// folder; the screens are drawn for a person to look at.
TEST_F(ToolRunnerTest, ThePaintToolDrawsAndSavesAPictureIntoThePaintFolder) {
#if defined(__SANITIZE_ADDRESS__)
    // Leaves allocations made in this scope out of the leak report. It has to stand before the
    // window is opened to cover what the graphics driver allocates.
    __lsan::ScopedDisabler driverAllocations;
#endif
    engine::WindowOptions o;
    o.width = 720;
    o.height = 1280;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    std::unique_ptr<engine::Window> window = engine::Window::Open(o, &error);
    // A machine without a display or OpenGL skips the test, as drawing and screenshots need a real
    // context.
    if (!window) GTEST_SKIP() << "no GL window: " << error;
    window->AttachTo(app_);
    TextureLoader::Register();
    auto shoot = [&](const std::string& name) {
        const std::string path = std::string(VELLOMAR_TEST_OUTPUT_DIR) + "/" + name;
        // An older picture is removed first so that it cannot be taken for the new one. The
        // request is only carried out during the next step, hence the Step before the check.
        fs::remove(path);
        window->RequestScreenshot(path);
        app_.Step(1);
        EXPECT_TRUE(window->ScreenshotTaken()) << window->ScreenshotError();
    };

    // The tool centre installs it on first use.
    auto* centre = BaseController::CreateK<ToolUIController>();
    StateManager::Instance()->Push(centre);
    SettleWhileWaiting();
    // The centre starts with an empty tool folder here, so the one entry is the tool it installed
    // itself.
    ASSERT_EQ(centre->Model().l.size(), 1u);
    app_.Step(10);
    shoot("tools-centre.png");

    const auto& tool = centre->Model().l[0];
    // The listed url is a file name relative to the tool folder, so the folder is put in front of
    // it.
    auto* runner = Run(Config::sys() + tool.url, tool.pun, tool.name);
    ASSERT_TRUE(runner->HasTable()) << runner->LastError();
    auto* panel = runner->mview.get();
    auto* board = dynamic_cast<ui::Component*>(panel->GetChild("board"));
    auto* palette = dynamic_cast<ui::Component*>(panel->GetChild("palette"));
    ASSERT_TRUE(board && palette);
    // Rings and swatches alternate: swatch n, counted from 0, is child 2n + 1. The third swatch is
    // therefore child 2 * 2 + 1 = 5, the one clicked below.
    ASSERT_EQ(palette->NumChildren(), 16)
        << "eight swatches with their rings; " << runner->LastError()
        << (toasts_.empty() ? "" : toasts_.back());
    // Red is the third swatch (each swatch follows its ring).
    palette->GetChildAt(5)->DispatchEvent(ui::Events::kClick);
    panel->GetChild("brush")->DispatchEvent(ui::Events::kClick);
    // The surface that takes the touches is the last child of the board, lying above the others.
    ui::Object* surface = board->GetChildAt(board->NumChildren() - 1);
    // Coordinates are given relative to the surface and converted to screen positions. The touch
    // id stays 0 so that begin, moves and end belong to one finger. The surface is captured by
    // reference, so assigning a new one later redirects this helper.
    auto touch = [&](std::string_view type, float x, float y) {
        ui::InputInfo in;
        in.touchId = 0;
        in.position = surface->LocalToGlobal({x, y});
        surface->DispatchEvent(type, {}, &in);
    };
    // A tile is 32 pixels shown 19 times larger: a stroke across its middle row.
    touch(ui::Events::kTouchBegin, 100, 312);
    // Divided by 19, y = 312 falls in row 16, and x from 100 to 500 runs from column 5 to column
    // 26.
    for (float x = 120; x <= 500; x += 40) touch(ui::Events::kTouchMove, x, 312);
    touch(ui::Events::kTouchEnd, 500, 312);
    app_.Step(4);
    shoot("tools-paint.png");

    // With the folder gone, the one file found afterwards must come from this save, which also has
    // to create the folder again. No error arises if it did not exist.
    fs::remove_all(Config::PaintFolder());
    panel->GetChild("save")->DispatchEvent(ui::Events::kClick);
    Settle();
    std::vector<fs::path> saved;
    for (const auto& e : fs::directory_iterator(Config::PaintFolder())) saved.push_back(e.path());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].extension(), ".png");
    auto picture = engine::Image::Load(saved[0].string());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 32);
    EXPECT_EQ(picture->Height(), 32);
    // Row 16 from the top, where the stroke ran, is red; a corner is clear.
    const engine::Color drawn = picture->PixelColor(16, 31 - 16);
    // Image rows count from the bottom, so row 16 from the top is y = 31 - 16 = 15. Column 16 lies
    // inside the stroke. The limits leave room for a red that is not pure.
    EXPECT_GT(drawn.r, 0.8f);
    EXPECT_LT(drawn.g, 0.4f);
    EXPECT_EQ(picture->PixelColor(0, 0).a, 0.0f);
    app_.Step(2);
    shoot("tools-paint-saved.png");

    // The project's picture picker imports it from the paint folder through
    // the desktop's chooser; it is a row of the picker from then on.
    {
        // The picker needs the library folder to exist, and the import copies into it.
        std::filesystem::create_directories(Config::PictureLibFolder());
        auto* picker = SelectImgUIController::Open(Config::PictureLibFolder(), "", {});
        ASSERT_NE(picker, nullptr);
        app_.Step(4);
        // Stands in for the desktop's file dialog and answers at once with the saved picture.
        DesktopGalleryPlugin::SetChooser(
            [&](const DesktopGalleryPlugin::Request&, DesktopGalleryPlugin::Answer answer) {
                answer({saved[0].string()});
            });
        picker->View()->m_importBtn->DispatchEvent(ui::Events::kClick);
        // The import passes between worker threads and the main loop, so waiting and stepping take
        // turns several times until the new row is there.
        for (int i = 0; i < 6; ++i) {
            SelectFile::WaitForWorkers();
            app_.Step(1);
        }
        // The chooser refers to local variables of this test, so it is taken out before they go
        // away.
        DesktopGalleryPlugin::SetChooser({});
        const std::string name = saved[0].filename().string();
        const auto& rows = picker->Rows();
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                                [&](const SelectFile::Delete& r) { return r.file == name; }))
            << name << " is not a row of the picker";
        EXPECT_TRUE(fs::exists(Config::PictureLibFolder() + name));
        shoot("tools-paint-in-picker.png");
        picker->GoBack();
        app_.Step(4);
    }

    // The size button turns the board into a character sheet of 3 x 4 cells.
    panel->GetChild("size")->DispatchEvent(ui::Events::kClick);
    panel->GetChild("fill")->DispatchEvent(ui::Events::kClick);
    // The board has just been changed by the size button, so its last child is looked up again;
    // the touch helper follows, as it refers to this variable.
    surface = board->GetChildAt(board->NumChildren() - 1);
    // A single tap is enough for the fill tool, unlike the brush, which needed moves.
    touch(ui::Events::kTouchBegin, 312, 312);
    touch(ui::Events::kTouchEnd, 312, 312);
    app_.Step(40);
    shoot("tools-paint-sheet.png");
    // The earlier picture is removed so that the only file left is the sheet; the vector is
    // cleared for the same reason.
    fs::remove_all(Config::PaintFolder());
    panel->GetChild("save")->DispatchEvent(ui::Events::kClick);
    saved.clear();
    for (const auto& e : fs::directory_iterator(Config::PaintFolder())) saved.push_back(e.path());
    ASSERT_EQ(saved.size(), 1u);
    auto sheet = engine::Image::Load(saved[0].string());
    ASSERT_TRUE(sheet);
    // Three cells across and four down at 32 pixels each: 3 * 32 = 96 and 4 * 32 = 128.
    EXPECT_EQ(sheet->Width(), 96);
    EXPECT_EQ(sheet->Height(), 128);
    // The fill covered the empty sheet in red.
    EXPECT_GT(sheet->PixelColor(0, 0).r, 0.8f);
    // (0, 0) and (95, 127) are opposite corners, so the fill must have crossed the borders between
    // the cells.
    EXPECT_GT(sheet->PixelColor(95, 127).a, 0.9f);
}

}  // namespace
