#pragma once
// A test fixture for what tool scripts reach: a fresh Lua manager, one tool's
// environment with the bindings installed for a session, and the ways a test
// runs a chunk and reads what it left. Pictures, texts and render textures
// need a graphics context: one hidden window for each suite.
#include <gtest/gtest.h>
#include <lua5.1/lua.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Window.h"
#include "projects/tools/LuaBindings.h"
#include "projects/tools/LuaManager.h"
#include "services/images/GM.h"
#include "support/HiddenWindowTest.h"

namespace scripttest {

template <class Base>
class ScriptTest : public Base {
  protected:
    static void SetUpTestSuite() { window_ = testsupport::OpenSuiteWindow(64, 64); }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }
    void SetUp() override {
        Base::SetUp();
        LuaManager::Reset();
        session_ = std::make_shared<LuaBindings::Session>();
    }
    void TearDown() override {
        LuaBindings::Close(session_);
        env_ = LuaRef();
        LuaManager::SetLimits({});
        LuaManager::Reset();
        GM::TextureDispose();
        Base::TearDown();
    }

    // A fresh environment with the bindings of the session as it now stands.
    void Install() {
        env_ = LuaManager::Inst().NewEnvironment();
        LuaBindings::Install(env_, session_);
    }
    // Closes the session and starts another, not yet installed, under new
    // limits.
    void Restart(LuaManager::Limits limits) {
        LuaBindings::Close(session_);
        env_ = LuaRef();
        LuaManager::SetLimits(limits);
        LuaManager::Reset();
        session_ = std::make_shared<LuaBindings::Session>();
    }

    // Runs a chunk; "" or its error.
    std::string Do(const std::string& chunk) {
        std::string error;
        auto result = LuaManager::Inst().DoString(chunk, env_, &error);
        return result ? "" : error;
    }
    // The named fields of the table the chunk returns, as `tostring` gives
    // them; only "error" when the chunk fails or returns no table.
    std::map<std::string, std::string> Run(const std::string& chunk,
                                           const std::vector<std::string>& fields) {
        std::map<std::string, std::string> out;
        std::string error;
        auto table = LuaManager::Inst().DoString(chunk, env_, &error);
        if (!table || !*table) {
            out["error"] = error.empty() ? "no table" : error;
            return out;
        }
        lua_State* L = LuaManager::Inst().State();
        for (const auto& f : fields) {
            table->Push(L);
            lua_getfield(L, -1, f.c_str());
            out[f] = ToString(L);
            lua_pop(L, 1);
        }
        return out;
    }
    // A global of the environment as `tostring` gives it ("nil" when unset).
    std::string Global(const char* name) {
        lua_State* L = LuaManager::Inst().State();
        env_.Push(L);
        lua_getfield(L, -1, name);
        std::string out = ToString(L);
        lua_pop(L, 1);
        return out;
    }
    void SetGlobal(const char* name, const std::string& text) {
        lua_State* L = LuaManager::Inst().State();
        env_.Push(L);
        lua_pushlstring(L, text.data(), text.size());
        lua_setfield(L, -2, name);
        lua_pop(L, 1);
    }
    void SetGlobal(const char* name, const std::shared_ptr<ui::Object>& object) {
        lua_State* L = LuaManager::Inst().State();
        env_.Push(L);
        LuaBindings::PushObject(L, object);
        lua_setfield(L, -2, name);
        lua_pop(L, 1);
    }

    static inline engine::Window* window_ = nullptr;
    LuaRef env_;
    std::shared_ptr<LuaBindings::Session> session_;

  private:
    // Pops the value on top and gives it as `tostring` would.
    static std::string ToString(lua_State* L) {
        lua_getglobal(L, "tostring");
        lua_insert(L, -2);
        lua_call(L, 1, 1);
        const char* text = lua_tostring(L, -1);
        std::string out = text ? text : "?";
        lua_pop(L, 1);
        return out;
    }
};

}  // namespace scripttest
