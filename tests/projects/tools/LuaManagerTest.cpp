// The tool sandbox: what a script may reach, and the limits that stop a
// runaway or greedy one without harming the program or the next tool.
#include "projects/tools/LuaManager.h"

#include <gtest/gtest.h>
#include <lua5.1/lua.hpp>

#include <string>

#include "support/ScratchFiles.h"

namespace {

// LuaManager is one shared instance, so state and limits would leak from test to test. Resetting
// on both sides of a test means it neither inherits anything nor leaves a tight limit behind.
// Tests that need their own limits set them before their first Inst() call.
class LuaManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        LuaManager::Reset();
        LuaManager::SetLimits({});
    }
    void TearDown() override {
        LuaManager::Reset();
        LuaManager::SetLimits({});
    }
    // Runs `return {r = <expression>}` in a fresh environment and gives
    // tostring of r, or "error: ..." when the chunk fails.
    std::string Eval(const std::string& expression) {
        LuaManager& lua = LuaManager::Inst();
        // A new environment for each call means that a global set by one Eval is not seen by the
        // next. Tests that need globals to persist keep one environment and call Run.
        LuaRef env = lua.NewEnvironment();
        return Run("return {r = (" + expression + ")}", env);
    }
    // The chunk must return a table with its answer in r. A failed chunk gives "error: " plus its
    // message, a chunk that succeeds without returning a table gives "no table", and a missing r
    // reads as "nil".
    std::string Run(const std::string& chunk, const LuaRef& env) {
        LuaManager& lua = LuaManager::Inst();
        std::string error;
        auto table = lua.DoString(chunk, env, &error);
        if (!table) return "error: " + error;
        if (!*table) return "no table";
        lua_State* L = lua.State();
        table->Push(L);
        lua_getfield(L, -1, "r");
        // This tostring comes from the state's own globals, not from env, so a chunk that changes
        // its own tostring does not affect how its result is read.
        lua_getglobal(L, "tostring");
        // The stack goes from table, value, tostring to table, tostring, value, the order lua_call
        // needs. The call replaces the upper two with one string, leaving two entries for the
        // final pop.
        lua_insert(L, -2);
        lua_call(L, 1, 1);
        // The text is copied before the pop, because the pointer is only good while Lua still
        // holds the string.
        std::string out = lua_tostring(L, -1);
        lua_pop(L, 2);
        return out;
    }
};

TEST_F(LuaManagerTest, TheSandboxHoldsOnlyTheSafeLibraries) {
    struct Case {
        const char* expression;
        const char* result;
    };
    // The os rows check two things: indexing a missing os would raise and give "error: ...", so
    // "nil" shows that the table exists without that member. A metatable of false means a script
    // cannot get hold of the one all strings share. The pcall row counts two results, false and
    // 'e'.
    const Case cases[] = {
        {"io", "nil"},
        {"debug", "nil"},
        {"package", "nil"},
        {"dofile", "nil"},
        {"loadfile", "nil"},
        {"load", "nil"},
        {"getfenv", "nil"},
        {"setfenv", "nil"},
        {"coroutine", "nil"},
        {"os.execute", "nil"},
        {"os.getenv", "nil"},
        {"os.remove", "nil"},
        {"os.exit", "nil"},
        {"string.dump", "nil"},
        {"getmetatable('')", "false"},
        {"type(os.time())", "number"},
        {"type(os.clock())", "number"},
        {"type(os.date('%Y'))", "string"},
        {"string.rep('ab', 2)", "abab"},
        {"table.concat({1, 2}, ',')", "1,2"},
        {"math.floor(2.5)", "2"},
        {"('x'):upper()", "X"},
        {"select('#', pcall(error, 'e'))", "2"},
    };
    for (const auto& c : cases) EXPECT_EQ(Eval(c.expression), c.result) << c.expression;
}

