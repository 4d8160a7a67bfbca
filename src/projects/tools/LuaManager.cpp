#include "projects/tools/LuaManager.h"

#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <string_view>

#include "engine/Log.h"
#include "projects/tools/LuaStringLib.h"

namespace {

constexpr int kHookEvery = 1000;
constexpr std::size_t kMaxScriptBytes = std::size_t(4) << 20;
constexpr const char* kTooLong = "the tool ran too long and was stopped";

LuaManager::Limits& LimitsSlot() {
    static LuaManager::Limits limits;
    return limits;
}

std::unique_ptr<LuaManager>& Slot() {
    static std::unique_ptr<LuaManager> manager;
    return manager;
}

lua_State* g_live = nullptr;  // the state LuaRefs may still release into
std::uint64_t g_generation = 0;

// The budget of the call under way; a hook that finds it spent raises an
// error, and keeps raising it, so a tool's own pcall cannot swallow it.
std::int64_t g_budget = 0;
bool g_spent = false;
// A call made from inside a running one (a toast factory called while the
// script shows a toast) spends the outer call's budget: were it to start a
// fresh one, a loop that keeps calling back would never be stopped.
int g_depth = 0;
// The memory of the live state: holds of program objects count there.
LuaManager::Memory* g_memory = nullptr;

constexpr const char* kReadOnlyKey = "vellomar.readonly";

void CountHook(lua_State* L, lua_Debug*) {
    g_budget -= kHookEvery;
    if (g_budget <= 0) {
        g_spent = true;
        luaL_error(L, kTooLong);
    }
}

void* Allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize) {
    auto* memory = static_cast<LuaManager::Memory*>(ud);
    if (nsize == 0) {
        std::free(ptr);
        memory->used -= osize;
        return nullptr;
    }
    // Growth past the cap fails (Lua raises a memory error); shrinking never does.
    if (nsize > osize && memory->used - osize + nsize > memory->cap) return nullptr;
    void* grown = std::realloc(ptr, nsize);
    if (!grown) return nullptr;
    memory->used = memory->used - osize + nsize;
    return grown;
}

bool IsBytecode(const char* text, std::size_t size) {
    return size > 0 && text[0] == LUA_SIGNATURE[0];
}

std::optional<std::string> ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    char buf[8192];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxScriptBytes) return std::nullopt;
    }
    return text;
}

// A chunk loaded from text in the caller's environment (upvalue 1); a
// precompiled chunk is refused like a syntax error.
int SafeLoadString(lua_State* L) {
    std::size_t size = 0;
    const char* text = luaL_checklstring(L, 1, &size);
    const char* name = luaL_optstring(L, 2, "=loadstring");
    if (IsBytecode(text, size)) {
        lua_pushnil(L);
        lua_pushstring(L, "precompiled chunks are not allowed");
        return 2;
    }
    if (luaL_loadbuffer(L, text, size, name) != 0) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_setfenv(L, -2);
    return 1;
}

// pcall and xpcall that never catch the stop of a spent budget.
int SafePcall(lua_State* L) {
    luaL_checkany(L, 1);
    const int status = lua_pcall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
    if (g_spent) return luaL_error(L, kTooLong);
    lua_pushboolean(L, status == 0);
    lua_insert(L, 1);
    return lua_gettop(L);
}

