/*
 * Gives a tool's Lua script its UI, Canvas, GM and PopupManager tables and the methods of the
 * objects they hand out. Install makes the session current, builds the metatables and fills the
 * script's environment; functions called later find their session through Current. Toolkit events
 * come back through CallKept, which switches Current for the length of the call. Script values are
 * userdata boxes around smart pointers, destroyed by their __gc. Lua errors leave by longjmp and
 * skip destructors, so the constructors read arguments and reserve memory before they make a C++
 * object. Close marks the session closed before it drops the callbacks that listeners still point
 * to.
 */
#include "projects/tools/LuaBindings.h"

#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>

#include "data/Config.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "frame/PopupManager.h"
#include "projects/tools/LuaBindingParts.h"
#include "services/bridges/GetGallery.h"
#include "services/images/GM.h"
#include "services/images/TextureLoader.h"
#include "ui/Button.h"
#include "ui/Event.h"
#include "ui/Image.h"
#include "ui/Loader.h"
#include "ui/Object.h"
#include "ui/Root.h"
#include "ui/TextField.h"
#include "ui/Texture.h"

namespace LuaBindings {

namespace parts {

// Both fields of the box name the same object: CheckObject looks it up through the weak one, while
// the strong one only keeps it alive. The metatable is set after the box is constructed, so __gc
// cannot meet raw memory.
void PushOwned(lua_State* L, std::shared_ptr<ui::Object> object) {
    void* memory = lua_newuserdata(L, sizeof(ObjectBox));
    new (memory) ObjectBox{object, object};
    luaL_getmetatable(L, kObjectMeta);
    lua_setmetatable(L, -2);
}

// Weak, so being current does not keep a session alive; callers lock it and must handle null.
std::weak_ptr<Session>& Current() {
    static std::weak_ptr<Session> current;
    return current;
}

// The userdata at index when it has the named metatable, else null (no error).
void* TestUdata(lua_State* L, int index, const char* meta) {
    void* p = lua_touserdata(L, index);
    // lua_getmetatable pushes nothing when there is no metatable, so this early return leaves the
    // stack as it was. A negative index works because both reads of it come before the first push.
    if (!p || !lua_getmetatable(L, index)) return nullptr;
    luaL_getmetatable(L, meta);
    const bool same = lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    return same ? p : nullptr;
}

// Raises for a value of another type but gives null for an object that is gone or disposed, which
// callers treat as nothing to do. The temporary owner ends on return, so the raw pointer is good
// only while something else holds the object.
ui::Object* CheckObject(lua_State* L, int index) {
    auto* box = static_cast<ObjectBox*>(luaL_checkudata(L, index, kObjectMeta));
    auto object = box->object.lock();
    return object && !object->Disposed() ? object.get() : nullptr;
}

// For callers that move or detach the object, such as Adopt and ObjDispose: the returned owner
// keeps it alive even if its parent held the last other reference.
std::shared_ptr<ui::Object> CheckShared(lua_State* L, int index) {
    auto* box = static_cast<ObjectBox*>(luaL_checkudata(L, index, kObjectMeta));
    auto object = box->object.lock();
    return object && !object->Disposed() ? object : nullptr;
}

namespace {

// Clamps first, then drops the fraction: 300 gives 255, -5 gives 0 and 127.9 gives 127. The
// fallback applies only when the argument is nil or left out.
std::uint8_t Channel(lua_State* L, int index, int fallback) {
    const lua_Number v = luaL_optnumber(L, index, fallback);
    return static_cast<std::uint8_t>(std::clamp<lua_Number>(v, 0, 255));
}

}  // namespace

ui::Color32 ColorAt(lua_State* L, int first) {
    return {Channel(L, first, 0), Channel(L, first + 1, 0), Channel(L, first + 2, 0),
            Channel(L, first + 3, 255)};
}

int Coordinate(lua_State* L, int index) {
    const lua_Number v = luaL_checknumber(L, index);
    if (!std::isfinite(v)) return 0;
    // floor keeps the pixel grid even across zero: -0.5 becomes -1, where a plain cast would give
    // 0. The bound of one million lets callers add two coordinates without overflowing an int.
    return static_cast<int>(std::floor(std::clamp<lua_Number>(v, -1e6, 1e6)));
}

// Keeps the Lua function at `index` for the session's lifetime.
LuaRef* KeepFunction(lua_State* L, int index, const std::shared_ptr<Session>& session) {
    // luaL_ref pops the value it stores, so a copy is pushed and the argument itself stays where
    // it was. The returned pointer survives growth of the vector, because each LuaRef has its own
    // allocation; it ends when Close clears the callbacks.
    lua_pushvalue(L, index);
    session->callbacks.push_back(std::make_unique<LuaRef>(L, luaL_ref(L, LUA_REGISTRYINDEX)));
    return session->callbacks.back().get();
}

// Calls a kept function for its session when that is still open; an error is
// the session's last error and the log's, never the program's.
bool CallKept(const std::weak_ptr<Session>& weak, const LuaRef* fn,
              const std::function<int(lua_State*)>& push, int nresults,
              const std::function<void(lua_State*)>& read, std::uint64_t* budget) {
    // The locked pointer keeps the session alive for the whole call, even if the script's action
    // makes its owner let go of it. The open test comes before fn is used, because a closed
    // session has already destroyed its callbacks.
    auto s = weak.lock();
    if (!s || !s->open) return false;
    // Callbacks can nest or fire while another tool is current. The former session is put back
    // afterwards, so that its remaining calls do not act for this one.
    const auto previous = Current().lock();
    Current() = s;
    std::string error;
    const bool ok = LuaManager::Inst().Call(*fn, push, nresults, read, &error, budget);
    if (!ok) {
        s->lastError = error;
        engine::Log::Info("tool callback: " + error);
    }
    if (previous) Current() = previous;
    return ok;
}

LuaManager::Hold ReserveFor(lua_State* L, std::size_t bytes, const char* what) {
    {
        // The inner block ends the optional's life before luaL_error below, which jumps out
        // without running destructors.
        auto hold = LuaManager::Inst().Reserve(bytes);
        if (hold) return std::move(*hold);
    }
    // Lua 5.1's own formatter knows no size type, so the byte count is passed as a double for %f.
    luaL_error(L, "the tool ran out of memory: no room for %s (%f bytes)", what,
               static_cast<double>(bytes));
    return {};
}

bool TakeListenerSlot(Session& session, ui::Object* o) {
    // A first listener creates the entry with an empty weak pointer, which already counts as
    // expired, so a new address and a reused one take the same path. The count climbs to 32 and
    // the 33rd request is refused.
    auto& [object, count] = session.listeners[o];
    if (object.expired()) {
        // Another object at the address of a gone one starts afresh.
        object = o->shared_from_this();
        count = 0;
    }
    if (count >= kMaxListenersPerObject) return false;
    ++count;
    return true;
}

int RefuseListener(lua_State* L) {
    return luaL_error(L, "an object takes at most %d listeners from a tool",
                      kMaxListenersPerObject);
}

namespace {

// AddListen reports its outcome instead of raising, so its shared pointer to the session is
// released before Listen raises for Full.
enum class Listening { Added, Ignored, Full };

Listening AddListen(lua_State* L, std::string_view type) {
    ui::Object* o = CheckObject(L, 1);
    auto session = Current().lock();
    if (!o || !session || !session->open) return Listening::Ignored;
    // The place is taken before the function is kept, so a refused listener leaves no reference in
    // the Lua registry.
    if (!TakeListenerSlot(*session, o)) return Listening::Full;
    LuaRef* fn = KeepFunction(L, 2, session);
    std::weak_ptr<Session> weak = session;
    const bool begin = type == ui::Events::kTouchBegin;
    // The listener may outlive the session inside the toolkit object. It holds the session weakly
    // and fn as a bare pointer, which is valid only while the session is open, hence the test
    // before anything else.
    o->AddListener(type, [weak, fn, begin](ui::EventContext& ctx) {
        auto s = weak.lock();
        if (!s || !s->open) return;
        if (begin) ctx.CaptureTouch();
        // An event without input or sender still passes two numbers, 0 and 0, so the script's
        // function gets the same arguments each time.
        ui::Vec2 local{0, 0};
        if (ctx.HasInput() && ctx.sender) local = ctx.sender->GlobalToLocal(ctx.Input().position);
        CallKept(
            weak, fn,
            [local](lua_State* S) {
                lua_pushnumber(S, local.x);
                lua_pushnumber(S, local.y);
                return 2;
            },
            0, nullptr);
    });
    return Listening::Added;
}

}  // namespace

// A Lua function kept by the session and called on the toolkit's event with
// the touch position in the object's own coordinates.
int Listen(lua_State* L, std::string_view type) {
    // Both checks raise on bad arguments here, while this frame and its callees hold no C++ object
    // that a jump would skip.
    CheckObject(L, 1);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    if (AddListen(L, type) == Listening::Full) return RefuseListener(L);
    return 0;
}

std::vector<std::string> Strings(lua_State* L, int index) {
    luaL_checktype(L, index, LUA_TTABLE);
    std::vector<std::string> out;
    const int n = static_cast<int>(std::min<std::size_t>(lua_objlen(L, index), kMaxListItems));
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, index, i);
        // lua_tostring turns a number into a string in place, but only in the copy that rawgeti
        // pushed, so the script's table is unchanged. An entry that is neither string nor number
        // becomes "", which keeps the later entries at their positions.
        const char* text = lua_tostring(L, -1);
        out.emplace_back(text ? text : "");
        lua_pop(L, 1);
    }
    return out;
}