TEST_F(LuaManagerTest, PrecompiledChunksAreRefusedEveryWayTheyCouldArrive) {
    // A binary chunk's signature; a real one needs string.dump, which is gone,
    // but a tool could ship one in its package.
    const std::string binary = std::string("\x1bLua\x51\x00\x01\x04\x08\x04\x08\x00", 12);
    LuaManager& lua = LuaManager::Inst();
    LuaRef env = lua.NewEnvironment();
    std::string error;
    EXPECT_FALSE(lua.DoString(binary, env, &error));
    EXPECT_NE(error.find("precompiled"), std::string::npos) << error;

    const auto dir = testsupport::ScratchDir();
    testsupport::WriteText(dir / "main.lua", binary);
    testsupport::WriteText(dir / "mod.lua", binary);
    // Cleared so that the next search cannot match the message left by DoString.
    error.clear();
    EXPECT_FALSE(lua.DoFile((dir / "main.lua").string(), env, &error));
    EXPECT_NE(error.find("precompiled"), std::string::npos) << error;

    lua.AddSearchPath(dir.string());
    // loadstring returns nil and a message instead of raising, so select(2, ...) picks out the
    // message. Lua reads \27 as decimal, which is the escape byte 0x1b, and these four leading
    // bytes are enough for a refusal.
    EXPECT_EQ(Eval("select(2, loadstring('\\27Lua'))"), "precompiled chunks are not allowed");
    EXPECT_NE(Eval("require('mod')").find("precompiled"), std::string::npos);
}

TEST_F(LuaManagerTest, LoadstringRunsInTheCallersEnvironment) {
    LuaManager& lua = LuaManager::Inst();
    LuaRef env = lua.NewEnvironment();
    // The first half fails to concatenate if the loaded chunk cannot see secret in its caller's
    // environment. The second half reads "nil" only if that chunk has no io either.
    EXPECT_EQ(
        Run("secret = 'mine' return {r = loadstring('return secret .. tostring(io)')()}", env),
        "minenil");
}

TEST_F(LuaManagerTest, EachToolHasItsOwnEnvironment) {
    LuaManager& lua = LuaManager::Inst();
    LuaRef first = lua.NewEnvironment();
    LuaRef second = lua.NewEnvironment();
    // The first environment changes the library tables themselves, not just its globals, so the
    // next check fails if environments share one string or math table.
    EXPECT_EQ(Run("shared = 1 string.rep = nil math.pi = 3 return {r = shared}", first), "1");
    EXPECT_EQ(Run("return {r = tostring(shared) .. type(string.rep) .. math.pi}", second),
              "nilfunction3.1415926535898");
    // A method call on a string goes through the metatable shared by the whole state, not through
    // the environment's string table, so it needs its own check that the first tool's string.rep =
    // nil did not reach it.
    EXPECT_EQ(Run("return {r = ('a'):rep(3)}", second), "aaa");
}

TEST_F(LuaManagerTest, ARunawayLoopIsStoppedAndTheStateStaysUsable) {
    LuaManager::SetLimits({std::size_t(64) << 20, 5'000'000});
    LuaManager& lua = LuaManager::Inst();
    LuaRef env = lua.NewEnvironment();
    // The second loop catches the stop and carries on, so one error raised once would not end it.
    // The third is a tail call, which uses no extra stack, so only the instruction limit can end
    // it, not a stack overflow.
    const char* loops[] = {
        "while true do end",
        // A tool's own pcall does not swallow the stop.
        "while true do pcall(function() while true do end end) end",
        "local function f() return f() end f()",
    };
    for (const char* loop : loops) {
        std::string error;
        EXPECT_FALSE(lua.DoString(loop, env, &error)) << loop;
        EXPECT_NE(error.find("too long"), std::string::npos) << loop << ": " << error;
    }
    // The same environment answers after three stops, so a stop is not carried over into the next
    // call.
    EXPECT_EQ(Run("return {r = 40 + 2}", env), "42");
}

