// What a tool's script reaches of the engine: the clock, the screen, the raw
// input with its key codes, who the application is, and scene objects of its
// own. A tool's objects all hang below one hidden root that the session owns,
// so a script can neither reach nor destroy the program's objects, and
// everything it made goes when the tool closes.
#include <SDL2/SDL_platform.h>
#include <SDL2/SDL_scancode.h>
#include <lua5.1/lua.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/App.h"
#include "engine/AppServices.h"
#include "engine/AudioDevice.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Window.h"
#include "projects/tools/LuaBindingParts.h"

namespace LuaBindings {

namespace {

using namespace parts;

constexpr const char* kSceneObjectMeta = "vellomar.SceneObject";
constexpr const char* kSceneAnchorMeta = "vellomar.SceneAnchor";
constexpr const char* kAudioClipMeta = "vellomar.AudioClip";
// Live objects of one tool; a script making more gets an error.
constexpr int kMaxSceneObjects = 4096;
constexpr std::size_t kMaxNameBytes = 256;
constexpr std::uintmax_t kMaxClipBytes = std::uintmax_t(32) << 20;

// A number from a script, finite and inside [lo, hi]; `fallback` for NaN.
float Bounded(lua_State* L, int index, float lo, float hi, float fallback) {
    const lua_Number v = luaL_checknumber(L, index);
    if (std::isnan(v)) return fallback;
    return static_cast<float>(std::clamp<lua_Number>(v, lo, hi));
}

float OptBounded(lua_State* L, int index, float lo, float hi, float fallback) {
    return lua_isnoneornil(L, index) ? fallback : Bounded(L, index, lo, hi, fallback);
}

engine::Color EngineColor(lua_State* L, int first) {
    const ui::Color32 c = ColorAt(L, first);
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

void PushColor(lua_State* L, engine::Color c) {
    for (float v : {c.r, c.g, c.b, c.a})
        lua_pushinteger(L, std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

engine::Input* CurrentInput() {
    engine::App* app = engine::App::Current();
    return app ? &app->GetInput() : nullptr;
}

// ---- read-only tables whose fields are read live ----

int ReadOnlyNewIndex(lua_State* L) {
    return luaL_error(L, "%s cannot be changed", lua_tostring(L, lua_upvalueindex(1)));
}

// A table of `functions` whose other fields come from `index` (called with
// the table and the key) and that a script cannot write to.
void PushLiveTable(lua_State* L, const char* name, const Methods& functions, lua_CFunction index) {
    lua_newtable(L);
    SetFunctions(L, lua_gettop(L), functions);
    lua_newtable(L);
    lua_pushcfunction(L, index);
    lua_setfield(L, -2, "__index");
    lua_pushstring(L, name);
    lua_pushcclosure(L, ReadOnlyNewIndex, 1);
    lua_setfield(L, -2, "__newindex");
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_setmetatable(L, -2);
    LuaManager::MarkReadOnly(L, -1, name);
}

// ---- Time ----

int TimeIndex(lua_State* L) {
    const char* key = luaL_checkstring(L, 2);
    engine::App* app = engine::App::Current();
    if (!app) return 0;
    const engine::Clock& clock = app->GetClock();
    if (!std::strcmp(key, "time")) {
        lua_pushnumber(L, clock.Time());
    } else if (!std::strcmp(key, "deltaTime")) {
        lua_pushnumber(L, clock.DeltaTime());
    } else if (!std::strcmp(key, "frameCount")) {
        lua_pushnumber(L, static_cast<lua_Number>(clock.FrameCount()));
    } else if (!std::strcmp(key, "realtimeSinceStartup")) {
        lua_pushnumber(L, clock.RealTime());
    } else if (!std::strcmp(key, "timeScale")) {
        lua_pushnumber(L, clock.TimeScale());
    } else {
        return 0;
    }
    return 1;
}

// ---- Screen ----

int ScreenIndex(lua_State* L) {
    const char* key = luaL_checkstring(L, 2);
    if (!std::strcmp(key, "width")) {
        lua_pushinteger(L, engine::Screen::Width());
    } else if (!std::strcmp(key, "height")) {
        lua_pushinteger(L, engine::Screen::Height());
    } else {
        return 0;
    }
    return 1;
}

// ---- Input ----

// A key code from a script: a scan code of the engine, or none.
SDL_Scancode KeyAt(lua_State* L, int index) {
    const lua_Number v = luaL_checknumber(L, index);
    if (!(v >= 0 && v < static_cast<int>(SDL_NUM_SCANCODES))) return SDL_SCANCODE_UNKNOWN;
    return static_cast<SDL_Scancode>(static_cast<int>(v));
}

// Mouse buttons as scripts number them: 0 left, 1 right, 2 middle.
bool ButtonAt(lua_State* L, int index, engine::MouseButton* out) {
    const lua_Number v = luaL_checknumber(L, index);
    if (v == 0)
        *out = engine::MouseButton::Left;
    else if (v == 1)
        *out = engine::MouseButton::Right;
    else if (v == 2)
        *out = engine::MouseButton::Middle;
    else
        return false;
    return true;
}

template <bool (engine::Input::*Ask)(SDL_Scancode) const>
int InputKey(lua_State* L) {
    const SDL_Scancode key = KeyAt(L, 1);
    engine::Input* input = CurrentInput();
    lua_pushboolean(L, input && key != SDL_SCANCODE_UNKNOWN && (input->*Ask)(key));
    return 1;
}

template <bool (engine::Input::*Ask)(engine::MouseButton) const>
int InputButton(lua_State* L) {
    engine::MouseButton b{};
    const bool known = ButtonAt(L, 1, &b);
    engine::Input* input = CurrentInput();
    lua_pushboolean(L, input && known && (input->*Ask)(b));
    return 1;
}

// The pointer in window pixels, origin top-left, as the engine reads it.
int InputPointer(lua_State* L) {
    engine::Input* input = CurrentInput();
    lua_pushnumber(L, input ? input->PointerX() : 0);
    lua_pushnumber(L, input ? input->PointerY() : 0);
    return 2;
}

int InputTouchCount(lua_State* L) {
    engine::Input* input = CurrentInput();
    lua_pushinteger(L, input ? input->TouchCount() : 0);
    return 1;
}

int InputIndex(lua_State* L) {
    const char* key = luaL_checkstring(L, 2);
    engine::Input* input = CurrentInput();
    if (!std::strcmp(key, "touchCount")) {
        lua_pushinteger(L, input ? input->TouchCount() : 0);
    } else if (!std::strcmp(key, "anyKey")) {
        lua_pushboolean(L, input && input->HeldKeyCount() > 0);
    } else {
        return 0;
    }
    return 1;
}

void PushKeyCodes(lua_State* L) {
    lua_newtable(L);
    auto set = [L](const char* name, int code) {
        lua_pushinteger(L, code);
        lua_setfield(L, -2, name);
    };
    char name[16];
    for (int i = 0; i < 26; ++i) {
        std::snprintf(name, sizeof name, "%c", 'A' + i);
        set(name, SDL_SCANCODE_A + i);
    }
    // Scan codes run 1..9 then 0 along the top row and on the keypad.
    for (int i = 1; i <= 10; ++i) {
        std::snprintf(name, sizeof name, "Alpha%d", i % 10);
        set(name, SDL_SCANCODE_1 + i - 1);
        std::snprintf(name, sizeof name, "Keypad%d", i % 10);
        set(name, SDL_SCANCODE_KP_1 + i - 1);
    }
    for (int i = 0; i < 12; ++i) {
        std::snprintf(name, sizeof name, "F%d", i + 1);
        set(name, SDL_SCANCODE_F1 + i);
    }
    const std::pair<const char*, SDL_Scancode> named[] = {
        {"Space", SDL_SCANCODE_SPACE},
        {"Return", SDL_SCANCODE_RETURN},
        {"Escape", SDL_SCANCODE_ESCAPE},
        {"Backspace", SDL_SCANCODE_BACKSPACE},
        {"Tab", SDL_SCANCODE_TAB},
        {"Delete", SDL_SCANCODE_DELETE},
        {"Insert", SDL_SCANCODE_INSERT},
        {"Home", SDL_SCANCODE_HOME},
        {"End", SDL_SCANCODE_END},
        {"PageUp", SDL_SCANCODE_PAGEUP},
        {"PageDown", SDL_SCANCODE_PAGEDOWN},
        {"UpArrow", SDL_SCANCODE_UP},
        {"DownArrow", SDL_SCANCODE_DOWN},
        {"LeftArrow", SDL_SCANCODE_LEFT},
        {"RightArrow", SDL_SCANCODE_RIGHT},
        {"LeftShift", SDL_SCANCODE_LSHIFT},
        {"RightShift", SDL_SCANCODE_RSHIFT},
        {"LeftControl", SDL_SCANCODE_LCTRL},
        {"RightControl", SDL_SCANCODE_RCTRL},
        {"LeftAlt", SDL_SCANCODE_LALT},
        {"RightAlt", SDL_SCANCODE_RALT},
        {"Minus", SDL_SCANCODE_MINUS},
        {"Equals", SDL_SCANCODE_EQUALS},
        {"LeftBracket", SDL_SCANCODE_LEFTBRACKET},
        {"RightBracket", SDL_SCANCODE_RIGHTBRACKET},
        {"Backslash", SDL_SCANCODE_BACKSLASH},
        {"Semicolon", SDL_SCANCODE_SEMICOLON},
        {"Quote", SDL_SCANCODE_APOSTROPHE},
        {"BackQuote", SDL_SCANCODE_GRAVE},
        {"Comma", SDL_SCANCODE_COMMA},
        {"Period", SDL_SCANCODE_PERIOD},
        {"Slash", SDL_SCANCODE_SLASH},
        {"KeypadEnter", SDL_SCANCODE_KP_ENTER},
    };
    for (const auto& [name, code] : named) set(name, code);
}

// ---- the tool's scene ----

// What one session made in the scene: a hidden root its objects hang below.
struct SceneState {
    std::weak_ptr<Session> session;
    engine::Ref<engine::SceneObject> root;
    // The tool's live objects below the root, kept by the objects themselves
    // (ToolObjectMark), so a new one is counted without a walk of them all.
    int live = 0;

    bool Open() const {
        auto s = session.lock();
        return s && s->open;
    }
    void DestroyAll() {
        if (engine::SceneObject* r = root.Get()) engine::SceneObject::DestroyImmediate(r);
        root = {};
    }
};

// Takes the tool's objects away in the first frame its session is closed,
// should nothing have done so at the close itself.
class SessionKeeper : public engine::Component {
  public:
    std::weak_ptr<SceneState> state;

  protected:
    void Update() override {
        auto s = state.lock();
        if (!s || !s->Open()) engine::SceneObject::DestroyImmediate(Object());
    }
};

// Counts its object among the tool's live ones for as long as it lives.
class ToolObjectMark : public engine::Component {
  public:
    std::weak_ptr<SceneState> state;

    // A component that never woke (its object was inactive) gets no
    // OnDestroy: its going counts then.
    ~ToolObjectMark() override { Uncount(); }

  protected:
    void OnDestroy() override { Uncount(); }

  private:
    void Uncount() {
        if (auto s = state.lock()) --s->live;
        state.reset();
    }
};

// An object's per-frame Lua step, called with the frame time while the object
// is active. A step that fails (a runaway one is stopped by the budget) is
// never called again; the error stays the session's.
class ScriptUpdate : public engine::Component {
  public:
    std::weak_ptr<Session> session;
    const LuaRef* fn = nullptr;

  protected:
    void Update() override {
        if (!fn) return;
        auto s = session.lock();
        if (!s || !s->open || s->stepsStopped) {
            fn = nullptr;
            return;
        }
        engine::App* app = engine::App::Current();
        const double dt = app ? app->GetClock().DeltaTime() : 0;
        const std::uint64_t frame = app ? app->GetClock().FrameCount() : 0;
        if (s->budgetFrame != frame) {
            s->budgetFrame = frame;
            s->frameBudget = LuaManager::GetLimits().frameInstructions;
        }
        if (CallKept(
                session, fn,
                [dt](lua_State* S) {
                    lua_pushnumber(S, dt);
                    return 1;
                },
                0, nullptr, &s->frameBudget))
            return;
        fn = nullptr;
        if (s->frameBudget == 0) {
            // The frame's budget is gone: every step of the tool stops, as a
            // runaway call does, or the next frame would spend it again.
            s->stepsStopped = true;
            s->lastError = LuaManager::StopMessage();
            engine::Log::Info(std::string("tool steps: ") + LuaManager::StopMessage());
        }
    }
};

// The anchor kept among the session's callbacks: released when the session
// closes, collected right after (the tool runner collects then), and then the
// tool's objects go.
struct AnchorBox {
    std::shared_ptr<SceneState> state;
};

int AnchorGc(lua_State* L) {
    auto* box = static_cast<AnchorBox*>(luaL_checkudata(L, 1, kSceneAnchorMeta));
    if (box->state) box->state->DestroyAll();
    box->~AnchorBox();
    return 0;
}

std::vector<std::weak_ptr<SceneState>>& States() {
    static std::vector<std::weak_ptr<SceneState>> states;
    return states;
}

// The scene state of the running session; made (with its root in the current
// scene) when `make` is set and there is a scene.
std::shared_ptr<SceneState> StateOf(lua_State* L, bool make) {
    auto session = Current().lock();
    if (!session || !session->open) return nullptr;
    auto& states = States();
    std::erase_if(states, [](const auto& w) { return w.expired(); });
    std::shared_ptr<SceneState> state;
    for (const auto& w : states)
        if (auto s = w.lock(); s && s->session.lock() == session) state = s;
    if (!make) return state;
    if (state && state->root) return state;
    if (!engine::Scene::Current()) return nullptr;
    if (!state) {
        state = std::make_shared<SceneState>();
        state->session = session;
        void* memory = lua_newuserdata(L, sizeof(AnchorBox));
        new (memory) AnchorBox{state};
        luaL_getmetatable(L, kSceneAnchorMeta);
        lua_setmetatable(L, -2);
        KeepFunction(L, -1, session);
        lua_pop(L, 1);
        states.push_back(state);
    }
    engine::SceneObject* root = engine::SceneObject::Create("tool:" + session->packageName);
    root->AddComponent<SessionKeeper>()->state = state;
    state->root = root;
    state->live = 0;
    return state;
}

struct SceneObjectBox {
    engine::Ref<engine::SceneObject> object;
    std::weak_ptr<SceneState> state;
};

void PushSceneObject(lua_State* L, engine::SceneObject* object,
                     const std::shared_ptr<SceneState>& state) {
    void* memory = lua_newuserdata(L, sizeof(SceneObjectBox));
    new (memory) SceneObjectBox{object, state};
    luaL_getmetatable(L, kSceneObjectMeta);
    lua_setmetatable(L, -2);
}

// The live object at index while its tool runs; null once it or the tool is gone.
engine::SceneObject* CheckSceneObject(lua_State* L, int index,
                                      std::shared_ptr<SceneState>* stateOut = nullptr) {
    auto* box = static_cast<SceneObjectBox*>(luaL_checkudata(L, index, kSceneObjectMeta));
    auto state = box->state.lock();
    engine::SceneObject* o = box->object.Get();
    if (!state || !state->Open() || !o || o->IsDestroyed()) return nullptr;
    if (stateOut) *stateOut = std::move(state);
    return o;
}

engine::SceneObject* FindBelow(const engine::SceneObject* o, std::string_view name) {
    for (engine::SceneObject* c : o->Children()) {
        if (c->IsDestroyed()) continue;
        if (c->Name() == name) return c;
        if (engine::SceneObject* found = FindBelow(c, name)) return found;
    }
    return nullptr;
}

// The program finds its objects by name all over the scene: a tool's objects
// carry their script name behind a prefix, so a tool naming one "Main Camera"
// is never taken for the program's.
constexpr std::string_view kToolNamePrefix = "tool:";

std::string BoundedName(lua_State* L, int index) {
    std::size_t length = 0;
    const char* text = luaL_checklstring(L, index, &length);
    return std::string(kToolNamePrefix) + std::string(text, std::min(length, kMaxNameBytes));
}

std::string_view ScriptName(const engine::SceneObject& o) {
    std::string_view name = o.Name();
    if (name.starts_with(kToolNamePrefix)) name.remove_prefix(kToolNamePrefix.size());
    return name;
}

enum class Made { Object, NoScene, Full };

// The name and the state live only here: the refusal is raised by the
// caller, once they are gone (Lua's longjmp would skip their release).
Made MakeSceneObject(lua_State* L) {
    auto state = StateOf(L, true);
    if (!state) return Made::NoScene;
    if (state->live >= kMaxSceneObjects) return Made::Full;
    std::size_t length = 0;
    const char* given = lua_isnoneornil(L, 1) ? "GameObject" : lua_tolstring(L, 1, &length);
    if (lua_isnoneornil(L, 1)) length = std::strlen(given);
    const std::string name =
        std::string(kToolNamePrefix) + std::string(given, std::min(length, kMaxNameBytes));
    engine::SceneObject* o = engine::SceneObject::Create(name, state->root.Get());
    o->AddComponent<ToolObjectMark>()->state = state;
    ++state->live;
    PushSceneObject(L, o, state);
    return Made::Object;
}

int SceneNewObject(lua_State* L) {
    if (!lua_isnoneornil(L, 1)) luaL_checkstring(L, 1);
    switch (MakeSceneObject(L)) {
        case Made::Object:
            return 1;
        case Made::NoScene:
            lua_pushnil(L);
            lua_pushstring(L, "no scene for the tool");
            return 2;
        case Made::Full:
            break;
    }
    return luaL_error(L, "a tool has at most %d scene objects", kMaxSceneObjects);
}

// The first of the tool's own objects with this name (depth first); nil when none.
int SceneFind(lua_State* L) {
    const std::string name = BoundedName(L, 1);
    auto state = StateOf(L, false);
    engine::SceneObject* root = state ? state->root.Get() : nullptr;
    engine::SceneObject* found = root ? FindBelow(root, name) : nullptr;
    if (!found) {
        lua_pushnil(L);
        return 1;
    }
    PushSceneObject(L, found, state);
    return 1;
}

// The main camera's position and size, read only; nothing without one.
int SceneMainCamera(lua_State* L) {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera || !camera->Object()) return 0;
    const engine::Vec3 p = camera->Object()->Position();
    lua_pushnumber(L, p.x);
    lua_pushnumber(L, p.y);
    lua_pushnumber(L, camera->orthographicSize);
    return 3;
}

// ---- object methods ----

int SoGetName(lua_State* L) {
    engine::SceneObject* o = CheckSceneObject(L, 1);
    if (!o) {
        lua_pushnil(L);
        return 1;
    }
    const std::string_view name = ScriptName(*o);
    lua_pushlstring(L, name.data(), name.size());
    return 1;
}

int SoSetName(lua_State* L) {
    engine::SceneObject* o = CheckSceneObject(L, 1);
    std::string name = BoundedName(L, 2);
    if (o) o->SetName(std::move(name));
    return 0;
}

int SoSetActive(lua_State* L) {
    if (engine::SceneObject* o = CheckSceneObject(L, 1)) o->SetActive(lua_toboolean(L, 2));
    return 0;
}

int SoIsActive(lua_State* L) {
    engine::SceneObject* o = CheckSceneObject(L, 1);
    lua_pushboolean(L, o && o->ActiveSelf());
    return 1;
}

int SoIsActiveInHierarchy(lua_State* L) {
    engine::SceneObject* o = CheckSceneObject(L, 1);
    lua_pushboolean(L, o && o->ActiveInHierarchy());
    return 1;
}

constexpr float kFar = 1e6f;

int SoSetPosition(lua_State* L) {
    engine::SceneObject* o = CheckSceneObject(L, 1);
    const engine::Vec3 p{Bounded(L, 2, -kFar, kFar, 0), Bounded(L, 3, -kFar, kFar, 0),
                         OptBounded(L, 4, -kFar, kFar, 0)};
    if (o) o->SetLocalPosition(p);
    return 0;
}

int PushVec3(lua_State* L, engine::Vec3 v) {
    lua_pushnumber(L, v.x);
    lua_pushnumber(L, v.y);
    lua_pushnumber(L, v.z);
    return 3;
}

int SoGetPosition(lua_State* L) {
    engine::SceneObject* o = CheckSceneObject(L, 1);
    return o ? PushVec3(L, o->LocalPosition()) : 0;
}

int SoGetWorldPosition(lua_State* L) {
    engine::SceneObject* o = CheckSceneObject(L, 1);
    return o ? PushVec3(L, o->Position()) : 0;
}

int SoSetRotation(lua_State* L) {
    engine::SceneObject* o = CheckSceneObject(L, 1);
    const float degrees = std::fmod(Bounded(L, 2, -kFar, kFar, 0), 360.0f);
    if (o) o->SetLocalRotation(degrees);
    return 0;
}

int SoGetRotation(lua_State* L) {
    engine::SceneObject* o = CheckSceneObject(L, 1);
    lua_pushnumber(L, o ? o->LocalRotation() : 0);
    return 1;
}

int SoSetScale(lua_State* L) {
    engine::SceneObject* o = CheckSceneObject(L, 1);
    constexpr float kMaxScale = 1e4f;
    const float x = Bounded(L, 2, -kMaxScale, kMaxScale, 1);
    const float y = OptBounded(L, 3, -kMaxScale, kMaxScale, x);
    if (o) o->SetLocalScale({x, y, 1});
    return 0;
}

int SoGetScale(lua_State* L) {
    engine::SceneObject* o = CheckSceneObject(L, 1);
    if (!o) return 0;
    lua_pushnumber(L, o->LocalScale().x);
    lua_pushnumber(L, o->LocalScale().y);
    return 2;
}

// Another of the tool's objects, or nil for the top; the world place stays.
int SoSetParent(lua_State* L) {
    // Both are checked before a state is held: a raise skips its release.
    luaL_checkudata(L, 1, kSceneObjectMeta);
    if (!lua_isnoneornil(L, 2)) luaL_checkudata(L, 2, kSceneObjectMeta);
    std::shared_ptr<SceneState> state;
    engine::SceneObject* o = CheckSceneObject(L, 1, &state);
    engine::SceneObject* parent = nullptr;
    std::shared_ptr<SceneState> parentState;
    if (!lua_isnoneornil(L, 2)) {
        parent = CheckSceneObject(L, 2, &parentState);
        if (!parent || parentState != state) {
            lua_pushboolean(L, 0);
            return 1;
        }
    }
    if (!o || !state->root) {
        lua_pushboolean(L, 0);
        return 1;
    }
    if (parent && (parent == o || parent->IsChildOf(o))) {
        lua_pushboolean(L, 0);
        return 1;
    }
    o->SetParent(parent ? parent : state->root.Get());
    lua_pushboolean(L, 1);
    return 1;
}

int SoGetParent(lua_State* L) {
    std::shared_ptr<SceneState> state;
    engine::SceneObject* o = CheckSceneObject(L, 1, &state);
    if (!o || !o->Parent() || o->Parent() == state->root.Get()) {
        lua_pushnil(L);
        return 1;
    }
    PushSceneObject(L, o->Parent(), state);
    return 1;
}

int SoGetChildCount(lua_State* L) {
    engine::SceneObject* o = CheckSceneObject(L, 1);
    lua_pushinteger(L, o ? o->ChildCount() : 0);
    return 1;
}

// The child at an index from 0; nil past the end.
int SoGetChild(lua_State* L) {
    const lua_Number index = luaL_checknumber(L, 2);
    std::shared_ptr<SceneState> state;
    engine::SceneObject* o = CheckSceneObject(L, 1, &state);
    if (!o || !(index >= 0 && index < o->ChildCount())) {
        lua_pushnil(L);
        return 1;
    }
    PushSceneObject(L, o->Child(static_cast<int>(index)), state);
    return 1;
}

int SoDestroy(lua_State* L) {
    if (engine::SceneObject* o = CheckSceneObject(L, 1)) engine::SceneObject::DestroyImmediate(o);
    return 0;
}

// obj:OnUpdate(fn) calls fn(dt) every frame while the object is active; nil stops it.
int SoOnUpdate(lua_State* L) {
    engine::SceneObject* o = CheckSceneObject(L, 1);
    if (!lua_isnoneornil(L, 2)) luaL_checktype(L, 2, LUA_TFUNCTION);
    auto session = Current().lock();
    if (!o || !session || !session->open) return 0;
    auto* step = o->GetComponent<ScriptUpdate>();
    if (lua_isnoneornil(L, 2)) {
        if (step) step->fn = nullptr;
        return 0;
    }
    if (!step) step = o->AddComponent<ScriptUpdate>();
    step->session = session;
    step->fn = KeepFunction(L, 2, session);
    return 0;
}

int SoEq(lua_State* L) {
    auto* a = static_cast<SceneObjectBox*>(luaL_checkudata(L, 1, kSceneObjectMeta));
    auto* b = static_cast<SceneObjectBox*>(luaL_checkudata(L, 2, kSceneObjectMeta));
    lua_pushboolean(L, a->object.Get() && a->object.Get() == b->object.Get());
    return 1;
}

int SoGc(lua_State* L) {
    static_cast<SceneObjectBox*>(luaL_checkudata(L, 1, kSceneObjectMeta))->~SceneObjectBox();
    return 0;
}

// ---- sprites, materials ----

engine::SpriteRenderer* SpriteOf(engine::SceneObject* o) {
    return o ? o->GetComponent<engine::SpriteRenderer>() : nullptr;
}

// obj:SetSprite(texture or render texture [, pixels per unit]); nil clears the picture.
int SoSetSprite(lua_State* L) {
    engine::SceneObject* o = CheckSceneObject(L, 1);
    const float ppu = OptBounded(L, 3, 1, 10000, 100);
    std::shared_ptr<engine::Texture> texture;
    if (!lua_isnoneornil(L, 2)) {
        texture = EngineTextureAt(L, 2);
        // Nothing is held when it raises: the pointer is empty.
        if (!texture) return luaL_argerror(L, 2, "a texture or a render texture");
    }
    if (!o) return 0;
    auto* sprite = SpriteOf(o);
    if (!sprite) sprite = o->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = texture ? engine::Sprite::Of(texture, ppu) : engine::Sprite{};
    return 0;
}

int SoSetSpriteColor(lua_State* L) {
    auto* sprite = SpriteOf(CheckSceneObject(L, 1));
    const engine::Color c = EngineColor(L, 2);
    if (sprite) sprite->color = c;
    return 0;
}

int SoGetSpriteColor(lua_State* L) {
    auto* sprite = SpriteOf(CheckSceneObject(L, 1));
    if (!sprite) return 0;
    PushColor(L, sprite->color);
    return 4;
}

int SoSetSortingOrder(lua_State* L) {
    auto* sprite = SpriteOf(CheckSceneObject(L, 1));
    const float order = Bounded(L, 2, -32768, 32767, 0);
    if (sprite) sprite->sortingOrder = static_cast<int>(order);
    return 0;
}

int SoGetSortingOrder(lua_State* L) {
    auto* sprite = SpriteOf(CheckSceneObject(L, 1));
    lua_pushinteger(L, sprite ? sprite->sortingOrder : 0);
    return 1;
}

// The shaders a sprite may be drawn with: the engine's built-in ones for
// textured sprites (the UI's and the screen effect's are for other passes).
constexpr std::array<const char*, 5> kSpriteShaders = {
    "Unlit/Transparent", "Unlit/Texture", "Unlit/Transparent Cutout", "Mobile/Particles/Additive",
    "Custom/NineSlicedShader"};

// The renderer's own material (made on the default shader when it has none),
// so a tool's change never shows on the program's sprites.
engine::Material* OwnMaterial(engine::SpriteRenderer* sprite) {
    if (!sprite->material) sprite->material = engine::Material::Create(kSpriteShaders[0]);
    return sprite->material.get();
}

// obj:SetShader(name): true, or false and why.
int SoSetShader(lua_State* L) {
    auto* sprite = SpriteOf(CheckSceneObject(L, 1));
    const std::string name = luaL_checkstring(L, 2);
    const char* why = nullptr;
    if (std::find(kSpriteShaders.begin(), kSpriteShaders.end(), name) == kSpriteShaders.end())
        why = "not a shader for sprites";
    else if (!sprite)
        why = "the object has no sprite";
    std::shared_ptr<engine::Material> material;
    if (!why) {
        material = engine::Material::Create(name);
        if (!material) why = "the shader cannot be had";
    }
    if (why) {
        lua_pushboolean(L, 0);
        lua_pushfstring(L, "%s: %s", why, name.c_str());
        return 2;
    }
    if (sprite->material && sprite->material->HasProperty("_Color") &&
        material->HasProperty("_Color"))
        material->SetColor("_Color", sprite->material->GetColor("_Color"));
    sprite->material = std::move(material);
    lua_pushboolean(L, 1);
    return 1;
}

int SoGetShader(lua_State* L) {
    auto* sprite = SpriteOf(CheckSceneObject(L, 1));
    if (!sprite) return 0;
    lua_pushstring(L, sprite->material && sprite->material->GetShader()
                          ? sprite->material->GetShader()->Name().c_str()
                          : kSpriteShaders[0]);
    return 1;
}

int SoSetMaterialColor(lua_State* L) {
    auto* sprite = SpriteOf(CheckSceneObject(L, 1));
    const engine::Color c = EngineColor(L, 2);
    if (!sprite) return 0;
    if (engine::Material* m = OwnMaterial(sprite)) m->SetColor("_Color", c);
    return 0;
}

int SoGetMaterialColor(lua_State* L) {
    auto* sprite = SpriteOf(CheckSceneObject(L, 1));
    if (!sprite) return 0;
    PushColor(L, sprite->material ? sprite->material->GetColor("_Color") : engine::Color::White());
    return 4;
}

// ---- sound ----

struct ClipBox {
    std::shared_ptr<engine::AudioClip> clip;
};

// AudioClip.Load(path): a sound of the tool or the project; nil and why when
// it is refused or cannot be read.
int ClipLoad(lua_State* L) {
    const std::string path = luaL_checkstring(L, 1);
    auto session = Current().lock();
    std::string why = "no tool is running";
    std::optional<std::string> full;
    if (session) full = ReadablePath(*session, path, &why);
    std::shared_ptr<engine::AudioClip> clip;
    if (full) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(*full, ec);
        if (ec) {
            why = "not a readable sound: " + path;
        } else if (size > kMaxClipBytes) {
            why = "a sound of a tool is at most 32 MB: " + path;
        } else {
            clip = engine::AudioClip::FromFile(*full, &why);
        }
    }
    if (!clip) {
        lua_pushnil(L);
        lua_pushstring(L, why.c_str());
        return 2;
    }
    void* memory = lua_newuserdata(L, sizeof(ClipBox));
    new (memory) ClipBox{std::move(clip)};
    luaL_getmetatable(L, kAudioClipMeta);
    lua_setmetatable(L, -2);
    return 1;
}

ClipBox* CheckClip(lua_State* L, int index) {
    return static_cast<ClipBox*>(luaL_checkudata(L, index, kAudioClipMeta));
}

int ClipName(lua_State* L) {
    lua_pushstring(L, CheckClip(L, 1)->clip->Name().c_str());
    return 1;
}

int ClipLength(lua_State* L) {
    lua_pushnumber(L, CheckClip(L, 1)->clip->Length());
    return 1;
}

int ClipGc(lua_State* L) {
    CheckClip(L, 1)->~ClipBox();
    return 0;
}

// The object's audio source, added on first use when `add` is set.
engine::AudioSource* SourceOf(engine::SceneObject* o, bool add) {
    if (!o) return nullptr;
    auto* source = o->GetComponent<engine::AudioSource>();
    if (!source && add) source = o->AddComponent<engine::AudioSource>();
    return source;
}

int SoSetClip(lua_State* L) {
    engine::SceneObject* o = CheckSceneObject(L, 1);
    std::shared_ptr<engine::AudioClip> clip;
    if (!lua_isnoneornil(L, 2)) clip = CheckClip(L, 2)->clip;
    if (auto* source = SourceOf(o, true)) source->SetClip(std::move(clip));
    return 0;
}

int SoPlay(lua_State* L) {
    if (auto* source = SourceOf(CheckSceneObject(L, 1), false)) source->Play();
    return 0;
}

int SoStop(lua_State* L) {
    if (auto* source = SourceOf(CheckSceneObject(L, 1), false)) source->Stop();
    return 0;
}

int SoIsPlaying(lua_State* L) {
    auto* source = SourceOf(CheckSceneObject(L, 1), false);
    lua_pushboolean(L, source && source->IsPlaying());
    return 1;
}

int SoSetVolume(lua_State* L) {
    engine::SceneObject* o = CheckSceneObject(L, 1);
    const float volume = Bounded(L, 2, 0, 1, 0);
    if (auto* source = SourceOf(o, true)) source->SetVolume(volume);
    return 0;
}

int SoGetVolume(lua_State* L) {
    auto* source = SourceOf(CheckSceneObject(L, 1), false);
    lua_pushnumber(L, source ? source->Volume() : 1);
    return 1;
}

int SoSetLoop(lua_State* L) {
    engine::SceneObject* o = CheckSceneObject(L, 1);
    if (auto* source = SourceOf(o, true)) source->SetLoop(lua_toboolean(L, 2));
    return 0;
}

int SoGetLoop(lua_State* L) {
    auto* source = SourceOf(CheckSceneObject(L, 1), false);
    lua_pushboolean(L, source && source->Loop());
    return 1;
}

void MakeSceneObjectMeta(lua_State* L) {
    MakeMeta(L, kSceneObjectMeta,
             {{"GetName", SoGetName},
              {"SetName", SoSetName},
              {"SetActive", SoSetActive},
              {"IsActive", SoIsActive},
              {"IsActiveInHierarchy", SoIsActiveInHierarchy},
              {"SetPosition", SoSetPosition},
              {"GetPosition", SoGetPosition},
              {"GetWorldPosition", SoGetWorldPosition},
              {"SetRotation", SoSetRotation},
              {"GetRotation", SoGetRotation},
              {"SetScale", SoSetScale},
              {"GetScale", SoGetScale},
              {"SetParent", SoSetParent},
              {"GetParent", SoGetParent},
              {"GetChildCount", SoGetChildCount},
              {"GetChild", SoGetChild},
              {"Destroy", SoDestroy},
              {"OnUpdate", SoOnUpdate},
              {"SetSprite", SoSetSprite},
              {"SetSpriteColor", SoSetSpriteColor},
              {"GetSpriteColor", SoGetSpriteColor},
              {"SetSortingOrder", SoSetSortingOrder},
              {"GetSortingOrder", SoGetSortingOrder},
              {"SetShader", SoSetShader},
              {"GetShader", SoGetShader},
              {"SetMaterialColor", SoSetMaterialColor},
              {"GetMaterialColor", SoGetMaterialColor},
              {"SetClip", SoSetClip},
              {"Play", SoPlay},
              {"Stop", SoStop},
              {"IsPlaying", SoIsPlaying},
              {"SetVolume", SoSetVolume},
              {"GetVolume", SoGetVolume},
              {"SetLoop", SoSetLoop},
              {"GetLoop", SoGetLoop}},
             SoGc);
    luaL_getmetatable(L, kSceneObjectMeta);
    lua_pushcfunction(L, SoEq);
    lua_setfield(L, -2, "__eq");
    lua_pop(L, 1);
}

}  // namespace

namespace parts {

engine::SceneObject* ToolObjectAt(lua_State* L, int index) {
    return CheckSceneObject(L, index);
}

void InstallScene(lua_State* L, int env, const std::shared_ptr<Session>&) {
    MakeMeta(L, kSceneAnchorMeta, {}, AnchorGc);
    MakeMeta(L, kAudioClipMeta, {{"GetName", ClipName}, {"GetLength", ClipLength}}, ClipGc);
    MakeSceneObjectMeta(L);

    PushLiveTable(L, "Time", {}, TimeIndex);
    lua_setfield(L, env, "Time");
    // The engine's device services have no sleep time-out to offer.
    PushLiveTable(L, "Screen", {}, ScreenIndex);
    lua_setfield(L, env, "Screen");
    PushLiveTable(L, "Input",
                  {{"GetKey", InputKey<&engine::Input::KeyHeld>},
                   {"GetKeyDown", InputKey<&engine::Input::KeyDown>},
                   {"GetKeyUp", InputKey<&engine::Input::KeyUp>},
                   {"GetMouseButton", InputButton<&engine::Input::ButtonHeld>},
                   {"GetMouseButtonDown", InputButton<&engine::Input::ButtonDown>},
                   {"GetMouseButtonUp", InputButton<&engine::Input::ButtonUp>},
                   {"GetMousePosition", InputPointer},
                   {"GetTouchCount", InputTouchCount}},
                  InputIndex);
    lua_setfield(L, env, "Input");
    PushKeyCodes(L);
    lua_setfield(L, env, "KeyCode");

    lua_newtable(L);
    lua_pushstring(L, SDL_GetPlatform());
    lua_setfield(L, -2, "platform");
    lua_pushstring(L, engine::ProductVersion());
    lua_setfield(L, -2, "version");
    lua_pushstring(L, engine::ProductName());
    lua_setfield(L, -2, "productName");
    lua_setfield(L, env, "Application");

    lua_newtable(L);
    SetFunctions(
        L, lua_gettop(L),
        {{"NewObject", SceneNewObject}, {"Find", SceneFind}, {"MainCamera", SceneMainCamera}});
    lua_setfield(L, env, "Scene");

    lua_newtable(L);
    SetFunctions(L, lua_gettop(L), {{"Load", ClipLoad}});
    lua_setfield(L, env, "AudioClip");

    InstallRenderTextures(L, env);
}

}  // namespace parts

}  // namespace LuaBindings
