// The tool sandbox under hostile scripts: each ends with a refusal that says
// what was refused, and the program, the state and the next tool go on. How
// soon each ends is the benchmark's to show (bench/projects/ToolSandboxBench.cpp).
#include <gtest/gtest.h>
#include <lua5.1/lua.hpp>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own count of live heap bytes (its header is not installed).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "../ProjectsTestSupport.h"
#include "HostileToolScripts.h"
#include "ScriptTestSupport.h"
#include "data/Config.h"
#include "frame/StateManager.h"
#include "projects/tools/LuaBindings.h"
#include "projects/tools/LuaStringLib.h"
#include "projects/tools/TCUIController.h"
#include "support/ZipTestSupport.h"
#include "ui/Object.h"

namespace {

using namespace projecttest;

// Bytes the program holds on the heap now.
std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    // Under the sanitizer, malloc is not glibc's, so mallinfo2 would not see the program's
    // allocations.
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// Runs scripts as a tool named Demo with a folder of its own, under the hostile scripts'
// instruction limit. A test that needs other limits calls Restart again, which sets up the
// session's folder and name anew.
class LuaSandboxBoundsTest : public scripttest::ScriptTest<ProjectScreenTest> {
  protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // tool_ has to be set before Restart, which copies it into the session.
        tool_ = Root() / "tool";
        fs::create_directories(tool_);
        Restart({.instructions = hostile::kInstructions});
    }
    // Hides the base class's Restart and builds on it. The folder and package name are filled in
    // after the base restart and before Install(). Limits not named by the caller keep their
    // defaults.
    void Restart(LuaManager::Limits limits) {
        ScriptTest::Restart(limits);
        session_->folder = tool_.string() + "/";
        session_->packageName = "Demo";
        Install();
    }
    fs::path tool_;
};

class HostileScriptTest : public LuaSandboxBoundsTest,
                          public ::testing::WithParamInterface<hostile::Script> {};

TEST_P(HostileScriptTest, EndsWithItsRefusalAndTheStateGoesOn) {
    const hostile::Script& script = GetParam();
    // Do gives the error text, or an empty string when the chunk succeeds, so a hostile script
    // that ends quietly fails here as well.
    const std::string error = Do(script.chunk);
    EXPECT_NE(error.find(script.refusal), std::string::npos)
        << script.name << " ended with: " << (error.empty() ? "no error" : error);
    lua_State* L = LuaManager::Inst().State();
    // A refusal that left values behind would make the stack grow with each failed call.
    EXPECT_EQ(lua_gettop(L), 0) << "nothing left on the stack";
    // The first 'o' in 'tool' is at position 2. Using string.find also shows that the matcher
    // works again after scripts that were stopped.
    EXPECT_EQ(Do("assert(string.find('tool', 'o+') == 2) assert(1 + 1 == 2)"), "")
        << "the state still runs scripts after " << script.name;
}

