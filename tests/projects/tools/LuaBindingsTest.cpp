// What a tool's script reaches of the program: the canvas and GM.SaveImg
// stay inside the paint folder, objects a script makes live while it holds
// them, and objects the screen disposed answer nothing.
#include "projects/tools/LuaBindings.h"

#include <gtest/gtest.h>
#include <lua5.1/lua.hpp>

#include "../ProjectsTestSupport.h"
#include "engine/Image.h"
#include "ui/Image.h"

namespace {

using namespace projecttest;

class LuaBindingsTest : public ProjectFolderTest {
  protected:
    void SetUp() override {
        ProjectFolderTest::SetUp();
        LuaManager::Reset();
        env_ = LuaManager::Inst().NewEnvironment();
        session_ = std::make_shared<LuaBindings::Session>();
        LuaBindings::Install(env_, session_);
    }
    void TearDown() override {
        LuaBindings::Close(session_);
        env_ = LuaRef();
        LuaManager::Reset();
        ProjectFolderTest::TearDown();
    }
    // The named fields of the chunk's table as texts ("error: ..." when it fails).
    std::map<std::string, std::string> Run(const std::string& chunk,
                                           const std::vector<std::string>& fields) {
        std::map<std::string, std::string> out;
        std::string error;
        auto table = LuaManager::Inst().DoString(chunk, env_, &error);
        if (!table || !*table) {
            out["error"] = error;
            return out;
        }
        lua_State* L = LuaManager::Inst().State();
        for (const auto& f : fields) {
            table->Push(L);
            lua_getfield(L, -1, f.c_str());
            lua_getglobal(L, "tostring");
            lua_insert(L, -2);
            lua_call(L, 1, 1);
            out[f] = lua_tostring(L, -1);
            lua_pop(L, 2);
        }
        return out;
    }
    LuaRef env_;
    std::shared_ptr<LuaBindings::Session> session_;
};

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
    EXPECT_EQ(session_->saved, (std::vector<std::string>{"tile.png", "tile1.png"}));
}

TEST_F(LuaBindingsTest, CanvasSizesAreBoundedAndObjectsLiveWhileTheScriptHoldsThem) {
    for (const char* bad : {"Canvas.New(0, 4)", "Canvas.New(4, -1)", "Canvas.New(5000, 4)"}) {
        const auto got = Run(std::string("local c = ") + bad + " return {}", {});
        EXPECT_TRUE(got.count("error")) << bad;
    }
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

}  // namespace