// The tool's message handler, run by Lua for an error. When the error is the
// stop of a spent budget, Lua runs the handler from inside the count hook,
// where hooks are off: a handler that loops would then never be stopped. The
// stop needs no handling anyway, so the tool's handler is left out of it.
int GuardedHandler(lua_State* L) {
    if (g_spent) return 1;
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

int SafeXpcall(lua_State* L) {
    luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_settop(L, 2);
    lua_pushcclosure(L, &GuardedHandler, 1);
    lua_insert(L, 1);  // handler below the function
    const int status = lua_pcall(L, 0, LUA_MULTRET, 1);
    if (g_spent) return luaL_error(L, kTooLong);
    lua_pushboolean(L, status == 0);
    lua_replace(L, 1);
    return lua_gettop(L);
}

// The texts are all made (tostring may raise) before the line is.
int Print(lua_State* L) {
    const int n = lua_gettop(L);
    luaL_checkstack(L, n + 2, "too many values to print");
    lua_getglobal(L, "tostring");
    const int tostring = lua_gettop(L);
    for (int i = 1; i <= n; ++i) {
        lua_pushvalue(L, tostring);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
    }
    std::string line;
    for (int i = 1; i <= n; ++i) {
        const char* s = lua_tostring(L, tostring + i);
        if (i > 1) line += "\t";
        line += s ? s : "?";
    }
    engine::Log::Info("tool: " + line);
    return 0;
}

// Only the collections and the count; stopping the collector is not the
// tool's to decide.
int SafeCollect(lua_State* L) {
    const std::string_view what = luaL_optstring(L, 1, "collect");
    if (what == "count") {
        lua_pushnumber(L, lua_gc(L, LUA_GCCOUNT, 0) + lua_gc(L, LUA_GCCOUNTB, 0) / 1024.0);
        return 1;
    }
    if (what == "collect" || what == "step") {
        lua_gc(L, what == "collect" ? LUA_GCCOLLECT : LUA_GCSTEP, 0);
        lua_pushinteger(L, 0);
        return 1;
    }
    return luaL_error(L, "collectgarbage(\"%s\") is not allowed", lua_tostring(L, 1));
}

// rawset of a tool: the program's read-only tables refuse it as they refuse
// an assignment.
int SafeRawset(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checkany(L, 2);
    luaL_checkany(L, 3);
    lua_getfield(L, LUA_REGISTRYINDEX, kReadOnlyKey);
    lua_pushvalue(L, 1);
    lua_rawget(L, -2);
    if (lua_isstring(L, -1)) return luaL_error(L, "%s cannot be changed", lua_tostring(L, -1));
    lua_settop(L, 3);
    lua_rawset(L, 1);
    return 1;
}

bool ValidModuleName(const std::string& name) {
    static const std::regex pattern("[A-Za-z0-9_]{1,64}(\\.[A-Za-z0-9_]{1,64}){0,7}");
    return std::regex_match(name, pattern);
}

// Finds the module named at index 1 and pushes its loaded chunk, or pushes
// why not and gives false. The strings it works with all go before it
// returns, so the caller may raise: Lua unwinds with longjmp.
bool LoadModule(lua_State* L) {
    const std::string name = lua_tostring(L, 1);
    if (!ValidModuleName(name)) {
        lua_pushfstring(L, "not a module name: %s", name.c_str());
        return false;
    }
    std::string relative = name;
    for (char& c : relative)
        if (c == '.') c = '/';
    std::vector<std::string> folders;
    if (lua_isstring(L, lua_upvalueindex(3))) {
        folders.emplace_back(lua_tostring(L, lua_upvalueindex(3)));
    } else {
        lua_getfield(L, LUA_REGISTRYINDEX, "vellomar.searchpaths");
        for (int i = 1;; ++i) {
            lua_rawgeti(L, -1, i);
            const char* folder = lua_tostring(L, -1);
            if (folder) folders.emplace_back(folder);
            lua_pop(L, 1);
            if (!folder) break;
        }
        lua_pop(L, 1);
    }
    std::optional<std::string> text;
    std::string file;
    for (const auto& folder : folders) {
        file = folder + relative + ".lua";
        text = ReadText(file);
        if (text) break;
    }
    if (!text) {
        lua_pushfstring(L, "module %s not found", name.c_str());
        return false;
    }
    if (IsBytecode(text->data(), text->size())) {
        lua_pushfstring(L, "precompiled chunks are not allowed: %s", name.c_str());
        return false;
    }
    return luaL_loadbuffer(L, text->data(), text->size(), ("@" + file).c_str()) == 0;
}

// require of one environment: upvalue 1 the environment, 2 its loaded
// modules, 3 the tool's folder (nil: the search path).
int RequireModule(lua_State* L) {
    luaL_checkstring(L, 1);
    lua_settop(L, 1);
    lua_pushvalue(L, 1);
    lua_rawget(L, lua_upvalueindex(2));
    if (!lua_isnil(L, -1)) return 1;
    lua_pop(L, 1);
    if (!LoadModule(L)) return lua_error(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_setfenv(L, -2);
    lua_pushvalue(L, 1);
    lua_call(L, 1, 1);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushboolean(L, 1);
    }
    lua_pushvalue(L, 1);
    lua_pushvalue(L, -2);
    lua_rawset(L, lua_upvalueindex(2));
    return 1;
}

// Copies every field of the global library table but the excluded ones.
void CopyWhole(lua_State* L, const char* lib, std::initializer_list<const char*> excluded) {
    lua_newtable(L);
    lua_getglobal(L, lib);
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        bool skip = false;
        if (lua_type(L, -2) == LUA_TSTRING)
            for (const char* e : excluded)
                if (std::strcmp(lua_tostring(L, -2), e) == 0) skip = true;
        if (skip) {
            lua_pop(L, 1);
            continue;
        }
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_settable(L, -5);
    }
    lua_pop(L, 1);
}

}  // namespace

