// What a tool's script reaches of the program: the canvas and GM.SaveImg
// stay inside the paint folder, objects a script makes live while it holds
// them, and objects the screen disposed answer nothing.
#include "projects/tools/LuaBindings.h"

#include <gtest/gtest.h>
#include <lua5.1/lua.hpp>

#include <optional>

#include "../ProjectsTestSupport.h"
#include "ScriptTestSupport.h"
#include "engine/Image.h"
#include "engine/Window.h"
#include "frame/UIRoot.h"
#include "services/bridges/desktop/DesktopGalleryPlugin.h"
#include "services/images/GM.h"
#include "support/ExpectedWarnings.h"
#include "ui/Image.h"
#include "ui/Loader.h"

namespace {

using namespace projecttest;

class LuaBindingsTest : public scripttest::ScriptTest<ProjectFolderTest> {
  protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // The bindings are installed on the session the base has just set up, so this comes
        // second.
        Install();
    }
    // Writes a blank picture of the given size. Tests give their pictures different widths, so the
    // width a script reports tells which file was loaded. The function returns nothing because
    // ASSERT_TRUE needs a void function.
    static void WritePicture(const fs::path& path, int w, int h) {
        fs::create_directories(path.parent_path());
        engine::Image image(w, h);
        std::string error;
        ASSERT_TRUE(image.SavePNG(path.string(), &error)) << error;
    }
    // The named fields of the chunk's table, with `arg` as the chunk's global.
    std::map<std::string, std::string> RunWith(const std::string& chunk,
                                               const std::vector<std::string>& fields,
                                               const std::string& arg) {
        // Passing the value as a global keeps paths out of the chunk's source, where they would
        // need quoting.
        SetGlobal("arg", arg);
        return Run(chunk, fields);
    }
};

// SaveImg gives the script a success flag and the name it really used. Names with a folder part
// are refused, ".png" is added when absent, and a taken name gets a number: the second save asks
// for "tile", finds "tile.png" there and becomes "tile1.png".
TEST_F(LuaBindingsTest, SaveImgWritesOnlyBareNamesIntoThePaintFolder) {
    const auto got = Run(R"(
        local c = Canvas.New(4, 3)
        c:FillRect(0, 0, 4, 3, 255, 0, 0)
        c:Line(0, 0, 3, 0, 1, 0, 0, 255)
        local up = GM.SaveImg(c, "../escape")
        local deep = GM.SaveImg(c, "a/b")
        local ok, name = GM.SaveImg(c, "tile.png")
        local again, second = GM.SaveImg(c, "tile")
        return {up = up, deep = deep, ok = ok, name = name, second = second})",
                         {"up", "deep", "ok", "name", "second"});
    ASSERT_FALSE(got.count("error")) << got.at("error");
    EXPECT_EQ(got.at("up"), "false");
    EXPECT_EQ(got.at("deep"), "false");
    EXPECT_EQ(got.at("ok"), "true");
    EXPECT_EQ(got.at("name"), "tile.png");
    EXPECT_EQ(got.at("second"), "tile1.png");
    EXPECT_FALSE(fs::exists(Root() / "escape.png"));
    auto picture = engine::Image::Load(Config::PaintFolder() + "tile.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 4);
    EXPECT_EQ(picture->Height(), 3);
    // The top row was drawn blue over the red.
    EXPECT_GT(picture->PixelColor(1, 2).b, 0.9f);
    EXPECT_GT(picture->PixelColor(1, 0).r, 0.9f);
    // The session lists the names in the order they were saved, without the refused ones.
    EXPECT_EQ(session_->saved, (std::vector<std::string>{"tile.png", "tile1.png"}));
}

TEST_F(LuaBindingsTest, CanvasSizesAreBoundedAndObjectsLiveWhileTheScriptHoldsThem) {
    // A size of zero, a negative one and one that is too large must each raise an error in the
    // script, not hand back an unusable canvas.
    for (const char* bad : {"Canvas.New(0, 4)", "Canvas.New(4, -1)", "Canvas.New(5000, 4)"}) {
        const auto got = Run(std::string("local c = ") + bad + " return {}", {});
        EXPECT_TRUE(got.count("error")) << bad;
    }
    // The collection runs while only the script's locals hold the two objects, so both must
    // survive it for AddChild to work. After Dispose the script still has its handle to the child,
    // and calls on it must give plain zeros instead of reaching the object that is gone.
    const auto got = Run(R"(
        local parent = UI.Component(100, 100)
        local child = UI.Graph(10, 10, 1, 2, 3)
        collectgarbage()
        parent:AddChild(child)
        child:SetXY(5, 6)
        local x, y, w, h = child:GetBounds()
        local text = UI.Text("hello")
        text:SetText("changed")
        child:Dispose()
        local gone = child:GetBounds()
        return {x = x, w = w, text = text:GetText(), gone = gone,
                missing = tostring(parent:GetChild("none"))})",
                         {"x", "w", "text", "gone", "missing"});
    ASSERT_FALSE(got.count("error")) << got.at("error");
    EXPECT_EQ(got.at("x"), "5");
    EXPECT_EQ(got.at("w"), "10");
    EXPECT_EQ(got.at("text"), "changed");
    EXPECT_EQ(got.at("gone"), "0") << "a disposed object answers nothing";
    EXPECT_EQ(got.at("missing"), "nil");
}