// The script's name becomes part of the test's name, so names in kScripts must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Scripts, HostileScriptTest, ::testing::ValuesIn(hostile::kScripts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LuaSandboxBoundsTest, TheBoundedStringFunctionsMatchAsLuasOwnDo) {
    const auto got = Run(R"lua(
        local s = "key = value; other=2"
        local a, b, k, v = string.find(s, "(%w+)%s*=%s*(%w+)")
        local words = {}
        for w in string.gmatch("one two  three", "%a+") do words[#words + 1] = w end
        local swapped, n = string.gsub("hello world", "(%w+) (%w+)", "%2 %1")
        local balanced = string.match("f(a(b)c) d", "%b()")
        local frontier = string.gsub("THE (quick) fox", "%f[%a]%a+", "W")
        local position = select(3, string.find("abc", "()b"))
        local plain = string.find("a.b", ".", 1, true)
        local upper = ("abc"):gsub("%l", string.upper)
        local anchored = string.gsub("aaa", "^a", "b")
        local lazy = string.match("<a><b>", "<(.-)>")
        local subst = string.gsub("$x and $y", "%$(%w+)", {x = "1", y = false})
        return {a = a, b = b, k = k, v = v,
                joined = words[1] .. "," .. words[2] .. "," .. words[3], swapped = swapped, n = n,
                balanced = balanced, frontier = frontier, position = position, plain = plain,
                upper = upper, anchored = anchored, lazy = lazy, rep = string.rep("ab", 3),
                sub = subst})lua",
                         {"a", "b", "k", "v", "joined", "swapped", "n", "balanced", "frontier",
                          "position", "plain", "upper", "anchored", "lazy", "rep", "sub"});
    // Run reports a failed chunk under the key "error". Stopping here shows that message, where
    // the at() calls below would throw on the missing keys.
    ASSERT_FALSE(got.count("error")) << got.at("error");
    EXPECT_EQ(got.at("a"), "1");
    // "key" fills positions 1 to 3 and "value" 7 to 11, so the whole match ends at 11.
    EXPECT_EQ(got.at("b"), "11");
    EXPECT_EQ(got.at("k"), "key");
    EXPECT_EQ(got.at("v"), "value");
    EXPECT_EQ(got.at("joined"), "one,two,three");
    EXPECT_EQ(got.at("swapped"), "world hello");
    EXPECT_EQ(got.at("n"), "1");
    EXPECT_EQ(got.at("balanced"), "(a(b)c)");
    // The frontier pattern matches where a run of letters begins, so each of the three words is
    // replaced once and the brackets stay.
    EXPECT_EQ(got.at("frontier"), "W (W) W");
    EXPECT_EQ(got.at("position"), "2");
    // With the plain flag the dot is an ordinary character, found at 2. As a pattern it would
    // match the "a" at 1.
    EXPECT_EQ(got.at("plain"), "2");
    EXPECT_EQ(got.at("upper"), "ABC");
    EXPECT_EQ(got.at("anchored"), "baa");
    // The lazy match stops at the first ">". A greedy one would give "a><b".
    EXPECT_EQ(got.at("lazy"), "a");
    EXPECT_EQ(got.at("rep"), "ababab");
    // A false value in the replacement table keeps the matched text, so "$y" stays as it was.
    EXPECT_EQ(got.at("sub"), "1 and $y");
    // A pattern at the bound still works; one byte past it is refused by name.
    const std::string atBound(LuaStringLib::kMaxPatternBytes, 'a');
    SetGlobal("p", atBound);
    // The subject is longer than the pattern, 2000 letters against 1024, so a full match at
    // position 1 is possible.
    EXPECT_EQ(Do("assert(string.find(string.rep('a', 2000), p) == 1)"), "");
    SetGlobal("p", atBound + "a");
    EXPECT_NE(Do("string.match('a', p)").find("at most 1024 bytes"), std::string::npos);
}

// Many objects each stepping close to the per-call budget held one frame for
// minutes: the frame's budget is shared, and a tool that spends it stops.
TEST_F(LuaSandboxBoundsTest, OneFramesStepsShareOneBudgetAndSpendingItStopsTheTool) {
    // One call may use 1,000,000 instructions and a whole frame 2,500,000. Two endless steps use
    // up 2,000,000, and a third can start on what is left. steps is raised before the loop, so a
    // step that is cut off still counts.
    Restart({.instructions = 1'000'000, .frameInstructions = 2'500'000});
    ASSERT_EQ(Do(R"(
        steps = 0
        for i = 1, 20 do
            Scene.NewObject("busy" .. i):OnUpdate(function()
                steps = steps + 1
                for k = 1, 1e9 do end
            end)
        end)"),
              "");
    app_.Step(1);
    // With a budget for each call alone, all 20 objects would have stepped and this would read 20.
    const int first = std::stoi(Global("steps"));
    EXPECT_LE(first, 3) << "the frame's budget holds about two and a half steps";
    EXPECT_GE(first, 2);
    EXPECT_NE(session_->lastError.find("too long"), std::string::npos) << session_->lastError;
    app_.Step(3);
    EXPECT_EQ(std::stoi(Global("steps")), first) << "a tool that spent a frame's budget is stopped";
}

TEST_F(LuaSandboxBoundsTest, StepsWithinTheFramesBudgetRunEveryFrame) {
    Restart({.instructions = 1'000'000, .frameInstructions = 2'500'000});
    ASSERT_EQ(Do(R"(
        steps = 0
        for i = 1, 50 do Scene.NewObject("light" .. i):OnUpdate(function() steps = steps + 1 end) end)"),
              "");
    app_.Step(4);
    // 50 objects over 4 frames make 200 steps. The exact count shows that no step was skipped and
    // that ordinary work does not stop the tool.
    EXPECT_EQ(Global("steps"), "200");
    EXPECT_TRUE(session_->lastError.empty()) << session_->lastError;
}