LuaRef::LuaRef(lua_State* L, int ref) : L_(L), ref_(ref), generation_(g_generation) {}

bool LuaRef::Live() const {
    return L_ && L_ == g_live && generation_ == g_generation && ref_ > 0;
}

LuaRef::~LuaRef() {
    if (Live()) luaL_unref(L_, LUA_REGISTRYINDEX, ref_);
}

LuaRef::LuaRef(LuaRef&& other) noexcept
    : L_(other.L_), ref_(other.ref_), generation_(other.generation_) {
    other.L_ = nullptr;
    other.ref_ = -1;
}

LuaRef& LuaRef::operator=(LuaRef&& other) noexcept {
    if (this != &other) {
        if (Live()) luaL_unref(L_, LUA_REGISTRYINDEX, ref_);
        L_ = other.L_;
        ref_ = other.ref_;
        generation_ = other.generation_;
        other.L_ = nullptr;
        other.ref_ = -1;
    }
    return *this;
}

void LuaRef::Push(lua_State* L) const {
    if (Live() && L_ == L)
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    else
        lua_pushnil(L);
}

void LuaManager::Charge(lua_State* L, std::uint64_t instructions) {
    if (g_depth == 0) return;
    constexpr std::uint64_t kMost = std::uint64_t(1) << 62;
    g_budget -= static_cast<std::int64_t>(std::min(instructions, kMost));
    if (g_budget <= 0) {
        g_spent = true;
        luaL_error(L, kTooLong);
    }
}

const char* LuaManager::StopMessage() {
    return kTooLong;
}

LuaManager::Hold::~Hold() {
    if (bytes_ && g_memory && generation_ == g_generation) g_memory->used -= bytes_;
}

LuaManager::Hold::Hold(Hold&& other) noexcept
    : bytes_(other.bytes_), generation_(other.generation_) {
    other.bytes_ = 0;
}

LuaManager::Hold& LuaManager::Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        if (bytes_ && g_memory && generation_ == g_generation) g_memory->used -= bytes_;
        bytes_ = other.bytes_;
        generation_ = other.generation_;
        other.bytes_ = 0;
    }
    return *this;
}

std::optional<LuaManager::Hold> LuaManager::Reserve(std::size_t bytes) {
    // The collector sees only Lua's own bytes: objects the tool let go of
    // may still hold theirs until it runs.
    if (bytes > MemoryLeft()) lua_gc(L_, LUA_GCCOLLECT, 0);
    if (bytes > MemoryLeft()) return std::nullopt;
    // What Lua does not see would otherwise never hurry the collector.
    if (bytes >= 1024)
        lua_gc(L_, LUA_GCSTEP, static_cast<int>(std::min<std::size_t>(bytes >> 10, 1 << 20)));
    memory_.used += bytes;
    Hold hold;
    hold.bytes_ = bytes;
    hold.generation_ = g_generation;
    return hold;
}

std::size_t LuaManager::MemoryLeft() const {
    return memory_.used < memory_.cap ? memory_.cap - memory_.used : 0;
}