// Width and height of a new object, bounded.
ui::Vec2 SizeAt(lua_State* L, int first) {
    return {static_cast<float>(std::clamp<lua_Number>(luaL_checknumber(L, first), 0, 1e5)),
            static_cast<float>(std::clamp<lua_Number>(luaL_checknumber(L, first + 1), 0, 1e5))};
}

void PushTexture(lua_State* L, std::shared_ptr<ui::Texture> texture, std::string path) {
    void* memory = lua_newuserdata(L, sizeof(TextureBox));
    new (memory) TextureBox{std::move(texture), std::move(path)};
    luaL_getmetatable(L, kTextureMeta);
    lua_setmetatable(L, -2);
}

// The UI's copy of an engine picture; null for none.
std::shared_ptr<ui::Texture> ForUi(const std::shared_ptr<engine::Texture>& picture) {
    return picture ? ui::Texture::FromImage(picture->GetImage()) : nullptr;
}

TextureBox* CheckTexture(lua_State* L, int index) {
    return static_cast<TextureBox*>(luaL_checkudata(L, index, kTextureMeta));
}

void MakeMeta(lua_State* L, const char* name, const Methods& methods, lua_CFunction gc) {
    // luaL_newmetatable pushes the table in either case and returns 0 when the name is already
    // registered. Later installs therefore reuse the first table, and the methods they pass are
    // ignored.
    if (luaL_newmetatable(L, name)) {
        lua_newtable(L);
        for (const auto& m : methods) {
            lua_pushcfunction(L, m.func);
            lua_setfield(L, -2, m.name);
        }
        // The methods sit in a table of their own, not in the metatable, so indexing an object
        // with "__gc" finds nothing.
        lua_setfield(L, -2, "__index");
        lua_pushcfunction(L, gc);
        lua_setfield(L, -2, "__gc");
        // With this field set, getmetatable gives a script false instead of the table, and
        // setmetatable on it raises.
        lua_pushboolean(L, 0);
        lua_setfield(L, -2, "__metatable");
    }
    lua_pop(L, 1);
}

// table must be an absolute index: each pushed function shifts what a negative one refers to.
void SetFunctions(lua_State* L, int table, const Methods& functions) {
    for (const auto& f : functions) {
        lua_pushcfunction(L, f.func);
        lua_setfield(L, table, f.name);
    }
}

bool HasClimb(const std::filesystem::path& p) {
    // Compares whole path components, so "a/../b" is refused while a file named "a..b" passes.
    for (const auto& part : p)
        if (part == "..") return true;
    return false;
}

// Whether `path` (symlinks resolved) lies inside `folder`, at a folder boundary.
bool Inside(const std::filesystem::path& path, const std::string& folder) {
    if (folder.empty()) return false;
    std::error_code ec;
    // weakly_canonical resolves the part of a path that exists and accepts the rest as written, so
    // a file that is not there yet can be judged too.
    const auto base = std::filesystem::weakly_canonical(folder, ec);
    if (ec) return false;
    const auto full = std::filesystem::weakly_canonical(path, ec);
    if (ec) return false;
    auto b = base.begin(), f = full.begin();
    // Comparing component by component keeps "/p/Game2" out of "/p/Game", which a plain text
    // prefix would let in. The folder itself counts as inside.
    for (; b != base.end(); ++b, ++f) {
        if (b->empty()) continue;  // the trailing separator of a folder
        if (f == full.end() || *b != *f) return false;
    }
    return true;
}