// Lua unwinds with longjmp: a refusal raised while the binding held a C++
// string or pointer never gave them back.
TEST_F(LuaSandboxBoundsTest, RefusedCallsLeaveNothingBehind) {
    // The objects and a first round of refusals come before the baseline, so memory that is set
    // aside once and kept is not mistaken for a leak.
    const char* warmUp = R"(
        for i = 1, 4096 do Scene.NewObject("o") end
        local name = string.rep("n", 250)
        for i = 1, 50 do pcall(Scene.NewObject, name) end)";
    ASSERT_EQ(Do(warmUp), "");
    // A 250 byte name is too long for a string's inline buffer, so losing one per refusal would
    // cost some 500,000 bytes over 2000 calls, far past the 64 KiB allowed below. The first 32
    // OnClick calls run without pcall and so must succeed; the later ones may fail.
    const char* refused = R"(
        local name = string.rep("n", 250)
        for i = 1, 2000 do pcall(Scene.NewObject, name) end
        local o = UI.Component(1, 1)
        for i = 1, 32 do o:OnClick(function() end) end
        for i = 1, 2000 do pcall(o.OnClick, o, function() end) end
        for i = 1, 2000 do pcall(o.AddEventListener, o, "onClick", 5) end
        for i = 1, 2000 do pcall(UI.List, "wide", 1) end
        for i = 1, 2000 do pcall(RenderTexture.New, 0, 0) end)";
    // Collected before both readings, so that garbage waiting to be freed does not count on either
    // side.
    LuaManager::Inst().LuaGC();
    const std::size_t before = HeapInUse();
    ASSERT_EQ(Do(refused), "");
    LuaManager::Inst().LuaGC();
    const std::size_t after = HeapInUse();
    // The subtraction in the message runs only when the check fails. after is then the larger
    // number, so the unsigned result cannot wrap.
    EXPECT_LT(after, before + 64 * 1024) << "grew by " << (after - before) << " bytes";
}

TEST_F(LuaSandboxBoundsTest, WhatAToolMakesIsGivenBackToItsMemoryWhenItGoes) {
    LuaManager& lua = LuaManager::Inst();
    lua.LuaGC();
    const std::size_t before = lua.MemoryInUse();
    ASSERT_EQ(Do("local c = Canvas.New(1024, 1024) local o = UI.Component(1, 1)"), "");
    // Read before LuaGC(), since the canvas is already garbage once the chunk has ended. The
    // threshold is 1024 * 1024 pixels at four bytes each.
    EXPECT_GT(lua.MemoryInUse(), before + 4 * 1024 * 1024) << "the canvas counts";
    lua.LuaGC();
    EXPECT_LT(lua.MemoryInUse(), before + 64 * 1024);
    // A component in the tool's tree outlives its box and still counts.
    auto panel = std::make_shared<ui::Component>();
    SetGlobal("panel", panel);
    ASSERT_EQ(Do("for i = 1, 100 do panel:AddChild(UI.Component(1, 1)) end"), "");
    lua.LuaGC();
    // The collection has freed the Lua values that held the children, but the panel still holds
    // all 100, so their size must stay on the tool's account.
    EXPECT_GT(lua.MemoryInUse(), before + 100 * sizeof(ui::Component));
    panel.reset();
    // The panel has two holders, the local pointer and the Lua global. Both must let go before the
    // collection can free it and its children.
    SetGlobal("panel", std::string());
    lua.LuaGC();
    EXPECT_LT(lua.MemoryInUse(), before + 64 * 1024);
}