LuaManager& LuaManager::Inst() {
    auto& slot = Slot();
    if (!slot) slot.reset(new LuaManager());
    return *slot;
}

void LuaManager::Reset() {
    Slot().reset();
}

void LuaManager::SetLimits(Limits limits) {
    LimitsSlot() = limits;
}

const LuaManager::Limits& LuaManager::GetLimits() {
    return LimitsSlot();
}

LuaManager::LuaManager() {
    // The libraries themselves are opened before the cap applies.
    memory_.cap = static_cast<std::size_t>(-1);
    L_ = lua_newstate(&Allocate, &memory_);
    g_live = L_;
    g_memory = &memory_;
    ++g_generation;
    for (lua_CFunction open : {luaopen_base, luaopen_table, luaopen_string, luaopen_math}) {
        lua_pushcfunction(L_, open);
        lua_call(L_, 0, 0);
    }
    // Nothing reaches what is left in the state's own globals but the
    // program, yet what could load code or leave the sandbox goes anyway.
    for (const char* name : {"dofile", "loadfile", "load", "loadstring", "require", "module",
                             "getfenv", "setfenv", "newproxy", "gcinfo", "coroutine"}) {
        lua_pushnil(L_);
        lua_setglobal(L_, name);
    }
    // string.dump makes precompiled chunks, and strings share one method
    // table: no tool may read or change what another tool's strings do.
    lua_getglobal(L_, "string");
    lua_pushnil(L_);
    lua_setfield(L_, -2, "dump");
    // Strings' methods are this table's: the bounded functions go here, not
    // only into the tools' copies.
    LuaStringLib::Install(L_, lua_gettop(L_));
    lua_pop(L_, 1);
    lua_pushliteral(L_, "");
    lua_getmetatable(L_, -1);
    lua_pushboolean(L_, 0);
    lua_setfield(L_, -2, "__metatable");
    lua_pop(L_, 2);
    lua_newtable(L_);
    lua_setfield(L_, LUA_REGISTRYINDEX, "vellomar.searchpaths");
    lua_newtable(L_);
    lua_newtable(L_);
    lua_pushliteral(L_, "k");
    lua_setfield(L_, -2, "__mode");
    lua_setmetatable(L_, -2);
    lua_setfield(L_, LUA_REGISTRYINDEX, kReadOnlyKey);
    lua_sethook(L_, &CountHook, LUA_MASKCOUNT, kHookEvery);
    memory_.cap = memory_.used + LimitsSlot().memoryBytes;
}

LuaManager::~LuaManager() {
    if (g_live == L_) g_live = nullptr;
    lua_close(L_);
    if (g_memory == &memory_) g_memory = nullptr;
}

