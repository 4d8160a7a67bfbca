#pragma once
// What the binding files share: how toolkit objects, pictures and Lua
// callbacks cross between the program and a tool's script. Each binding file
// adds its own metatables, its constructors and the methods it gives toolkit
// objects; `Install` gathers them.
#include <lua5.1/lua.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "projects/tools/LuaBindings.h"
#include "ui/Geometry.h"

namespace engine {
class Image;
class SceneObject;
class Texture;
}  // namespace engine
namespace ui {
class Texture;
}

namespace LuaBindings::parts {

inline constexpr const char* kObjectMeta = "vellomar.Object";
inline constexpr const char* kTextureMeta = "vellomar.Texture";
inline constexpr int kMaxListItems = 10000;
// Listeners one tool may give one object: each event calls them all, and a
// script adding one per frame would otherwise make every click slower.
inline constexpr int kMaxListenersPerObject = 32;
// How deep a tool's own object tree may grow below the object it hangs on.
inline constexpr int kMaxTreeDepth = 128;
// What a toolkit object a tool makes costs its memory budget besides the
// object itself (its listeners, layout and drawing state).
inline constexpr std::size_t kObjectOverheadBytes = 512;

using Methods = std::vector<luaL_Reg>;

struct ObjectBox {
    std::weak_ptr<ui::Object> object;
    // An object the script made itself is kept alive by the script until it
    // has a parent (or the script lets go of it).
    std::shared_ptr<ui::Object> owned;
};

// A picture for a script: the UI's copy of an image and where it came from.
struct TextureBox {
    std::shared_ptr<ui::Texture> texture;
    std::string path;
};

// The session of the tool whose bindings are being installed or called.
std::weak_ptr<Session>& Current();

// An object the script made and owns until it has a parent.
void PushOwned(lua_State* L, std::shared_ptr<ui::Object> object);
// The userdata at index when it has the named metatable, else null (no error).
void* TestUdata(lua_State* L, int index, const char* meta);
// The live object at index (null once disposed); raises for a non-object.
ui::Object* CheckObject(lua_State* L, int index);
std::shared_ptr<ui::Object> CheckShared(lua_State* L, int index);

// Arguments: a colour of up to four channels 0..255 (alpha 255 when left
// out), a whole coordinate (0 for non-finite numbers), a bounded size, and
// a list of strings (at most kMaxListItems).
ui::Color32 ColorAt(lua_State* L, int first);
int Coordinate(lua_State* L, int index);
ui::Vec2 SizeAt(lua_State* L, int first);
std::vector<std::string> Strings(lua_State* L, int index);

// Keeps the Lua function at `index` for the session's lifetime.
LuaRef* KeepFunction(lua_State* L, int index, const std::shared_ptr<Session>& session);
// Calls a kept function for its session when that is still open; an error is
// the session's last error and the log's, never the program's.
// With `budget`, the call spends at most what is left of it (LuaManager::Call).
bool CallKept(const std::weak_ptr<Session>& weak, const LuaRef* fn,
              const std::function<int(lua_State*)>& push, int nresults,
              const std::function<void(lua_State*)>& read, std::uint64_t* budget = nullptr);
// Object:On...(fn): fn is called on the toolkit's event with the touch
// position in the object's own coordinates.
int Listen(lua_State* L, std::string_view type);
// Takes one of the object's listener places for the session; false when the
// tool has given it kMaxListenersPerObject already.
bool TakeListenerSlot(Session& session, ui::Object* object);
// Raises the refusal of a listener past the bound (from a frame that owns nothing).
int RefuseListener(lua_State* L);

// Memory for an object the tool is about to make, held for as long as the
// object lives; raises (the tool is out of memory) when the cap would be
// passed, so it must come before any C++ object lives in the frame.
LuaManager::Hold ReserveFor(lua_State* L, std::size_t bytes, const char* what);
// A new toolkit object whose memory counts against the tool's budget; the
// hold goes with the object, whoever keeps it last.
template <class T>
std::shared_ptr<T> Counted(LuaManager::Hold hold) {
    auto kept = std::make_shared<LuaManager::Hold>(std::move(hold));
    return std::shared_ptr<T>(new T, [kept](T* object) { delete object; });
}
// Both at once: raises like ReserveFor before anything is made.
template <class T>
std::shared_ptr<T> NewCounted(lua_State* L, const char* what) {
    return Counted<T>(ReserveFor(L, sizeof(T) + kObjectOverheadBytes, what));
}

void PushTexture(lua_State* L, std::shared_ptr<ui::Texture> texture, std::string path);
TextureBox* CheckTexture(lua_State* L, int index);
// The UI's copy of an engine picture; null for none.
std::shared_ptr<ui::Texture> ForUi(const std::shared_ptr<engine::Texture>& picture);

// A path a script may read from: relative ones are the tool's own files;
// absolute ones must lie in the tool's folder or the open project; climbing
// paths are refused outright. Gives the full path, or nothing and why.
std::optional<std::string> ReadablePath(const Session& session, const std::string& path,
                                        std::string* why);
// A loader URL a tool sets: its own or the project's pictures (through
// ReadablePath, for "file:///", "nocache://" and the sheet of a cut), package
// items, and web addresses only where WebAddressAllowed says so. Gives the
// URL to load, or nothing and why.
std::optional<std::string> ToolLoaderUrl(const Session& session, const std::string& url,
                                         std::string* why);
// Whether `path` (symlinks resolved) lies inside `folder`, at a folder boundary.
bool Inside(const std::filesystem::path& path, const std::string& folder);
bool HasClimb(const std::filesystem::path& p);

// GM.SaveImg's work for any picture: a bare name (".png" optional) written
// into the paint folder, a taken name numbered; pushes true and the file name
// written, or false and why.
int SavePicture(lua_State* L, const engine::Image& picture, std::string name);

// A metatable whose __index holds the methods (made once per state).
void MakeMeta(lua_State* L, const char* name, const Methods& methods, lua_CFunction gc);
void SetFunctions(lua_State* L, int table, const Methods& functions);

// Lists, combo boxes, progress bars, scroll panes and controllers.
void InstallWidgets(lua_State* L, int uiTable, Methods& objectMethods);
// Buttons, text formats, rich texts, text inputs and groups.
void InstallTexts(lua_State* L, int uiTable, Methods& objectMethods);
// Unhooks what points into an object's subtree without owning it (group
// members, radio buttons' controller listeners) before a script disposes it,
// or, with `subtree` false, what ties the object alone to its parent before
// it moves to another.
void ReleaseLinks(ui::Object* object, bool subtree);
// Hides the pop-ups a closing session showed.
void CloseWidgets(const std::shared_ptr<Session>& session);

// Time, screen, input, the application, the tool's own scene objects with
// their sprites, materials and sounds, render textures; `env` is the
// environment's index (its GM is already there).
void InstallScene(lua_State* L, int env, const std::shared_ptr<Session>& session);
void InstallRenderTextures(lua_State* L, int env);
// The engine texture a sprite or a draw shows for the texture or render
// texture at index; null for anything else.
std::shared_ptr<engine::Texture> EngineTextureAt(lua_State* L, int index);
// The running tool's own live scene object at index; null when it is gone.
engine::SceneObject* ToolObjectAt(lua_State* L, int index);

}  // namespace LuaBindings::parts