TEST_F(LuaSandboxBoundsTest, LoaderUrlsOfTheToolsOwnFilesAndPackageItemsAreKept) {
    session_->folder = tool_.string() + "/";
    // SetUrl returns true when it takes the address, or false and a reason. A file address is
    // resolved against the tool's folder, which is why GetUrl gives back a longer path than was
    // set. No pic.png is written here, so acceptance does not depend on the file being there.
    const auto got = Run(R"(
        local l = UI.Loader(8, 8)
        local own = l:SetUrl("file:///pic.png")
        local ownUrl = l:GetUrl()
        local item = l:SetUrl("ui://Pkg/item")
        local none = l:SetUrl("")
        local other, why = l:SetUrl("ftp://x/y.png")
        return {own = own, ownUrl = ownUrl, item = item, none = none, other = other, why = why})",
                         {"own", "ownUrl", "item", "none", "other", "why"});
    ASSERT_FALSE(got.count("error")) << got.at("error");
    EXPECT_EQ(got.at("own"), "true");
    EXPECT_EQ(got.at("ownUrl"), "file:///" + (tool_ / "pic.png").string());
    EXPECT_EQ(got.at("item"), "true");
    EXPECT_EQ(got.at("none"), "true");
    EXPECT_EQ(got.at("other"), "false");
    EXPECT_NE(got.at("why").find("not a URL a tool may load"), std::string::npos);
    // The tool centre's own origin is the one web source it allows.
    LuaBindings::WebAddressAllowed() = [](const std::string& url) {
        // rfind from position 0 is a test for a prefix. The closing slash ends the host name, so a
        // longer host that starts the same way does not match.
        return url.rfind("https://tools.invalid/", 0) == 0;
    };
    const auto web = Run(R"(
        local l = UI.Loader(8, 8)
        return {ours = l:SetUrl("https://tools.invalid/a.png"),
                theirs = l:SetUrl("https://else.invalid/a.png")})",
                         {"ours", "theirs"});
    // The hook outlives this test, so it is cleared before the checks and later tests do not
    // inherit it.
    LuaBindings::WebAddressAllowed() = nullptr;
    EXPECT_EQ(web.at("ours"), "true");
    EXPECT_EQ(web.at("theirs"), "false");
}

// Every tool opened in a run added its folder to one search path: an earlier
// tool's module shadowed a later one's and ran inside the later session.
TEST_F(LuaSandboxBoundsTest, RequireFindsOnlyTheToolsOwnModules) {
    const auto first = Root() / "first";
    const auto second = Root() / "second";
    WriteFile(first / "brush.lua", "return {from = 'first'}");
    WriteFile(second / "brush.lua", "return {from = 'second'}");
    WriteFile(first / "only.lua", "return {from = 'first'}");
    LuaManager& lua = LuaManager::Inst();
    // The folder with the competing brush.lua is added first, so a search through the shared path
    // alone would return "first" for both tools.
    lua.AddSearchPath(first.string());
    lua.AddSearchPath(second.string());
    // The folder passed here ties each environment to its own modules, although both folders are
    // on the search path.
    LuaRef envFirst = lua.NewEnvironment(first.string());
    LuaRef envSecond = lua.NewEnvironment(second.string());
    std::string error;
    auto a = lua.DoString("return {r = require('brush').from}", envSecond, &error);
    ASSERT_TRUE(a && *a) << error;
    lua_State* L = lua.State();
    a->Push(L);
    lua_getfield(L, -1, "r");
    EXPECT_STREQ(lua_tostring(L, -1), "second");
    lua_pop(L, 2);
    // only.lua exists in the first folder, so this can fail only because the second environment
    // may not look there. The last check loads it from the first environment to show that the
    // module itself works.
    EXPECT_FALSE(lua.DoString("require('only')", envSecond, &error));
    EXPECT_NE(error.find("module only not found"), std::string::npos) << error;
    EXPECT_TRUE(lua.DoString("require('only')", envFirst, &error)) << error;
}

// A tool's back that keeps saying no could hold the user on its screen.
TEST_F(LuaSandboxBoundsTest, ASecondBackClosesAToolWhoseBackSaysNo) {
    fs::create_directories(Config::sys());
    const std::string package = Config::sys() + "9";
    // The smallest tool that shows the problem: init does nothing, and back returns false each
    // time, so the script never agrees to close.
    testsupport::MakeZip(package, {{"main.lua", R"(
        local T = {}
        function T.init(panel) end
        function T.back() return false end
        return T)"}});
    auto* runner = BaseController::CreateK<TCUIController>(TCUIController::Info{package, "S", "S"});
    StateManager::Instance()->Push(runner);
    Settle();
    // The script has to be loaded before any click, or the first back would not be answered by its
    // back function.
    ASSERT_TRUE(runner->HasTable()) << runner->LastError();
    runner->ClickReturn();
    Settle();
    ASSERT_FALSE(Screens().empty()) << "one back the script refuses keeps the tool";
    // This click must follow the first one closely, as it is the short gap that overrides the
    // script's refusal. The longer Settle after it gives the screen time to go.
    runner->ClickReturn();
    Settle(20);
    EXPECT_TRUE(Screens().empty()) << "a second back soon after closes it";
    LuaManager::Reset();
}

}  // namespace