// A path a script may read a picture from: relative ones are the tool's own
// files; absolute ones must lie in the tool's folder or the open project.
// Climbing paths are refused outright, whatever they would reach.
std::optional<std::string> ReadablePath(const Session& session, const std::string& path,
                                        std::string* why) {
    const std::filesystem::path p(path);
    if (path.empty() || path.find('\0') != std::string::npos) {
        *why = "no path";
        return std::nullopt;
    }
    if (HasClimb(p)) {
        *why = "a path may not climb out of its folder: " + path;
        return std::nullopt;
    }
    const std::filesystem::path full =
        p.is_absolute() ? p : std::filesystem::path(session.folder) / p;
    // HasClimb judged the text alone; this judges where the path really leads, so a link inside
    // the tool's folder that points elsewhere is refused as well.
    if (!Inside(full, session.folder) && !Inside(full, Config::ProjectPath)) {
        *why = "outside the tool and the project: " + path;
        return std::nullopt;
    }
    return full.string();
}

namespace {

bool Prefixed(std::string_view text, std::string_view prefix) {
    // substr shortens itself to what is there, so a text shorter than the prefix simply compares
    // unequal.
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::optional<std::string> ToolLoaderUrl(const Session& session, const std::string& url,
                                         std::string* why) {
    // Package items and the empty address pass unchanged; every later branch either checks the
    // address or refuses it.
    if (url.empty() || Prefixed(url, "ui://")) return url;
    if (url.find('\0') != std::string::npos) {
        *why = "not a URL a tool may load";
        return std::nullopt;
    }
    if (url.front() == '[') {
        // A cut of a sheet: the sheet's own address passes the same rules,
        // and what stands in for it is a package item or nothing.
        const TextureLoaderProtocolModel model = TextureProtocolParse::Parse(url);
        if (!model.IsProtocol) {
            *why = "not a URL a tool may load: " + url;
            return std::nullopt;
        }
        if (!model.BackupData.empty() && !Prefixed(model.BackupData, "ui://")) {
            *why = "a stand-in picture of a tool is a package item: " + url;
            return std::nullopt;
        }
        // The sheet's address goes through this same function, so a cut cannot reach a picture
        // that a plain address could not.
        auto real = ToolLoaderUrl(session, model.RealData, why);
        if (!real) return std::nullopt;
        // The recursive call admits nested cuts, package items and uncached files as addresses of
        // their own, but none of them may serve as a sheet, so they are sorted out here.
        if (real->front() == '[' || Prefixed(*real, "ui://") || Prefixed(*real, "nocache://")) {
            *why = "not a sheet a tool may cut: " + url;
            return std::nullopt;
        }
        // Built anew from the checked address instead of returning the original text, so a
        // relative sheet reaches the loader as the full path that was judged.
        return "[" + model.ProtocolTitle + "][" + *real + "][" + model.BackupData + "][" +
               model.Data + "]";
    }
    for (std::string_view scheme : {"file:///", "nocache://"}) {
        if (!Prefixed(url, scheme)) continue;
        auto full = ReadablePath(session, url.substr(scheme.size()), why);
        if (!full) return std::nullopt;
        return std::string(scheme) + *full;
    }
    if (Prefixed(url, "http://") || Prefixed(url, "https://")) {
        // The hook may be empty, so it is tested before it is called. While none is set, web
        // addresses are refused.
        if (WebAddressAllowed() && WebAddressAllowed()(url)) return url;
        *why = "a tool may not load from the web: " + url;
        return std::nullopt;
    }
    *why = "not a URL a tool may load: " + url;
    return std::nullopt;
}

int SavePicture(lua_State* L, const engine::Image& picture, std::string name) {
    // The ending is cut so that "a.png" and "a" name the same picture. A name that is just ".png"
    // has four characters and stays as it is.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
        name.resize(name.size() - 4);
    std::string written;
    const engine::Status status = GM::SaveImg(picture, name, &written);
    if (!status) {
        lua_pushboolean(L, 0);
        lua_pushstring(L, status.message().c_str());
        return 2;
    }
    const std::string file = std::filesystem::path(written).filename().string();
    // Only names that were really written are noted in the session; a failed save has returned
    // before this.
    if (auto s = Current().lock()) s->saved.push_back(file);
    lua_pushboolean(L, 1);
    lua_pushstring(L, file.c_str());
    return 2;
}

}  // namespace parts

namespace {

using namespace parts;

constexpr const char* kCanvasMeta = "vellomar.Canvas";
constexpr int kMaxCanvasSide = 2048;

struct Canvas {
    std::shared_ptr<ui::Texture> texture;
    std::shared_ptr<ui::Image> image;
    // The pixels count against the tool's memory while the canvas or its
    // image (which may hang in the tool's screen) lives.
    std::shared_ptr<LuaManager::Hold> hold;
    int Width() const { return texture->Width(); }
    int Height() const { return texture->Height(); }
    // Points outside the canvas are dropped, so drawing loops may run over the edges. The pixel's
    // place is (y * width + x) * 4 bytes: on a canvas 10 wide, x 3 and y 2 start at byte 92.
    void Put(int x, int y, const std::uint8_t rgba[4]) {
        if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
        std::memcpy(texture->Pixels().data() + (std::size_t(y) * Width() + x) * 4, rgba, 4);
    }
};

struct CanvasBox {
    std::shared_ptr<Canvas> canvas;
};

Canvas* CheckCanvas(lua_State* L, int index) {
    auto* box = static_cast<CanvasBox*>(luaL_checkudata(L, index, kCanvasMeta));
    return box->canvas.get();
}

// ---- objects ----

int ObjGetChild(lua_State* L) {
    // Casting null gives null, so a gone object and one that cannot have children both end in nil.
    auto* component = dynamic_cast<ui::Component*>(CheckObject(L, 1));
    const char* name = luaL_checkstring(L, 2);
    ui::Object* child = component ? component->GetChild(name) : nullptr;
    if (!child) {
        lua_pushnil(L);
        return 1;
    }
    // Pushed without ownership: the child lives as long as the toolkit keeps it, whatever the
    // script does with this value.
    PushObject(L, child->shared_from_this());
    return 1;
}

// The child at an index from 0, in display order; nil past the end.
int ObjGetChildAt(lua_State* L) {
    auto* component = dynamic_cast<ui::Component*>(CheckObject(L, 1));
    const lua_Integer index = luaL_checkinteger(L, 2);
    // The index is compared in Lua's own integer type before it is narrowed to int, so a huge
    // value cannot wrap round to a valid one.
    if (!component || index < 0 || index >= component->NumChildren()) {
        lua_pushnil(L);
        return 1;
    }
    PushObject(L, component->GetChildAt(static_cast<int>(index))->shared_from_this());
    return 1;
}

int ObjNumChildren(lua_State* L) {
    auto* component = dynamic_cast<ui::Component*>(CheckObject(L, 1));
    lua_pushinteger(L, component ? component->NumChildren() : 0);
    return 1;
}

int ObjGetText(lua_State* L) {
    ui::Object* o = CheckObject(L, 1);
    lua_pushstring(L, o ? o->Text().c_str() : "");
    return 1;
}

int ObjSetText(lua_State* L) {
    ui::Object* o = CheckObject(L, 1);
    const char* text = luaL_checkstring(L, 2);
    if (o) o->SetText(text);
    return 0;
}

int ObjSetXY(lua_State* L) {
    if (ui::Object* o = CheckObject(L, 1))
        o->SetXY(static_cast<float>(luaL_checknumber(L, 2)),
                 static_cast<float>(luaL_checknumber(L, 3)));
    return 0;
}

int ObjSetSize(lua_State* L) {
    // Negative sizes are taken as 0. The arguments are read only while the object lives, so a call
    // on a gone object does nothing.
    if (ui::Object* o = CheckObject(L, 1))
        o->SetSize(static_cast<float>(std::max<lua_Number>(0, luaL_checknumber(L, 2))),
                   static_cast<float>(std::max<lua_Number>(0, luaL_checknumber(L, 3))));
    return 0;
}

int ObjGeometry(lua_State* L) {
    ui::Object* o = CheckObject(L, 1);
    // Four numbers are pushed even for a gone object, as zeros, so a script that unpacks x, y,
    // width and height does not meet nil.
    lua_pushnumber(L, o ? o->X() : 0);
    lua_pushnumber(L, o ? o->Y() : 0);
    lua_pushnumber(L, o ? o->Width() : 0);
    lua_pushnumber(L, o ? o->Height() : 0);
    return 4;
}

int ObjSetVisible(lua_State* L) {
    if (ui::Object* o = CheckObject(L, 1)) o->SetVisible(lua_toboolean(L, 2));
    return 0;
}

int ObjSetAlpha(lua_State* L) {
    if (ui::Object* o = CheckObject(L, 1))
        o->SetAlpha(static_cast<float>(std::clamp<lua_Number>(luaL_checknumber(L, 2), 0, 1)));
    return 0;
}

int ObjSetColor(lua_State* L) {
    if (ui::Object* o = CheckObject(L, 1)) o->SetColor(ColorAt(L, 2));
    return 0;
}

// How far below `o` its subtree reaches, looking no deeper than `limit`;
// `visited` counts the objects looked at (the work to charge).
int HeightBelow(const ui::Object* o, int limit, std::uint64_t* visited) {
    // A leaf has height 0, and a component holding a component holding a leaf has height 2. At
    // limit 0 the walk answers 0 for whatever it meets, so a caller who wants to notice an excess
    // must pass one more than it allows.
    ++*visited;
    const auto* c = dynamic_cast<const ui::Component*>(o);
    if (!c || limit <= 0) return 0;
    int height = 0;
    for (int i = 0; i < c->NumChildren() && height < limit; ++i)
        height = std::max(height, 1 + HeightBelow(c->GetChildAt(i), limit - 1, visited));
    return height;
}

// Lets Adopt return and release its shared pointer to the child before ObjAddChild raises for
// TooDeep.
enum class Adoption { Done, Ignored, TooDeep };

// The parent walk stops at the depth bound, so a chain of AddChild costs
// each step at most that bound instead of the whole chain above it.
Adoption Adopt(lua_State* L, std::uint64_t* visited) {
    auto* component = dynamic_cast<ui::Component*>(CheckObject(L, 1));
    auto child = CheckShared(L, 2);
    if (!component || !child || child.get() == component) return Adoption::Ignored;
    // An object never goes into its own subtree: the toolkit would refuse it
    // after it had already left its place (a tool's screen lost).
    int depth = 1;
    // depth becomes the level the child would stand at, counting the component and all its
    // ancestors: 1 under a component without a parent, 3 when there are two ancestors above it.
    for (ui::Component* p = component->Parent(); p; p = p->Parent()) {
        if (p == child.get()) return Adoption::Ignored;
        if (++depth > kMaxTreeDepth) return Adoption::TooDeep;
    }
    ++*visited;
    *visited += static_cast<std::uint64_t>(depth);
    // The limit is one more than the room left. At depth 100 there is room for 28 levels and the
    // walk looks 29 down, so a subtree that reaches 29 makes 129 and is refused.
    if (depth + HeightBelow(child.get(), kMaxTreeDepth - depth + 1, visited) > kMaxTreeDepth)
        return Adoption::TooDeep;
    // Adding a child again to its present parent only brings it to the top, so its ties to that
    // parent are kept; they are cut only for a real move.
    if (child->Parent() != component) ReleaseLinks(child.get(), false);
    component->AddChild(child);  // on top of its siblings
    return Adoption::Done;
}

int ObjAddChild(lua_State* L) {
    // Values of the wrong type raise here, before Adopt holds an owner that the jump would skip.
    CheckObject(L, 1);
    CheckObject(L, 2);
    std::uint64_t visited = 0;
    const Adoption adoption = Adopt(L, &visited);
    // Charged before the outcome is looked at, so an attempt that ends in TooDeep costs the script
    // its walk as well.
    LuaManager::Charge(L, visited);
    if (adoption == Adoption::TooDeep)
        return luaL_error(L, "a tool's object tree is at most %d objects deep", kMaxTreeDepth);
    return 0;
}

int ObjDispose(lua_State* L) {
    // The links are released while the subtree is still whole, then the object leaves its parent,
    // then it is disposed. The owner held here keeps it alive through all three steps. A second
    // call finds it disposed and does nothing.
    if (auto o = CheckShared(L, 1)) {
        ReleaseLinks(o.get(), true);
        o->RemoveFromParent();
        o->Dispose();
    }
    return 0;
}
int ObjOnClick(lua_State* L) {
    return Listen(L, ui::Events::kClick);
}
int ObjOnTouchBegin(lua_State* L) {
    return Listen(L, ui::Events::kTouchBegin);
}
int ObjOnTouchMove(lua_State* L) {
    return Listen(L, ui::Events::kTouchMove);
}
int ObjOnTouchEnd(lua_State* L) {
    return Listen(L, ui::Events::kTouchEnd);
}
int ObjOnChanged(lua_State* L) {
    return Listen(L, ui::Events::kChanged);
}

int ObjGc(lua_State* L) {
    // Lua owns and frees the userdata's memory, so only the destructor is run, to release the
    // pointers that were constructed in it.
    static_cast<ObjectBox*>(luaL_checkudata(L, 1, kObjectMeta))->~ObjectBox();
    return 0;
}

// The arguments are all read before the object is made: a bad one raises,
// and Lua's longjmp would skip the new object's release.
int NewGraph(lua_State* L) {
    const float w = static_cast<float>(std::clamp<lua_Number>(luaL_checknumber(L, 1), 0, 1e5));
    const float h = static_cast<float>(std::clamp<lua_Number>(luaL_checknumber(L, 2), 0, 1e5));
    const ui::Color32 fill = ColorAt(L, 3);
    auto g = NewCounted<ui::Graph>(L, "a graph");
    g->SetSize(w, h);
    g->DrawRect(w, h, 0, {0, 0, 0, 0}, fill);
    PushOwned(L, std::move(g));
    return 1;
}

int NewText(lua_State* L) {
    std::size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    const ui::Color32 colour = ColorAt(L, 2);
    // The colour takes arguments 2 to 5, which is why the size starts at 6. It is 200 by 40 when
    // left out.
    const auto w = static_cast<float>(std::clamp<lua_Number>(luaL_optnumber(L, 6, 200), 0, 1e5));
    const auto h = static_cast<float>(std::clamp<lua_Number>(luaL_optnumber(L, 7, 40), 0, 1e5));
    // The text's own length is part of the reservation, so a script cannot hold long texts outside
    // its budget.
    auto t = Counted<ui::TextField>(
        ReserveFor(L, sizeof(ui::TextField) + kObjectOverheadBytes + length, "a text"));
    t->SetText(std::string(text, length));
    t->SetTextColor(colour);
    t->SetSize(w, h);
    PushOwned(L, std::move(t));
    return 1;
}

int NewComponent(lua_State* L) {
    const auto w = static_cast<float>(std::clamp<lua_Number>(luaL_checknumber(L, 1), 0, 1e5));
    const auto h = static_cast<float>(std::clamp<lua_Number>(luaL_checknumber(L, 2), 0, 1e5));
    auto c = NewCounted<ui::Component>(L, "a component");
    c->SetSize(w, h);
    PushOwned(L, std::move(c));
    return 1;
}

// ---- canvas ----

int NewCanvas(lua_State* L) {
    const int w = Coordinate(L, 1), h = Coordinate(L, 2);
    // The bound also keeps the sum below small: the largest canvas needs 2048 * 2048 * 4 =
    // 16777216 bytes for its pixels.
    if (w <= 0 || h <= 0 || w > kMaxCanvasSide || h > kMaxCanvasSide)
        return luaL_error(L, "a canvas is 1 to %d pixels a side", kMaxCanvasSide);
    // The box comes first and the reservation next: nothing may raise once
    // the canvas lives.
    void* memory = lua_newuserdata(L, sizeof(CanvasBox));
    // If this raises, the box has no metatable yet, so the collector frees its raw memory without
    // running a destructor on it.
    auto hold = std::make_shared<LuaManager::Hold>(
        ReserveFor(L, std::size_t(w) * std::size_t(h) * 4 + sizeof(Canvas) + kObjectOverheadBytes,
                   "a canvas"));
    auto canvas = std::make_shared<Canvas>();
    canvas->hold = hold;
    canvas->texture = std::make_shared<ui::Texture>(w, h);
    // The deleter's copy of hold ties the reservation to the image itself. When the script's
    // canvas is collected while the image still hangs in a screen, the memory stays counted.
    canvas->image = std::shared_ptr<ui::Image>(new ui::Image, [hold](ui::Image* i) { delete i; });
    canvas->image->SetTexture(ui::TextureRegion::Whole(canvas->texture));
    canvas->image->SetSize(static_cast<float>(w), static_cast<float>(h));
    new (memory) CanvasBox{std::move(canvas)};
    luaL_getmetatable(L, kCanvasMeta);
    lua_setmetatable(L, -2);
    return 1;
}

int CanvasObject(lua_State* L) {
    // The script gets no ownership through this value: the image lives while the canvas or a
    // parent holds it.
    PushObject(L, CheckCanvas(L, 1)->image);
    return 1;
}

int CanvasSize(lua_State* L) {
    Canvas* c = CheckCanvas(L, 1);
    lua_pushinteger(L, c->Width());
    lua_pushinteger(L, c->Height());
    return 2;
}

int CanvasFillRect(lua_State* L) {
    Canvas* c = CheckCanvas(L, 1);
    // The start is clipped, but the end below is worked out from the unclipped start, so the
    // hidden part is lost and not shifted. With x -5 and width 20, the columns 0 to 14 are filled.
    const int x0 = std::max(0, Coordinate(L, 2)), y0 = std::max(0, Coordinate(L, 3));
    const int x1 = std::min(c->Width(), Coordinate(L, 2) + std::max(0, Coordinate(L, 4)));
    const int y1 = std::min(c->Height(), Coordinate(L, 3) + std::max(0, Coordinate(L, 5)));
    const ui::Color32 col = ColorAt(L, 6);
    const std::uint8_t rgba[4] = {col.r, col.g, col.b, col.a};
    // Only the visible area is charged, and before painting. The test is needed because a
    // rectangle wholly outside gives negative differences, which would turn into huge unsigned
    // numbers.
    if (x1 > x0 && y1 > y0) LuaManager::Charge(L, std::uint64_t(x1 - x0) * std::uint64_t(y1 - y0));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) c->Put(x, y, rgba);
    c->texture->Touch();
    return 0;
}

int CanvasClear(lua_State* L) {
    Canvas* c = CheckCanvas(L, 1);
    const ui::Color32 col = ColorAt(L, 2);
    LuaManager::Charge(L, std::uint64_t(c->Width()) * std::uint64_t(c->Height()));
    // Without a colour all four channels become 0, which is transparent. Clear(0, 0, 0) differs
    // from that: alpha defaults to 255, so it paints opaque black.
    if (lua_isnoneornil(L, 2)) {
        std::fill(c->texture->Pixels().begin(), c->texture->Pixels().end(), 0);
    } else {
        const std::uint8_t rgba[4] = {col.r, col.g, col.b, col.a};
        for (int y = 0; y < c->Height(); ++y)
            for (int x = 0; x < c->Width(); ++x) c->Put(x, y, rgba);
    }
    c->texture->Touch();
    return 0;
}

int CanvasGetPixel(lua_State* L) {
    Canvas* c = CheckCanvas(L, 1);
    const int x = Coordinate(L, 2), y = Coordinate(L, 3);
    // Outside the canvas no values are returned at all, so a script's variables receive nil there
    // instead of a colour.
    if (x < 0 || y < 0 || x >= c->Width() || y >= c->Height()) return 0;
    const std::uint8_t* p = c->texture->Pixels().data() + (std::size_t(y) * c->Width() + x) * 4;
    for (int i = 0; i < 4; ++i) lua_pushinteger(L, p[i]);
    return 4;
}

// A round (or square) dab of `size` pixels centred on each point of the
// segment; one point when the segment has no length.
int CanvasLine(lua_State* L) {
    Canvas* c = CheckCanvas(L, 1);
    const int x0 = Coordinate(L, 2), y0 = Coordinate(L, 3);
    const int x1 = Coordinate(L, 4), y1 = Coordinate(L, 5);
    const int size = std::clamp(Coordinate(L, 6), 1, 64);
    const ui::Color32 col = ColorAt(L, 7);
    const bool square = lua_toboolean(L, 11);
    const std::uint8_t rgba[4] = {col.r, col.g, col.b, col.a};
    // One dab for each pixel of the longer axis: from (0, 0) to (10, 3) there are 10 steps and 11
    // dabs. The cap is 4 * 2048 = 8192 steps, since coordinates may lie far outside the canvas;
    // beyond it the dabs stand further apart.
    const int steps = std::min(4 * kMaxCanvasSide, std::max(std::abs(x1 - x0), std::abs(y1 - y0)));
    // A long thick line is millions of pixels: it spends the budget as the
    // script's own loop over them would.
    LuaManager::Charge(L, std::uint64_t(steps + 1) * std::uint64_t(size) * std::uint64_t(size));
    const float r = size / 2.0f;
    for (int i = 0; i <= steps; ++i) {
        // A segment without length has 0 steps, and the division must not happen then; the single
        // dab sits on the start point.
        const float t = steps == 0 ? 0 : static_cast<float>(i) / steps;
        const float cx = x0 + (x1 - x0) * t, cy = y0 + (y1 - y0) * t;
        // Finds the first column so that the dab surrounds the point. Around 5, size 1 covers only
        // 5, size 3 covers 4 to 6, and size 4 covers 3 to 6, the extra pixel falling on the lower
        // side.
        const int left = static_cast<int>(std::floor(cx - r + 0.5f));
        const int top = static_cast<int>(std::floor(cy - r + 0.5f));
        for (int dy = 0; dy < size; ++dy)
            for (int dx = 0; dx < size; ++dx) {
                const float px = left + dx + 0.5f - cx - 0.5f, py = top + dy + 0.5f - cy - 0.5f;
                // Sizes 1 and 2 stay full squares. At size 5 the squared radius is 6.25: a corner
                // at distance (2, 2) gives 8 and is left out, while (2, 1) gives 5 and is painted.
                if (!square && size > 2 && px * px + py * py > r * r) continue;
                c->Put(left + dx, top + dy, rgba);
            }
    }
    c->texture->Touch();
    return 0;
}

int CanvasGc(lua_State* L) {
    // Releases the script's share only; an image that still hangs in a screen keeps its texture.
    static_cast<CanvasBox*>(luaL_checkudata(L, 1, kCanvasMeta))->~CanvasBox();
    return 0;
}

// ---- textures ----

int TextureSize(lua_State* L) {
    TextureBox* t = CheckTexture(L, 1);
    lua_pushinteger(L, t->texture ? t->texture->Width() : 0);
    lua_pushinteger(L, t->texture ? t->texture->Height() : 0);
    return 2;
}

int TexturePath(lua_State* L) {
    lua_pushstring(L, CheckTexture(L, 1)->path.c_str());
    return 1;
}

int TextureGc(lua_State* L) {
    CheckTexture(L, 1)->~TextureBox();
    return 0;
}

// Shows a texture on an image or a loader (nil clears it).
int ObjSetTexture(lua_State* L) {
    ui::Object* o = CheckObject(L, 1);
    ui::TextureRegion region;
    // With nil or no argument the region stays empty, and that is what clears the picture. Objects
    // that are neither image nor loader are left alone.
    if (!lua_isnoneornil(L, 2))
        if (const auto& t = CheckTexture(L, 2)->texture) region = ui::TextureRegion::Whole(t);
    if (auto* image = dynamic_cast<ui::Image*>(o)) {
        image->SetTexture(region);
    } else if (auto* loader = dynamic_cast<ui::Loader*>(o)) {
        loader->SetTexture(region);
    }
    return 0;
}

int ObjGetUrl(lua_State* L) {
    auto* loader = dynamic_cast<ui::Loader*>(CheckObject(L, 1));
    lua_pushstring(L, loader ? loader->Url().c_str() : "");
    return 1;
}

// obj:SetUrl(url): true, or false and why when the tool may not load it.
int ObjSetUrl(lua_State* L) {
    auto* loader = dynamic_cast<ui::Loader*>(CheckObject(L, 1));
    std::size_t length = 0;
    const char* url = luaL_checklstring(L, 2, &length);
    // Preset for the case that no session is current; otherwise ToolLoaderUrl overwrites it when
    // it refuses.
    std::string why = "no tool is running";
    std::optional<std::string> allowed;
    if (auto session = Current().lock())
        allowed = ToolLoaderUrl(*session, std::string(url, length), &why);
    if (!allowed) {
        lua_pushboolean(L, 0);
        lua_pushstring(L, why.c_str());
        return 2;
    }
    if (loader) loader->SetUrl(*allowed);
    // True means that the address is admitted. It is also the answer when the object is gone or is
    // no loader, and then nothing is loaded.
    lua_pushboolean(L, 1);
    return 1;
}

// An empty loader of the given size: a url or a texture fills it.
int NewLoader(lua_State* L) {
    const auto w = static_cast<float>(std::clamp<lua_Number>(luaL_checknumber(L, 1), 0, 1e5));
    const auto h = static_cast<float>(std::clamp<lua_Number>(luaL_checknumber(L, 2), 0, 1e5));
    auto loader = NewCounted<ui::Loader>(L, "a loader");
    loader->SetSize(w, h);
    PushOwned(L, std::move(loader));
    return 1;
}

// An image object showing a texture at its own size.
int NewImage(lua_State* L) {
    // Raises for a wrong argument before the image exists. The second look below then cannot fail,
    // and it skips a box whose texture is null, which leaves an empty image.
    CheckTexture(L, 1);
    auto image = NewCounted<ui::Image>(L, "an image");
    if (const auto& t = CheckTexture(L, 1)->texture) {
        image->SetTexture(ui::TextureRegion::Whole(t));
        image->SetSize(static_cast<float>(t->Width()), static_cast<float>(t->Height()));
    }
    PushOwned(L, image);
    return 1;
}

// ---- services ----

// The picture at a path of the tool or the project, through the shared image
// cache; nil and why when it is refused or cannot be read.
int GmTexture(lua_State* L) {
    const std::string path = luaL_checkstring(L, 1);
    auto session = Current().lock();
    // Holds the reason for whichever step stops first: no session here, a refused path from
    // ReadablePath, or an unreadable picture below.
    std::string why = "no tool is running";
    std::optional<std::string> full;
    if (session) full = ReadablePath(*session, path, &why);
    std::shared_ptr<ui::Texture> texture;
    if (full) {
        texture = ForUi(GM::Texture(*full));
        if (!texture) why = "not a readable picture: " + path;
    }
    if (!texture) {
        lua_pushnil(L);
        lua_pushstring(L, why.c_str());
        return 2;
    }
    PushTexture(L, std::move(texture), *full);
    return 1;
}

int GmTextureDispose(lua_State*) {
    GM::TextureDispose();
    return 0;
}

// An asset of the running tool's bundle by its file name (the extension may
// be left out for ".png" and ".jpg"); nil when the bundle has none such.
int GmLoadAs(lua_State* L) {
    const std::string name = luaL_checkstring(L, 1);
    auto session = Current().lock();
    if (!session || session->bundleFolder.empty() || name.empty() ||
        HasClimb(std::filesystem::path(name)) || std::filesystem::path(name).is_absolute()) {
        lua_pushnil(L);
        return 1;
    }
    // The exact name is tried first, so "icon" looks for "icon", then "icon.png", then "icon.jpg".
    // A file that exists but gives no picture does not end the search.
    for (const char* ext : {"", ".png", ".jpg"}) {
        const std::filesystem::path full =
            std::filesystem::path(session->bundleFolder) / (name + ext);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(full, ec) || !Inside(full, session->bundleFolder))
            continue;
        if (auto texture = ForUi(GM::Texture(full.string()))) {
            PushTexture(L, std::move(texture), full.string());
            return 1;
        }
    }
    lua_pushnil(L);
    return 1;
}