// The allowed pictures are 3, 5 and 7 wide and the one outside is 9, so a wrong file would show by
// its width. A path with ".." is refused even where it leads back inside, as "sub/../pic.png"
// does, and absolute paths work only below the tool or the project.
TEST_F(LuaBindingsTest, TexturesComeOnlyFromTheToolOrTheOpenProject) {
    const fs::path tool = Root() / "tool", project = Root() / "proj";
    WritePicture(tool / "pic.png", 3, 2);
    WritePicture(tool / "sub/deep.png", 5, 4);
    WritePicture(project / "img.png", 7, 6);
    WritePicture(Root() / "outside.png", 9, 8);
    // Both links have harmless names inside the tool but lead outside it, one as a file and one as
    // a folder. Checking the text of the path would not be enough to refuse them.
    fs::create_symlink(Root() / "outside.png", tool / "link.png");
    fs::create_directory_symlink(Root(), tool / "up");
    session_->folder = tool.string() + "/";
    Config::ProjectPath = project.string() + "/";
    support::ExpectWarnings(1);  // the image service says it cannot read "missing.png"
    const struct {
        std::string path;
        std::string width;  // "nil" when refused or unreadable
    } cases[] = {
        {"pic.png", "3"},
        {"sub/deep.png", "5"},
        {(tool / "pic.png").string(), "3"},
        {(project / "img.png").string(), "7"},
        {"../outside.png", "nil"},
        {"sub/../pic.png", "nil"},
        {(tool / "../outside.png").string(), "nil"},
        {(project / ".." / "outside.png").string(), "nil"},
        {(Root() / "outside.png").string(), "nil"},
        {"link.png", "nil"},
        {"up/outside.png", "nil"},
        {"missing.png", "nil"},
        {"", "nil"},
    };
    for (const auto& c : cases) {
        // When the texture is refused, t is nil and so is w, which Run hands back as "nil". The
        // second result, why, carries the reason.
        const auto got = RunWith(
            "local t, why = GM.Texture(arg) "
            "return {w = t and select(1, t:GetSize()), why = why}",
            {"w", "why"}, c.path);
        ASSERT_FALSE(got.count("error")) << c.path << ": " << got.at("error");
        EXPECT_EQ(got.at("w"), c.width) << c.path;
        if (c.width == "nil") {
            EXPECT_NE(got.at("why"), "nil") << c.path << " gives a reason";
        }
    }
    // The project path is shared by the whole program, so it is cleared for the tests that follow.
    Config::ProjectPath.clear();
}

TEST_F(LuaBindingsTest, TexturesShowOnImagesAndLoadersAndTheCacheCanBeEmptied) {
    const fs::path tool = Root() / "tool";
    WritePicture(tool / "pic.png", 3, 2);
    session_->folder = tool.string() + "/";
    const std::string full = (tool / "pic.png").string();
    // Loads the picture through the program's own cache first, so that there is an entry for the
    // script's TextureDispose to drop. A later load must then give a different texture.
    const auto cached = GM::Texture(full);
    ASSERT_TRUE(cached);
    // The image takes its size from the texture, 3 by 2. The script's texture still answers
    // GetPath after the cache was emptied, so its handle does not depend on the cache entry.
    const auto got = Run(R"(
        local t = GM.Texture("pic.png")
        local image = UI.Image(t)
        local _, _, w, h = image:GetBounds()
        local loader = UI.Loader(10, 10)
        loader:SetTexture(t)
        loader:SetUrl("ui://nothing")
        GM.TextureDispose()
        return {w = w, h = h, url = loader:GetUrl(), path = t:GetPath()})",
                         {"w", "h", "url", "path"});
    ASSERT_FALSE(got.count("error")) << got.at("error");
    EXPECT_EQ(got.at("w"), "3");
    EXPECT_EQ(got.at("h"), "2");
    EXPECT_EQ(got.at("url"), "ui://nothing");
    EXPECT_EQ(got.at("path"), full);
    EXPECT_NE(GM::Texture(full), cached) << "the shared cache was emptied";
}