void LuaManager::MarkReadOnly(lua_State* L, int index, const char* name) {
    index = index < 0 ? lua_gettop(L) + index + 1 : index;
    lua_getfield(L, LUA_REGISTRYINDEX, kReadOnlyKey);
    lua_pushvalue(L, index);
    lua_pushstring(L, name);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

LuaRef LuaManager::NewEnvironment(const std::string& folder) {
    lua_State* L = L_;
    lua_newtable(L);
    const int env = lua_gettop(L);
    for (const char* name :
         {"assert", "error", "ipairs", "next", "pairs", "rawequal", "rawget", "select", "tonumber",
          "tostring", "type", "unpack", "getmetatable", "setmetatable", "_VERSION"}) {
        lua_getglobal(L, name);
        lua_setfield(L, env, name);
    }
    lua_pushcfunction(L, &SafePcall);
    lua_setfield(L, env, "pcall");
    lua_pushcfunction(L, &SafeXpcall);
    lua_setfield(L, env, "xpcall");
    lua_pushcfunction(L, &SafeRawset);
    lua_setfield(L, env, "rawset");
    lua_pushcfunction(L, &Print);
    lua_setfield(L, env, "print");
    lua_pushcfunction(L, &SafeCollect);
    lua_setfield(L, env, "collectgarbage");
    lua_pushvalue(L, env);
    lua_pushcclosure(L, &SafeLoadString, 1);
    lua_setfield(L, env, "loadstring");
    lua_pushvalue(L, env);
    lua_newtable(L);
    std::string own = folder;
    if (!own.empty() && own.back() != '/') own += '/';
    if (own.empty())
        lua_pushnil(L);
    else
        lua_pushstring(L, own.c_str());
    lua_pushcclosure(L, &RequireModule, 3);
    lua_setfield(L, env, "require");
    CopyWhole(L, "string", {"dump"});
    lua_setfield(L, env, "string");
    CopyWhole(L, "table", {});
    lua_setfield(L, env, "table");
    CopyWhole(L, "math", {});
    lua_setfield(L, env, "math");
    // os of the base state is not opened: its three harmless functions come
    // from a private copy of the library.
    lua_newtable(L);
    lua_pushcfunction(L, luaopen_os);
    lua_pushstring(L, "os");
    lua_call(L, 1, 1);
    for (const char* name : {"time", "clock", "date"}) {
        lua_getfield(L, -1, name);
        lua_setfield(L, -3, name);
    }
    lua_pop(L, 1);
    lua_setfield(L, env, "os");
    // luaopen_os registered itself as a global: take it away again.
    lua_pushnil(L);
    lua_setglobal(L, "os");
    lua_pushvalue(L, env);
    lua_setfield(L, env, "_G");
    return LuaRef(L, luaL_ref(L, LUA_REGISTRYINDEX));
}

void LuaManager::AddSearchPath(const std::string& folder) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    for (const auto& p : searchPaths_)
        if (p == path) return;
    searchPaths_.push_back(path);
    lua_getfield(L_, LUA_REGISTRYINDEX, "vellomar.searchpaths");
    lua_pushstring(L_, path.c_str());
    lua_rawseti(L_, -2, static_cast<int>(searchPaths_.size()));
    lua_pop(L_, 1);
}

int LuaManager::Protected(int nargs, int nresults, std::string* error, std::uint64_t* budget) {
    const bool outermost = g_depth == 0;
    if (outermost) {
        std::uint64_t allowed = LimitsSlot().instructions;
        if (budget) allowed = std::min(allowed, *budget);
        constexpr std::uint64_t kMost = std::uint64_t(1) << 62;
        g_budget = static_cast<std::int64_t>(std::min(allowed, kMost));
        allowedForCall_ = std::min(allowed, kMost);
        g_spent = false;
        // A budget already spent stops the call at its first instruction.
        lua_sethook(L_, &CountHook, LUA_MASKCOUNT, allowed == 0 ? 1 : kHookEvery);
    }
    ++g_depth;
    const int status = lua_pcall(L_, nargs, nresults, 0);
    --g_depth;
    if (outermost && budget) {
        // What the call spent comes off the shared budget; a call stopped by
        // its own limit leaves the rest of the shared one to the others.
        const std::uint64_t left = g_budget > 0 ? static_cast<std::uint64_t>(g_budget) : 0;
        const std::uint64_t spent =
            std::min(*budget, allowedForCall_ - std::min(left, allowedForCall_));
        *budget -= spent;
    }
    if (outermost && status == LUA_ERRMEM) {
        // Lua 5.1 does not collect before it fails an allocation: what the
        // failed call left unreachable is given back now, not by chance.
        lua_pop(L_, 1);
        lua_pushliteral(L_, "not enough memory");
        lua_gc(L_, LUA_GCCOLLECT, 0);
    }
    if (outermost) {
        g_spent = false;
        lua_sethook(L_, &CountHook, LUA_MASKCOUNT, kHookEvery);
    } else if (g_spent) {
        // The hook's count is shared with the caller: were it left as it is,
        // every later nested call would take the stop and the caller's loop,
        // seeing only failed calls, would run on. The caller stops at its
        // next instruction instead.
        lua_sethook(L_, &CountHook, LUA_MASKCOUNT, 1);
    }
    if (status != 0) {
        const char* message = lua_tostring(L_, -1);
        if (error)
            *error = status == LUA_ERRMEM ? "the tool ran out of memory"
                     : message            ? message
                                          : "error";
        lua_pop(L_, 1);
    }
    return status;
}