// Opens the picker for one image; the callback gets the picture and its path
// (nothing when the user cancels or the file is no picture).
int GmGallery(lua_State* L) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    auto session = Current().lock();
    if (!session || !session->open) return 0;
    LuaRef* fn = KeepFunction(L, 1, session);
    std::weak_ptr<Session> weak = session;
    // The answer may arrive after the tool has closed. The lambda therefore holds the session
    // weakly and passes fn on to CallKept, which does not use it for a closed session. It is
    // registered before the picker opens below.
    GetGallery::SetCall(GetGallery::ListCall([weak, fn](const std::vector<std::string>& paths) {
        if (paths.empty()) return;
        const std::string path = paths.front();
        auto texture = ForUi(GM::TextureN(path));
        if (!texture) {
            if (auto s = weak.lock()) s->lastError = "not a readable picture: " + path;
            return;
        }
        CallKept(
            weak, fn,
            [&texture, &path](lua_State* S) {
                PushTexture(S, texture, path);
                lua_pushstring(S, path.c_str());
                return 2;
            },
            0, nullptr);
    }));
    GetGallery::Gallery(false);
    return 0;
}

// Writes the canvas as a PNG into the paint folder through the image
// service: a bare name only (".png" may be given or not), and a taken name
// gets a number, so a tool never writes anywhere else nor over a picture.
// Gives true and the file name written, or false and why.
int GmSaveImg(lua_State* L) {
    Canvas* c = CheckCanvas(L, 1);
    std::size_t length = 0;
    const char* given = luaL_checklstring(L, 2, &length);
    const std::string name(given, length);
    engine::Image out(c->Width(), c->Height());
    const auto& px = c->texture->Pixels();
    for (int y = 0; y < c->Height(); ++y)
        std::memcpy(out.Data() + std::size_t(c->Height() - 1 - y) * c->Width(),
                    px.data() + std::size_t(y) * c->Width() * 4, std::size_t(c->Width()) * 4);
    return SavePicture(L, out, name);
}