TEST_F(LuaBindingsTest, BundleAssetsLoadByNameAndNeverFromOutsideTheBundle) {
    const fs::path bundle = Root() / "tool/pack_paint";
    WritePicture(bundle / "brush.png", 4, 4);
    // Asked for as "img/big.jpg": a name that already seems to have an extension must still be
    // tried with ".png" added.
    WritePicture(bundle / "img/big.jpg.png", 6, 6);
    // Lies in the tool's folder but one level above the bundle, exactly where "../secret" would
    // lead.
    WritePicture(Root() / "tool/secret.png", 2, 2);
    // Runs before the session has a bundle: GM.ab is nil, and LoadAs gives nil instead of raising
    // an error.
    const auto none =
        Run("return {ab = tostring(GM.ab), a = tostring(GM.LoadAs('brush'))}", {"ab", "a"});
    EXPECT_EQ(none.at("ab"), "nil") << "a tool without a bundle has none";
    EXPECT_EQ(none.at("a"), "nil");
    session_->packageName = "Paint";
    session_->bundleFolder = bundle.string() + "/";
    session_->bundleId = "pk1";
    // GM.ab is set up from the session when the bindings are installed, so the new bundle fields
    // need a second Install.
    Install();
    // The helper w turns a texture into its width and leaves nil as nil, so a refused or absent
    // asset reads "nil". The bundle's pictures are 4 and 6 wide; the secret one would give 2.
    const auto got = Run(R"(
        local function w(t) return t and select(1, t:GetSize()) end
        return {name = GM.ab.name, id = GM.ab.id, bare = w(GM.LoadAs("brush")),
                full = w(GM.LoadAs("brush.png")), deep = w(GM.LoadAs("img/big.jpg")),
                up = w(GM.LoadAs("../secret")), missing = w(GM.LoadAs("none"))})",
                         {"name", "id", "bare", "full", "deep", "up", "missing"});
    ASSERT_FALSE(got.count("error")) << got.at("error");
    EXPECT_EQ(got.at("name"), "Paint");
    EXPECT_EQ(got.at("id"), "pk1");
    EXPECT_EQ(got.at("bare"), "4");
    EXPECT_EQ(got.at("full"), "4");
    EXPECT_EQ(got.at("deep"), "6");
    EXPECT_EQ(got.at("up"), "nil");
    EXPECT_EQ(got.at("missing"), "nil");
}

// Rows count from 0 and are filled one by one through the script's function. An error in row 1 is
// kept in the session's lastError and row 2 is still filled. Selecting row 7 of 3 leaves the
// selection at 2, while a row count of 1e9 or -1 raises an error, which pcall turns into false.
TEST_F(LuaBindingsTest, ListsFillTheirRowsThroughTheScriptAndKeepASelection) {
    const auto got =
        Run(R"(
        local list = UI.List(200, 300)
        list:SetItemRenderer(function(i, row)
            if i == 1 then error("one bad row") end
            row:SetText("row " .. i)
        end)
        list:SetNumItems(3)
        list:SetSelectedIndex(2)
        local kept = list:GetSelectedIndex()
        list:SetSelectedIndex(7)
        local tooMany = pcall(list.SetNumItems, list, 1e9)
        local negative = pcall(list.SetNumItems, list, -1)
        return {n = list:GetNumItems(), children = list:NumChildren(),
                first = list:GetChildAt(0):GetText(), third = list:GetChildAt(2):GetText(),
                past = tostring(list:GetChildAt(3)), kept = kept,
                after = list:GetSelectedIndex(), tooMany = tooMany, negative = negative})",
            {"n", "children", "first", "third", "past", "kept", "after", "tooMany", "negative"});
    ASSERT_FALSE(got.count("error")) << got.at("error");
    EXPECT_EQ(got.at("n"), "3");
    EXPECT_EQ(got.at("children"), "3");
    EXPECT_EQ(got.at("first"), "row 0");
    EXPECT_EQ(got.at("third"), "row 2") << "a failing row does not stop the others";
    EXPECT_EQ(got.at("past"), "nil");
    EXPECT_EQ(got.at("kept"), "2");
    EXPECT_EQ(got.at("after"), "2") << "a row that does not exist is not selected";
    EXPECT_EQ(got.at("tooMany"), "false");
    EXPECT_EQ(got.at("negative"), "false");
    EXPECT_NE(session_->lastError.find("one bad row"), std::string::npos);
}

