#pragma once
// What a tool's script reaches: the UI toolkit's objects (find children,
// texts, geometry, colours, click and touch callbacks, new graphs and texts),
// a paint canvas, the image service `GM` and the toast service
// `PopupManager`. Objects are held weakly: a script keeping an object the
// screen has disposed gets nil answers, never a dangling one. Callbacks run
// through the Lua manager's budget; they stop when their tool closes.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "projects/tools/LuaManager.h"
#include "ui/Connection.h"

namespace ui {
class Component;
class Object;
}  // namespace ui

namespace LuaBindings {

// One running tool: its callbacks and what its `GM` calls may touch.
struct Session {
    std::vector<std::unique_ptr<LuaRef>> callbacks;
    std::string packageName;
    std::string folder;  // the unpack folder
    // The tool's unpacked UI bundle and its package id (`GM.ab`, `GM.LoadAs`);
    // empty when the tool has none.
    std::string bundleFolder;
    std::string bundleId;
    bool open = true;
    std::string lastError;
    // The names GM.SaveImg wrote, in order (the tool's results).
    std::vector<std::string> saved;
    // The program's toast factory while the tool has replaced it; put back
    // when the session closes, so a tool never leaves the toasts broken.
    bool factoryReplaced = false;
    std::function<std::shared_ptr<ui::Component>(const std::string&)> programFactory;
    // One frame's instructions, shared by all of the tool's per-frame steps;
    // once a frame spends it, the tool's steps are stopped for good.
    std::uint64_t frameBudget = 0;
    std::uint64_t budgetFrame = UINT64_MAX;
    bool stepsStopped = false;
    // How many listeners the tool gave each object (bounded per object).
    std::map<const ui::Object*, std::pair<std::weak_ptr<ui::Object>, int>> listeners;
    // The tool's listeners by object, event type and function; they come off
    // when the session closes or goes.
    std::map<std::tuple<const ui::Object*, std::string, const void*>, ui::Connection>
        scriptListeners;
};

// The tool centre's rule for the web addresses a tool's loaders may load
// from; while none is set, every web address is refused.
std::function<bool(const std::string&)>& WebAddressAllowed();

// Puts the bindings into the tool's environment.
void Install(const LuaRef& env, const std::shared_ptr<Session>& session);
// Pushes a toolkit object for a script.
void PushObject(lua_State* L, const std::shared_ptr<ui::Object>& object);
// The session that GM calls made from now on belong to.
void MakeCurrent(const std::shared_ptr<Session>& session);
// Ends the session: its callbacks are released and stop running, and the
// program's toast factory is back.
void Close(const std::shared_ptr<Session>& session);

}  // namespace LuaBindings