int PopupShowMessage(lua_State* L) {
    // The second argument counts as true when it is left out or nil; only an explicit false turns
    // it off.
    PopupManager::ShowMessage(luaL_checkstring(L, 1), lua_isnoneornil(L, 2) || lua_toboolean(L, 2));
    return 0;
}

// A floating text at a position given as two numbers or as a table {x, y}.
int PopupBouMessage(lua_State* L) {
    const char* text = luaL_checkstring(L, 1);
    ui::Vec2 pos{0, 0};
    int next = 3;
    if (lua_istable(L, 2)) {
        // Both spellings are read for each axis: the named field ends up on top at -1 and the
        // positional one below at -2. The named one wins when it is a number, and if neither is,
        // the result is 0.
        lua_rawgeti(L, 2, 1);
        lua_getfield(L, 2, "x");
        pos.x = static_cast<float>(lua_isnumber(L, -1) ? lua_tonumber(L, -1) : lua_tonumber(L, -2));
        lua_pop(L, 2);
        lua_rawgeti(L, 2, 2);
        lua_getfield(L, 2, "y");
        pos.y = static_cast<float>(lua_isnumber(L, -1) ? lua_tonumber(L, -1) : lua_tonumber(L, -2));
        lua_pop(L, 2);
    } else {
        pos = {static_cast<float>(Coordinate(L, 2)), static_cast<float>(Coordinate(L, 3))};
        next = 4;
    }
    // The flag follows the position, so it is argument 3 after a table and argument 4 after two
    // numbers.
    PopupManager::BouMessage(text, pos, lua_toboolean(L, next));
    return 0;
}