TEST_F(LuaManagerTest, MemoryPastTheCapFailsTheChunkAndIsGivenBack) {
    // The instruction limit is set high so that memory runs out first. Each string below holds
    // over 100 bytes, so 8 MiB is gone before about 84,000 of the 1e7 rounds.
    LuaManager::SetLimits({std::size_t(8) << 20, 200'000'000});
    LuaManager& lua = LuaManager::Inst();
    LuaRef env = lua.NewEnvironment();
    const std::size_t before = lua.MemoryInUse();
    std::string error;
    EXPECT_FALSE(lua.DoString("local t = {} for i = 1, 1e7 do t[i] = string.rep('x', 100) .. i end",
                              env, &error));
    EXPECT_NE(error.find("memory"), std::string::npos) << error;
    // One request of eight times the cap must fail too, not only slow growth towards it.
    EXPECT_FALSE(lua.DoString("return string.rep('x', 64 * 1024 * 1024)", env, &error));
    // The failed chunks' strings are garbage by now but may still be counted, so they are
    // collected before measuring. The 1 MiB of slack is well under the 8 MiB cap.
    lua.LuaGC();
    EXPECT_LT(lua.MemoryInUse(), before + (std::size_t(1) << 20));
    EXPECT_EQ(Run("return {r = #string.rep('x', 1000)}", env), "1000");
}

TEST_F(LuaManagerTest, RequireFindsModulesOnlyByPlainNamesInTheSearchPath) {
    const auto dir = testsupport::ScratchDir();
    testsupport::WriteText(dir / "tools" / "brush.lua", "return {size = 3}");
    // This file really exists one level above the search path, so "../secret" fails because of its
    // name and not because nothing is there.
    testsupport::WriteText(dir / "secret.lua", "return {size = 99}");
    LuaManager& lua = LuaManager::Inst();
    lua.AddSearchPath((dir / "tools").string());
    LuaRef env = lua.NewEnvironment();
    EXPECT_EQ(Run("return {r = require('brush').size}", env), "3");
    // Tables compare by identity, so this is true only when the second require returns the module
    // already loaded.
    EXPECT_EQ(Run("return {r = require('brush') == require('brush')}", env), "true");
    for (const char* bad : {"../secret", "/etc/passwd", "a..b", ""}) {
        const std::string result = Run(std::string("return {r = require('") + bad + "')}", env);
        EXPECT_EQ(result.rfind("error:", 0), 0u) << bad << " gave " << result;
    }
    std::string error;
    auto table = lua.Require("brush", env, &error);
    ASSERT_TRUE(table && *table) << error;
}

TEST_F(LuaManagerTest, FunctionsAreCalledWithArgumentsAndAMissingOneIsNothing) {
    LuaManager& lua = LuaManager::Inst();
    LuaRef env = lua.NewEnvironment();
    std::string error;
    auto table = lua.DoString("return {twice = function(n) return n * 2 end}", env, &error);
    ASSERT_TRUE(table && *table) << error;
    double got = 0;
    // The first callback pushes the argument and returns how many it pushed; the second reads the
    // result from the top of the stack: 21 * 2 = 42.
    EXPECT_TRUE(lua.CallFunction(
        *table, "twice",
        [](lua_State* L) {
            lua_pushnumber(L, 21);
            return 1;
        },
        1, [&](lua_State* L) { got = lua_tonumber(L, -1); }, &error));
    EXPECT_EQ(got, 42);
    EXPECT_FALSE(lua.GetLuaFunction(*table, "missing"));
    // Calling a function the table lacks counts as success and needs no callbacks, so optional
    // functions can be called without looking them up first.
    EXPECT_TRUE(lua.CallFunction(*table, "missing", nullptr, 0, nullptr, &error));
}

TEST_F(LuaManagerTest, AReferenceThatOutlivesItsStateTouchesNothingInTheNext) {
    // Held in an optional so that the test chooses when the reference is released: after its state
    // has gone and a new one is in place.
    std::optional<LuaRef> stale;
    {
        LuaRef env = LuaManager::Inst().NewEnvironment();
        std::string error;
        stale = LuaManager::Inst().DoString("return {}", env, &error);
        ASSERT_TRUE(stale && *stale) << error;
    }
    LuaManager::Reset();
    LuaRef env = LuaManager::Inst().NewEnvironment();
    LuaRef table = *LuaManager::Inst().DoString("return {}", env, nullptr);
    // The stale reference has the same number as a live one now.
    stale.reset();
    EXPECT_EQ(Run("return {r = 7}", env), "7");
    // If the stale reference had released its number in the new state, this table would have lost
    // its slot, so it is used once more after the release.
    EXPECT_TRUE(LuaManager::Inst().CallFunction(table, "none", nullptr, 0, nullptr, nullptr));
}

}  // namespace