// Out-of-range input is cut to the range or ignored, never an error. The bar with a maximum of 10
// turns 15 into 10 and -3 into 0. The pane shows 100 of a child 400 high, so it can scroll by 300
// at most and 1e9 ends there. Combo index 9 of two items leaves no value. The controller's
// callback gets the new index, 1, whose page is "on".
TEST_F(LuaBindingsTest, ComboBoxesBarsScrollPanesAndControllersAnswerTheScript) {
    const auto got = Run(R"(
        local combo = UI.ComboBox(120, 40)
        combo:SetItems({"Small", "Large"})
        combo:SetValues({"s", "l"})
        combo:SetSelectedIndex(1)
        local value, text = combo:GetValue(), combo:GetText()
        combo:SetValue("s")
        local byValue = combo:GetSelectedIndex()
        combo:SetSelectedIndex(9)
        local none = tostring(combo:GetValue())

        local bar = UI.ProgressBar(100, 10)
        bar:SetMax(10)
        bar:SetValue(15)
        local high = bar:GetValue()
        bar:SetValue(-3)
        local low = bar:GetValue()

        local pane = UI.ScrollPane(100, 100)
        pane:AddChild(UI.Graph(100, 400))
        pane:SetScroll(0, 1e9)
        local _, y, _, maxY = pane:GetScroll()

        local panel = UI.Component(10, 10)
        local c = panel:AddController("state", {"off", "on"})
        local changed = "never"
        c:OnChanged(function(i) changed = i end)
        c:SetSelectedIndex(1)
        local page = c:GetSelectedPage()
        local found = panel:GetController("state"):GetSelectedIndex()
        local missing = tostring(panel:GetController("none"))
        panel:Dispose()
        return {value = value, text = text, byValue = byValue, none = none, high = high,
                low = low, y = y, maxY = maxY, changed = changed, page = page, found = found,
                missing = missing, gone = c:GetPageCount()})",
                         {"value", "text", "byValue", "none", "high", "low", "y", "maxY", "changed",
                          "page", "found", "missing", "gone"});
    ASSERT_FALSE(got.count("error")) << got.at("error");
    EXPECT_EQ(got.at("value"), "l");
    EXPECT_EQ(got.at("text"), "Large");
    EXPECT_EQ(got.at("byValue"), "0");
    EXPECT_EQ(got.at("none"), "nil");
    EXPECT_EQ(got.at("high"), "10");
    EXPECT_EQ(got.at("low"), "0");
    EXPECT_EQ(got.at("maxY"), "300");
    EXPECT_EQ(got.at("y"), "300");
    EXPECT_EQ(got.at("changed"), "1");
    EXPECT_EQ(got.at("page"), "on");
    EXPECT_EQ(got.at("found"), "1");
    EXPECT_EQ(got.at("missing"), "nil");
    EXPECT_EQ(got.at("gone"), "0") << "a disposed component's controller answers nothing";
}

// The services that need the running program: the picker and the toasts.
class LuaBindingsScreenTest : public scripttest::ScriptTest<ProjectScreenTest> {
  protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // The plugin's state is shared by all tests, so it is reset before and after each one;
        // otherwise an answer queued but not used would reach the next test's picker.
        DesktopGalleryPlugin::ResetForTests();
        Install();
    }
    void TearDown() override {
        ScriptTest::TearDown();
        DesktopGalleryPlugin::ResetForTests();
    }
};