// The tool's own toast look: a Lua function from the text to a component.
// Whatever it gives that is no component (or an error) falls back to the
// program's look, so a toast is never lost; nil puts the program's look back.
int PopupSetCompoment(lua_State* L) {
    // Checked before the session is locked, because a raise would skip the release of that
    // pointer.
    if (!lua_isnoneornil(L, 1)) luaL_checktype(L, 1, LUA_TFUNCTION);
    auto session = Current().lock();
    if (!session || !session->open) return 0;
    PopupManager* popups = PopupManager::Inst();
    if (!popups) return 0;
    // The program's look is saved only at the first replacement. Saving it again would store the
    // tool's own function in its place, and Close could not bring the original back.
    if (!session->factoryReplaced) {
        session->programFactory = popups->ShowPop;
        session->factoryReplaced = true;
    }
    if (lua_isnoneornil(L, 1)) {
        popups->SetShowToast(session->programFactory);
        return 0;
    }
    luaL_checktype(L, 1, LUA_TFUNCTION);
    LuaRef* fn = KeepFunction(L, 1, session);
    std::weak_ptr<Session> weak = session;
    popups->SetShowToast([weak, fn](const std::string& text) -> std::shared_ptr<ui::Component> {
        std::shared_ptr<ui::Component> view;
        CallKept(
            weak, fn,
            [&text](lua_State* S) {
                lua_pushstring(S, text.c_str());
                return 1;
            },
            1,
            [&view](lua_State* S) {
                // Uses TestUdata because a wrong result should lead to the fallback, where
                // luaL_checkudata would raise. view then owns the component after Lua's result has
                // left the stack.
                if (auto* box = static_cast<ObjectBox*>(TestUdata(S, -1, kObjectMeta))) {
                    auto o = box->object.lock();
                    if (o && !o->Disposed()) view = std::dynamic_pointer_cast<ui::Component>(o);
                }
            });
        if (view) {
            // A script may hand out the same component for several toasts, so it is taken from its
            // former place first.
            view->RemoveFromParent();
            return view;
        }
        auto s = weak.lock();
        return s && s->programFactory ? s->programFactory(text) : nullptr;
    });
    return 0;
}