std::optional<LuaRef> LuaManager::RunChunk(const std::string& text, const std::string& chunkName,
                                           const LuaRef& env, std::string* error) {
    if (IsBytecode(text.data(), text.size())) {
        if (error) *error = "precompiled chunks are not allowed";
        return std::nullopt;
    }
    const int top = lua_gettop(L_);
    if (luaL_loadbuffer(L_, text.data(), text.size(), chunkName.c_str()) != 0) {
        if (error) *error = lua_tostring(L_, -1) ? lua_tostring(L_, -1) : "load error";
        lua_settop(L_, top);
        return std::nullopt;
    }
    env.Push(L_);
    if (!lua_istable(L_, -1)) {
        lua_settop(L_, top);
        if (error) *error = "no environment";
        return std::nullopt;
    }
    lua_setfenv(L_, -2);
    if (Protected(0, 1, error) != 0) {
        lua_settop(L_, top);
        return std::nullopt;
    }
    if (!lua_istable(L_, -1)) {
        lua_settop(L_, top);
        return LuaRef();
    }
    return LuaRef(L_, luaL_ref(L_, LUA_REGISTRYINDEX));
}

std::optional<LuaRef> LuaManager::DoFile(const std::string& path, const LuaRef& env,
                                         std::string* error) {
    auto text = ReadText(path);
    if (!text) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    return RunChunk(*text, "@" + path, env, error);
}

std::optional<LuaRef> LuaManager::DoString(const std::string& text, const LuaRef& env,
                                           std::string* error, const std::string& chunkName) {
    return RunChunk(text, chunkName, env, error);
}

std::optional<LuaRef> LuaManager::Require(const std::string& module, const LuaRef& env,
                                          std::string* error) {
    const int top = lua_gettop(L_);
    env.Push(L_);
    if (!lua_istable(L_, -1)) {
        lua_settop(L_, top);
        return std::nullopt;
    }
    lua_getfield(L_, -1, "require");
    lua_remove(L_, -2);
    lua_pushstring(L_, module.c_str());
    if (Protected(1, 1, error) != 0) {
        lua_settop(L_, top);
        return std::nullopt;
    }
    if (!lua_istable(L_, -1)) {
        lua_settop(L_, top);
        return LuaRef();
    }
    return LuaRef(L_, luaL_ref(L_, LUA_REGISTRYINDEX));
}

std::optional<LuaRef> LuaManager::GetLuaFunction(const LuaRef& table, const std::string& name) {
    const int top = lua_gettop(L_);
    table.Push(L_);
    if (!lua_istable(L_, -1)) {
        lua_settop(L_, top);
        return std::nullopt;
    }
    lua_getfield(L_, -1, name.c_str());
    if (!lua_isfunction(L_, -1)) {
        lua_settop(L_, top);
        return std::nullopt;
    }
    LuaRef ref(L_, luaL_ref(L_, LUA_REGISTRYINDEX));
    lua_settop(L_, top);
    return ref;
}

bool LuaManager::Call(const LuaRef& function, const std::function<int(lua_State*)>& push,
                      int nresults, const std::function<void(lua_State*)>& read, std::string* error,
                      std::uint64_t* budget) {
    const int top = lua_gettop(L_);
    function.Push(L_);
    if (!lua_isfunction(L_, -1)) {
        lua_settop(L_, top);
        if (error) *error = "not a function";
        return false;
    }
    const int nargs = push ? push(L_) : 0;
    if (Protected(nargs, nresults, error, budget) != 0) {
        lua_settop(L_, top);
        return false;
    }
    if (read) read(L_);
    lua_settop(L_, top);
    return true;
}

bool LuaManager::CallFunction(const LuaRef& table, const std::string& name,
                              const std::function<int(lua_State*)>& push, int nresults,
                              const std::function<void(lua_State*)>& read, std::string* error) {
    auto function = GetLuaFunction(table, name);
    if (!function) return true;
    return Call(*function, push, nresults, read, error);
}

void LuaManager::LuaGC() {
    lua_gc(L_, LUA_GCCOLLECT, 0);
}