TEST_F(LuaBindingsScreenTest, GalleryHandsThePickedPictureAndItsPathToTheScript) {
    const fs::path picked = Root() / "Pictures/pick.png";
    fs::create_directories(picked.parent_path());
    std::string error;
    ASSERT_TRUE(engine::Image(5, 3).SavePNG(picked.string(), &error)) << error;
    // The queued answer stands in for the user's choice, so it must be there before the script
    // calls GM.Gallery.
    DesktopGalleryPlugin::QueueAnswer({picked.string()});
    // The callback runs after the chunk has ended, so it leaves its results in globals. Its error
    // comes last, when both are already set.
    ASSERT_EQ(Do(R"(
        GM.Gallery(function(t, path)
            width = select(1, t:GetSize())
            got = path
            error("the tool's own mistake")
        end))"),
              "");
    // The answer arrives in some later frame; the loop stops as soon as the script has it and
    // gives up after ten.
    for (int i = 0; i < 10 && Global("got") == "nil"; ++i) app_.Step(1);
    EXPECT_EQ(Global("got"), picked.string());
    EXPECT_EQ(Global("width"), "5");
    EXPECT_NE(session_->lastError.find("the tool's own mistake"), std::string::npos)
        << "an error in the callback stays the tool's";

    // A pick that arrives after the tool has closed reaches no script.
    DesktopGalleryPlugin::QueueAnswer({picked.string()});
    ASSERT_EQ(Do("GM.Gallery(function() late = 'called' end)"), "");
    // The tool closes while its pick is still pending, so the answer finds a callback that may no
    // longer run.
    LuaBindings::Close(session_);
    // All ten frames run here, as there is no sign to wait for when nothing should happen.
    for (int i = 0; i < 10; ++i) app_.Step(1);
    EXPECT_EQ(Global("late"), "nil");
}

// The position may be given as two numbers or as a table with x and y, each followed by the flag
// for falling. A falling text starts 50 above its point, so 200 becomes 150; a rising one starts
// right at its point.
TEST_F(LuaBindingsScreenTest, ABouncingTextTakesAPositionEitherWay) {
    ASSERT_EQ(Do(R"(
        PopupManager.BouMessage("-12", 100, 200, true)
        PopupManager.BouMessage("+3", {x = 40, y = 50}, false))"),
              "");
    ui::Object *down = nullptr, *up = nullptr;
    // BouMessage gives the test no handle, so the two texts are looked up by their content in the
    // popup layer.
    for (const auto& child : UIRoot::PopupRoot()->Children()) {
        if (child->Text() == "-12") down = child.get();
        if (child->Text() == "+3") up = child.get();
    }
    // Both must have been found before their positions are read through the pointers.
    ASSERT_TRUE(down && up);
    EXPECT_FLOAT_EQ(down->X(), 100);
    EXPECT_FLOAT_EQ(down->Y(), 150) << "a falling text starts above its point";
    EXPECT_FLOAT_EQ(up->X(), 40);
    EXPECT_FLOAT_EQ(up->Y(), 50);
}

TEST_F(LuaBindingsScreenTest, AToolsToastLookEndsWithTheToolAndNeverLosesAToast) {
    // The tool's function makes the look of each toast. An error in it, or a result that is no UI
    // object such as 42, must still show the message in the program's own look.
    ASSERT_EQ(Do(R"(
        PopupManager.SetCompoment(function(text)
            if text == "broken" then error("no look for this") end
            if text == "plain" then return 42 end
            local look = UI.Component(200, 40)
            look:AddChild(UI.Text("tool: " .. text))
            return look
        end)
        PopupManager.ShowMessage("hello")
        PopupManager.ShowMessage("broken")
        PopupManager.ShowMessage("plain", false))"),
              "");
    // The tool's look made the first; the others fell back to the program's.
    EXPECT_EQ(toasts_, (std::vector<std::string>{"broken", "plain"}));
    // The tool's toast is found by its structure: a component in the popup layer whose first child
    // has the text the function built. The check for children comes before GetChildAt(0) is used.
    bool toolLook = false;
    for (const auto& child : UIRoot::PopupRoot()->Children())
        if (auto* look = dynamic_cast<ui::Component*>(child.get()); look && look->NumChildren())
            toolLook = toolLook || look->GetChildAt(0)->Text() == "tool: hello";
    EXPECT_TRUE(toolLook);

    // Closing must take the tool's function out again, since a later toast would otherwise call
    // into a script that has ended.
    LuaBindings::Close(session_);
    PopupManager::ShowMessage("after");
    EXPECT_EQ(toasts_.back(), "after") << "the program's look is back once the tool closes";
}

// The function that makes the look runs inside the script's own call, so its work counts against
// the same budget. Each call loops 5000 times at about two instructions a turn, some 10,000, so
// about 20 toasts use up the 200,000. With a new budget for each call the outer loop would never
// end.
TEST_F(LuaBindingsScreenTest, AToastLookCalledFromTheScriptSpendsTheScriptsBudget) {
    Restart({.instructions = 200'000});
    // Restart begins a new script session, which needs the bindings installed again.
    Install();
    const std::string error = Do(R"(
        PopupManager.SetCompoment(function(text) local n = 0 for i = 1, 5000 do n = n + i end end)
        while true do PopupManager.ShowMessage("again") end)");
    EXPECT_FALSE(error.empty()) << "the loop was stopped";
}

}  // namespace