int UiRootSize(lua_State* L) {
    const ui::Vec2 size = ui::Root::Inst().DesignSize();
    lua_pushnumber(L, size.x);
    lua_pushnumber(L, size.y);
    return 2;
}

}  // namespace

std::function<bool(const std::string&)>& WebAddressAllowed() {
    // Starts out empty, and ToolLoaderUrl reads that as no web access.
    static std::function<bool(const std::string&)> allowed;
    return allowed;
}

void PushObject(lua_State* L, const std::shared_ptr<ui::Object>& object) {
    void* memory = lua_newuserdata(L, sizeof(ObjectBox));
    // Holds the object weakly, for objects that the toolkit owns. Each call makes a new box, so
    // two values for one object are not equal in Lua.
    new (memory) ObjectBox{object, nullptr};
    luaL_getmetatable(L, kObjectMeta);
    lua_setmetatable(L, -2);
}

void Install(const LuaRef& env, const std::shared_ptr<Session>& session) {
    lua_State* L = LuaManager::Inst().State();
    Current() = session;
    parts::Methods methods = {{"GetChild", ObjGetChild},
                              {"GetChildAt", ObjGetChildAt},
                              {"NumChildren", ObjNumChildren},
                              {"GetText", ObjGetText},
                              {"SetText", ObjSetText},
                              {"SetXY", ObjSetXY},
                              {"SetSize", ObjSetSize},
                              {"GetBounds", ObjGeometry},
                              {"SetVisible", ObjSetVisible},
                              {"SetAlpha", ObjSetAlpha},
                              {"SetColor", ObjSetColor},
                              {"AddChild", ObjAddChild},
                              {"Dispose", ObjDispose},
                              {"OnClick", ObjOnClick},
                              {"OnTouchBegin", ObjOnTouchBegin},
                              {"OnTouchMove", ObjOnTouchMove},
                              {"OnTouchEnd", ObjOnTouchEnd},
                              {"SetTexture", ObjSetTexture},
                              {"GetUrl", ObjGetUrl},
                              {"SetUrl", ObjSetUrl},
                              {"OnChanged", ObjOnChanged}};
    MakeMeta(L, kTextureMeta, {{"GetSize", TextureSize}, {"GetPath", TexturePath}}, TextureGc);
    MakeMeta(L, kCanvasMeta,
             {{"Object", CanvasObject},
              {"GetSize", CanvasSize},
              {"FillRect", CanvasFillRect},
              {"Clear", CanvasClear},
              {"GetPixel", CanvasGetPixel},
              {"Line", CanvasLine}},
             CanvasGc);
    // The height is remembered so that the final settop can drop the environment and any leftovers
    // in one go.
    const int top = lua_gettop(L);
    env.Push(L);
    // An absolute index, because the tables pushed from here on would shift a relative one.
    const int e = lua_gettop(L);
    lua_newtable(L);
    const int uiTable = lua_gettop(L);
    SetFunctions(L, uiTable,
                 {{"Graph", NewGraph},
                  {"Text", NewText},
                  {"Component", NewComponent},
                  {"Image", NewImage},
                  {"Loader", NewLoader},
                  {"RootSize", UiRootSize}});
    // Adds its own entries to methods, so it must run before the object metatable is made from
    // them. It also has to leave the stack as it found it: lua_setfield below stores whatever is
    // on top as "UI".
    parts::InstallWidgets(L, uiTable, methods);
    MakeMeta(L, kObjectMeta, methods, ObjGc);
    lua_setfield(L, e, "UI");
    lua_newtable(L);
    SetFunctions(L, lua_gettop(L), {{"New", NewCanvas}});
    lua_setfield(L, e, "Canvas");
    lua_newtable(L);
    SetFunctions(L, lua_gettop(L),
                 {{"SaveImg", GmSaveImg},
                  {"Texture", GmTexture},
                  {"TextureDispose", GmTextureDispose},
                  {"LoadAs", GmLoadAs},
                  {"Gallery", GmGallery}});
    // GM.ab exists only for a tool that came with a bundle, so a script can test for it.
    if (session && !session->bundleId.empty()) {
        lua_newtable(L);
        lua_pushstring(L, session->packageName.c_str());
        lua_setfield(L, -2, "name");
        lua_pushstring(L, session->bundleId.c_str());
        lua_setfield(L, -2, "id");
        lua_setfield(L, -2, "ab");
    }
    lua_setfield(L, e, "GM");
    lua_newtable(L);
    SetFunctions(L, lua_gettop(L),
                 {{"ShowMessage", PopupShowMessage},
                  {"BouMessage", PopupBouMessage},
                  {"SetCompoment", PopupSetCompoment}});
    lua_setfield(L, e, "PopupManager");
    parts::InstallScene(L, e, session);
    lua_settop(L, top);
}

void MakeCurrent(const std::shared_ptr<Session>& session) {
    Current() = session;
}

void Close(const std::shared_ptr<Session>& session) {
    if (!session) return;
    // Comes first so that whatever the clean-up below sets off finds the session closed and runs
    // no script.
    session->open = false;
    parts::CloseWidgets(session);
    // Done only if this session replaced the look, and the flag is cleared afterwards, so closing
    // a second time does not install the moved-from function.
    if (session->factoryReplaced) {
        if (PopupManager* popups = PopupManager::Inst())
            popups->SetShowToast(std::move(session->programFactory));
        session->factoryReplaced = false;
    }
    session->scriptListeners.clear();
    // Destroys the references that listeners left in toolkit objects still point to; they no
    // longer use them because open is already false.
    session->callbacks.clear();
    // Another tool may have become current in the meantime, and closing this one must not take
    // that away.
    if (Current().lock() == session) Current().reset();
}

}  // namespace LuaBindings
