/*
 * Lets Lua tool scripts drive lists, combo boxes, progress bars, scroll panes, controllers,
 * transitions, events, relations and pop-ups of the ui toolkit. InstallWidgets fills the script's
 * UI table and the shared list of object methods; from then on Lua calls the bindings directly. A
 * binding takes its object from the Lua stack, casts it to the kind it needs, and does nothing or
 * gives a neutral value when the cast fails. Script functions are stored with KeepFunction and run
 * later through CallKept, with a weak pointer to the session so that a stored handler doesn't keep
 * it alive. Pop-ups are also recorded per session, and CloseWidgets uses that record to hide them
 * when a session ends.
 */
#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "projects/tools/LuaBindingParts.h"
#include "ui/Button.h"
#include "ui/Event.h"
#include "ui/List.h"
#include "ui/Object.h"
#include "ui/Root.h"
#include "ui/ScrollPane.h"
#include "ui/Transition.h"

namespace LuaBindings {

namespace {

using namespace parts;

// The two metatable names must differ: luaL_checkudata compares metatables, which is how a
// transition passed to a controller method raises an error instead of being read as a controller.
constexpr const char* kControllerMeta = "vellomar.Controller";
constexpr const char* kTransitionMeta = "vellomar.Transition";
// A row url longer than this is treated as no url, which gives the default row.
constexpr std::size_t kMaxUrl = 1024;
constexpr std::size_t kMaxEventType = 64;
// Caps a finite play count, and so keeps the cast to int in TransPlayWith in range.
constexpr lua_Number kMaxPasses = 1e6;
constexpr lua_Number kMaxDelay = 3600;

// ---- lists, combo boxes, progress bars, scroll panes ----

// The selected row of a list or item of a combo box (-1: none).
int ObjGetSelectedIndex(lua_State* L) {
    ui::Object* o = CheckObject(L, 1);
    // Stays -1 for an object that is neither a list nor a combo box, the same answer as for no
    // selection.
    int index = -1;
    if (auto* list = dynamic_cast<ui::List*>(o)) index = list->SelectedIndex();
    if (auto* combo = dynamic_cast<ui::ComboBox*>(o)) index = combo->SelectedIndex();
    lua_pushinteger(L, index);
    return 1;
}

int ObjSetSelectedIndex(lua_State* L) {
    ui::Object* o = CheckObject(L, 1);
    const int index = static_cast<int>(luaL_checkinteger(L, 2));
    if (auto* list = dynamic_cast<ui::List*>(o)) {
        // For a list, -1 clears the selection and an index past the last row is ignored. With 3
        // rows, -1 to 2 are passed on and 3 changes nothing.
        if (index >= -1 && index < list->NumItems()) list->SetSelectedIndex(index);
    }
    if (auto* combo = dynamic_cast<ui::ComboBox*>(o)) combo->SetSelectedIndex(index);
    return 0;
}

int ObjGetNumItems(lua_State* L) {
    auto* list = dynamic_cast<ui::List*>(CheckObject(L, 1));
    lua_pushinteger(L, list ? list->NumItems() : 0);
    return 1;
}

int ObjSetNumItems(lua_State* L) {
    auto* list = dynamic_cast<ui::List*>(CheckObject(L, 1));
    const lua_Integer n = luaL_checkinteger(L, 2);
    // Tested on the wide Lua integer, before the cast to int: where lua_Integer has 64 bits,
    // 4294967297 could otherwise narrow to 1 and pass. The error is raised for an object that
    // isn't a list too.
    if (n < 0 || n > kMaxListItems)
        return luaL_error(L, "a list holds 0 to %d rows", kMaxListItems);
    if (list) list->SetNumItems(static_cast<int>(n));
    return 0;
}

// The list's row filler: called with the row's index (from 0) and its object.
int ObjSetItemRenderer(lua_State* L) {
    auto* list = dynamic_cast<ui::List*>(CheckObject(L, 1));
    luaL_checktype(L, 2, LUA_TFUNCTION);
    auto session = Current().lock();
    // Tested before KeepFunction, so no function is stored when there is no list to use it or no
    // open session to run it.
    if (!list || !session || !session->open) return 0;
    LuaRef* fn = KeepFunction(L, 2, session);
    // The list keeps the renderer, so a strong pointer here would keep the session alive for as
    // long as the list.
    std::weak_ptr<Session> weak = session;
    list->itemRenderer = ui::Delegate<int, ui::Object*>([weak, fn](int index, ui::Object* item) {
        if (!item) return;
        // Owns the row for the length of the call, so the row object stays alive even if the
        // script removes it from the list while filling it.
        auto shared = item->shared_from_this();
        CallKept(
            weak, fn,
            [index, &shared](lua_State* S) {
                lua_pushinteger(S, index);
                PushObject(S, shared);
                return 2;
            },
            0, nullptr);
    });
    return 0;
}

int ObjSetItems(lua_State* L) {
    auto* combo = dynamic_cast<ui::ComboBox*>(CheckObject(L, 1));
    auto items = Strings(L, 2);
    if (combo) combo->SetItems(std::move(items));
    return 0;
}

int ObjSetValues(lua_State* L) {
    auto* combo = dynamic_cast<ui::ComboBox*>(CheckObject(L, 1));
    auto values = Strings(L, 2);
    if (combo) combo->SetValues(std::move(values));
    return 0;
}

// A combo box's selected value (nil for none) or a progress bar's value.
int ObjGetValue(lua_State* L) {
    ui::Object* o = CheckObject(L, 1);
    if (auto* combo = dynamic_cast<ui::ComboBox*>(o)) {
        // A combo box without a value leaves the if chain and reaches the nil below, as does an
        // object of another kind.
        if (auto v = combo->Value()) {
            lua_pushstring(L, v->c_str());
            return 1;
        }
    } else if (auto* bar = dynamic_cast<ui::ProgressBar*>(o)) {
        lua_pushnumber(L, bar->Value());
        return 1;
    }
    lua_pushnil(L);
    return 1;
}

int ObjSetValue(lua_State* L) {
    ui::Object* o = CheckObject(L, 1);
    if (auto* combo = dynamic_cast<ui::ComboBox*>(o)) {
        // The argument's type depends on the widget: a combo box wants a string (Lua also accepts
        // a number and converts it), a progress bar a number. For other objects the argument isn't
        // looked at.
        combo->SetValue(luaL_checkstring(L, 2));
    } else if (auto* bar = dynamic_cast<ui::ProgressBar*>(o)) {
        const lua_Number v = luaL_checknumber(L, 2);
        // NaN has to be stopped first, because std::clamp would hand it through unchanged. With a
        // maximum of 100, 150 becomes 100 and -5 becomes 0.
        if (std::isfinite(v)) bar->SetValue(std::clamp<lua_Number>(v, 0, bar->Max()));
    }
    return 0;
}

int ObjSetMax(lua_State* L) {
    auto* bar = dynamic_cast<ui::ProgressBar*>(CheckObject(L, 1));
    const lua_Number m = luaL_checknumber(L, 2);
    // A negative maximum is ignored: the clamp in ObjSetValue runs from 0 to Max, and std::clamp
    // is undefined when the upper bound lies below the lower.
    if (bar && std::isfinite(m) && m >= 0) bar->SetMax(m);
    return 0;
}

// The scroll pane with its content size brought up to date (a script asks
// right after adding children, before any frame has laid them out).
ui::ScrollPane* PaneOf(ui::Object* o) {
    auto* component = dynamic_cast<ui::Component*>(o);
    // An object that isn't a component and a component that doesn't scroll both give null, which
    // ObjGetScroll turns into zeros and ObjSetScroll into no action.
    if (!component || !component->GetScrollPane()) return nullptr;
    component->EnsureBoundsCorrect();
    return component->GetScrollPane();
}

// The scroll position and its greatest values (zeros without a scroll pane).
int ObjGetScroll(lua_State* L) {
    ui::ScrollPane* pane = PaneOf(CheckObject(L, 1));
    lua_pushnumber(L, pane ? pane->PosX() : 0);
    lua_pushnumber(L, pane ? pane->PosY() : 0);
    lua_pushnumber(L, pane ? pane->MaxX() : 0);
    lua_pushnumber(L, pane ? pane->MaxY() : 0);
    return 4;
}

int ObjSetScroll(lua_State* L) {
    ui::ScrollPane* pane = PaneOf(CheckObject(L, 1));
    const float x = static_cast<float>(Coordinate(L, 2)), y = static_cast<float>(Coordinate(L, 3));
    // The limits are current because PaneOf has just refreshed the content size; with older ones a
    // script couldn't scroll to children it had just added. With a MaxY of 300, a y of 900 scrolls
    // to 300.
    if (pane) pane->SetPos(std::clamp(x, 0.0f, pane->MaxX()), std::clamp(y, 0.0f, pane->MaxY()));
    return 0;
}

// ---- controllers ----

// A controller or a transition is held by its component: the box finds it
// again by name on every call, so a disposed component's part answers nothing.
struct PartBox {
    // Weak, so a script that holds on to a box doesn't keep the component alive.
    std::weak_ptr<ui::Object> owner;
    // The key for the lookup on each call; no pointer to the part itself is stored that could go
    // stale.
    std::string name;
};

// Pushes a new box and leaves it on top of the stack as the caller's return value. The owner must
// already be held by a shared_ptr, since shared_from_this needs one.
void PushPart(lua_State* L, ui::Component* owner, const std::string& name, const char* meta) {
    void* memory = lua_newuserdata(L, sizeof(PartBox));
    // Lua hands out raw memory, so the box is constructed in place. The metatable is set only
    // afterwards: its collector hook runs the destructor, which must not meet a box that was never
    // constructed.
    new (memory) PartBox{owner->shared_from_this(), name};
    luaL_getmetatable(L, meta);
    lua_setmetatable(L, -2);
}

// The live component holding the part at index, and the part's name.
ui::Component* PartOwner(lua_State* L, int index, const char* meta, const std::string** name) {
    // Raises a Lua error unless the value has exactly this metatable. A raise may skip C++
    // destructors, so callers reach this point before they create strings or shared pointers.
    auto* box = static_cast<PartBox*>(luaL_checkudata(L, index, meta));
    // The lock lasts only for this statement, so the pointer given back owns nothing; callers use
    // it within the same call.
    auto* component = dynamic_cast<ui::Component*>(box->owner.lock().get());
    *name = &box->name;
    // The name is set even when null is returned. It points into the box, so it is valid while the
    // userdata is on the Lua stack.
    return component && !component->Disposed() ? component : nullptr;
}

int PartGc(lua_State* L) {
    // Runs the destructor by hand for the string and the weak pointer; Lua then frees the memory
    // itself. Both metatables use this as their collector hook.
    static_cast<PartBox*>(lua_touserdata(L, 1))->~PartBox();
    return 0;
}

// Null means that the component is gone or disposed, or has no controller of that name now. The
// Ctrl functions turn null into -1, 0, an empty string or no action, so an old handle doesn't
// raise an error.
ui::Controller* CheckController(lua_State* L, int index) {
    const std::string* name = nullptr;
    ui::Component* owner = PartOwner(L, index, kControllerMeta, &name);
    return owner ? owner->GetController(*name) : nullptr;
}

void PushController(lua_State* L, ui::Component* owner, const std::string& name) {
    PushPart(L, owner, name, kControllerMeta);
}

int ObjGetController(lua_State* L) {
    auto* component = dynamic_cast<ui::Component*>(CheckObject(L, 1));
    const std::string name = luaL_checkstring(L, 2);
    if (!component || !component->GetController(name)) {
        lua_pushnil(L);
        return 1;
    }
    PushController(L, component, name);
    return 1;
}

// A new controller with the named pages (or the existing one of that name).
int ObjAddController(lua_State* L) {
    auto* component = dynamic_cast<ui::Component*>(CheckObject(L, 1));
    // Both arguments are checked while no C++ string is alive, since an error raised later would
    // skip its destructor. After this check lua_tostring can't give null for the name.
    luaL_checkstring(L, 2);
    if (!lua_isnoneornil(L, 3)) luaL_checktype(L, 3, LUA_TTABLE);
    const std::string name = lua_tostring(L, 2);
    const auto pages = lua_isnoneornil(L, 3) ? std::vector<std::string>{} : Strings(L, 3);
    if (!component) {
        lua_pushnil(L);
        return 1;
    }
    // When the name is already taken, the pages passed in are ignored and the script gets a handle
    // to the controller as it stands.
    if (!component->GetController(name)) {
        ui::Controller* c = component->AddController(name);
        for (const auto& page : pages) c->AddPage(page);
        // Without pages there is no page 0 to select. With {"up", "down"} the new controller
        // starts on "up".
        if (!pages.empty()) c->SetSelectedIndexSilently(0);
    }
    PushController(L, component, name);
    return 1;
}

int CtrlGetSelectedIndex(lua_State* L) {
    ui::Controller* c = CheckController(L, 1);
    lua_pushinteger(L, c ? c->SelectedIndex() : -1);
    return 1;
}

int CtrlSetSelectedIndex(lua_State* L) {
    ui::Controller* c = CheckController(L, 1);
    const int index = static_cast<int>(luaL_checkinteger(L, 2));
    if (c) c->SetSelectedIndex(index);
    return 0;
}

int CtrlGetSelectedPage(lua_State* L) {
    ui::Controller* c = CheckController(L, 1);
    lua_pushstring(L, c ? c->SelectedPage().c_str() : "");
    return 1;
}

int CtrlSetSelectedPage(lua_State* L) {
    ui::Controller* c = CheckController(L, 1);
    const char* page = luaL_checkstring(L, 2);
    if (c) c->SetSelectedPage(page);
    return 0;
}

int CtrlGetPageCount(lua_State* L) {
    ui::Controller* c = CheckController(L, 1);
    lua_pushinteger(L, c ? c->PageCount() : 0);
    return 1;
}

// Called with the new page's index when the page changes.
int CtrlOnChanged(lua_State* L) {
    ui::Controller* c = CheckController(L, 1);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    auto session = Current().lock();
    if (!c || !session || !session->open) return 0;
    LuaRef* fn = KeepFunction(L, 2, session);
    std::weak_ptr<Session> weak = session;
    // The index is read when the event fires and passed by value, so the script gets the page of
    // that moment even if its own code then switches pages.
    c->OnChanged(ui::EventCallback([weak, fn, c](ui::EventContext&) {
        const int index = c->SelectedIndex();
        CallKept(
            weak, fn,
            [index](lua_State* S) {
                lua_pushinteger(S, index);
                return 1;
            },
            0, nullptr);
    }));
    return 0;
}

// The list's row kinds: fn(index) gives the package item url of the row at
// that index ("ui://..."); anything else, or an error, is the default row.
int ObjSetItemProvider(lua_State* L) {
    auto* list = dynamic_cast<ui::List*>(CheckObject(L, 1));
    // Passing nil or nothing takes the provider off, and this works without an open session.
    if (lua_isnoneornil(L, 2)) {
        if (list) list->itemProvider = nullptr;
        return 0;
    }
    luaL_checktype(L, 2, LUA_TFUNCTION);
    auto session = Current().lock();
    if (!list || !session || !session->open) return 0;
    LuaRef* fn = KeepFunction(L, 2, session);
    std::weak_ptr<Session> weak = session;
    list->itemProvider = [weak, fn](int index) {
        // Stays empty unless the result reader below fills it, so a closed session or a failed
        // call ends in the default row.
        std::string url;
        CallKept(
            weak, fn,
            [index](lua_State* S) {
                lua_pushinteger(S, index);
                return 1;
            },
            1,
            [&url](lua_State* S) {
                // Tests the exact type because lua_tostring would also turn a number into text.
                if (lua_type(S, -1) == LUA_TSTRING) url = lua_tostring(S, -1);
            });
        if (url.rfind("ui://", 0) != 0 || url.size() > kMaxUrl) url.clear();
        return url;
    };
    return 0;
}

// ---- events ----

// The toolkit's event names as the script writes them: UI.Events.Click is
// "onClick".
constexpr std::pair<const char*, std::string_view> kEventNames[] = {
    {"TouchBegin", ui::Events::kTouchBegin},
    {"TouchMove", ui::Events::kTouchMove},
    {"TouchEnd", ui::Events::kTouchEnd},
    {"Click", ui::Events::kClick},
    {"RightClick", ui::Events::kRightClick},
    {"LongPress", ui::Events::kLongPress},
    {"RollOver", ui::Events::kRollOver},
    {"RollOut", ui::Events::kRollOut},
    {"MouseWheel", ui::Events::kMouseWheel},
    {"Changed", ui::Events::kChanged},
    {"FocusIn", ui::Events::kFocusIn},
    {"FocusOut", ui::Events::kFocusOut},
    {"Submit", ui::Events::kSubmit},
    {"ClickItem", ui::Events::kClickItem},
    {"ClickLink", ui::Events::kClickLink},
    {"Scroll", ui::Events::kScroll},
    {"ScrollEnd", ui::Events::kScrollEnd},
    {"DragStart", ui::Events::kDragStart},
    {"DragMove", ui::Events::kDragMove},
    {"DragEnd", ui::Events::kDragEnd},
    {"Drop", ui::Events::kDrop},
    {"AddedToStage", ui::Events::kAddedToStage},
    {"RemovedFromStage", ui::Events::kRemovedFromStage},
    {"GearStop", ui::Events::kGearStop},
    {"PlayEnd", ui::Events::kPlayEnd},
    {"KeyDown", ui::Events::kKeyDown},
};

// Listeners a script adds are known by their Lua function: adding the same
// function twice for a type is one listener, and removing needs only it.
constexpr std::uintptr_t kScriptListenerTag = 0x4c7561;

// Accepts 1 to 64 bytes. luaL_argerror doesn't return, and the string is built only after the
// check, so a raise leaves nothing behind. Callers also use this purely as a check and discard the
// result.
std::string EventType(lua_State* L, int index) {
    std::size_t size = 0;
    const char* type = luaL_checklstring(L, index, &size);
    if (size == 0 || size > kMaxEventType) luaL_argerror(L, index, "an event type name");
    return std::string(type, size);
}

// Raised through a context's StopPropagation: the flag of the running call.
struct StopFlag {
    // Lives in Lua userdata without a metatable, so it must stay a plain type that needs no
    // destructor.
    bool stopped;
};

int ContextStopPropagation(lua_State* L) {
    // The flag is the closure's upvalue, which keeps its memory alive. A script that stores the
    // context and calls this after the event writes to a valid flag, but the event has already
    // passed.
    static_cast<StopFlag*>(lua_touserdata(L, lua_upvalueindex(1)))->stopped = true;
    return 0;
}

// The context a script's listener gets: the type, where the touch is in the
// listening object's space (x, y) and the root's (rootX, rootY), the touch id,
// the mouse button and wheel, the event's data when it is a text or a number,
// the initiator, and StopPropagation() to end the bubbling.
int PushContext(lua_State* S, const ui::EventContext& ctx, StopFlag** flag) {
    // Room for the 12 fields set below at most, so the table needn't grow while it is filled.
    lua_createtable(S, 0, 12);
    lua_pushlstring(S, ctx.type.data(), ctx.type.size());
    lua_setfield(S, -2, "type");
    // Events without input leave the position, touch and wheel fields nil.
    if (ctx.HasInput()) {
        // Without a sender the root position is used as it is, so x equals rootX and y equals
        // rootY.
        ui::Vec2 local = ctx.Input().position;
        if (ctx.sender) local = ctx.sender->GlobalToLocal(ctx.Input().position);
        lua_pushnumber(S, local.x);
        lua_setfield(S, -2, "x");
        lua_pushnumber(S, local.y);
        lua_setfield(S, -2, "y");
        lua_pushnumber(S, ctx.Input().position.x);
        lua_setfield(S, -2, "rootX");
        lua_pushnumber(S, ctx.Input().position.y);
        lua_setfield(S, -2, "rootY");
        lua_pushinteger(S, ctx.Input().touchId);
        lua_setfield(S, -2, "touchId");
        lua_pushinteger(S, ctx.Input().button);
        lua_setfield(S, -2, "button");
        lua_pushnumber(S, ctx.Input().wheelDelta);
        lua_setfield(S, -2, "wheel");
        // A key code of 0 leaves the field nil, so a script can test for its presence; in Lua the
        // number 0 would count as true.
        if (ctx.Input().keyCode) {
            lua_pushinteger(S, ctx.Input().keyCode);
            lua_setfield(S, -2, "keyCode");
        }
    }
    // The pointer form of any_cast gives null unless the stored type matches exactly; an int isn't
    // found as a double. That is why each number type is tried in turn. Data of another type is
    // left out.
    if (const auto* text = std::any_cast<std::string>(&ctx.data)) {
        lua_pushlstring(S, text->data(), text->size());
        lua_setfield(S, -2, "data");
    } else if (const auto* i = std::any_cast<int>(&ctx.data)) {
        lua_pushinteger(S, *i);
        lua_setfield(S, -2, "data");
    } else if (const auto* f = std::any_cast<float>(&ctx.data)) {
        lua_pushnumber(S, *f);
        lua_setfield(S, -2, "data");
    } else if (const auto* d = std::any_cast<double>(&ctx.data)) {
        lua_pushnumber(S, *d);
        lua_setfield(S, -2, "data");
    }
    // Only an initiator inside the listening object: a script never reaches
    // past what it was given.
    bool inside = false;
    // Climbs from the initiator towards the root until it meets the listening object. For a click
    // on an icon in a button in a panel, a listener on the panel finds itself after icon and
    // button, so the icon is passed on. The listening object counts as inside itself, and without
    // a sender the loop doesn't run.
    for (const ui::Object* o = ctx.initiator; o && ctx.sender && !inside; o = o->Parent())
        inside = o == ctx.sender;
    if (inside && !ctx.initiator->Disposed()) {
        PushObject(S, ctx.initiator->shared_from_this());
        lua_setfield(S, -2, "initiator");
    }
    *flag = static_cast<StopFlag*>(lua_newuserdata(S, sizeof(StopFlag)));
    (*flag)->stopped = false;
    // Pops the flag's userdata and ties it to the closure, which brings the context table back to
    // where the next line expects it.
    lua_pushcclosure(S, ContextStopPropagation, 1);
    lua_setfield(S, -2, "StopPropagation");
    return 1;
}

// obj:AddEventListener(type, fn): fn(context) on each event of that type
// reaching the object (its own or one bubbling up from a child).
enum class Added { Yes, No, Full };

// Gives No when the object or an open session is lacking, and Full when the object has no listener
// slot left. It is separate from ObjAddEventListener so that its string and shared pointers are
// destroyed before that function answers a refusal.
Added AddEventListener(lua_State* L) {
    ui::Object* o = CheckObject(L, 1);
    const std::string type = EventType(L, 2);
    auto session = Current().lock();
    if (!o || !session || !session->open) return Added::No;
    // Taken before the function is kept, so a refused listener leaves no stored function behind.
    if (!TakeListenerSlot(*session, o)) return Added::Full;
    // The function value's address is its identity. Two closures created separately from the same
    // source text usually differ, so a script has to remove the very value it added.
    const void* identity = lua_topointer(L, 3);
    LuaRef* fn = KeepFunction(L, 3, session);
    std::weak_ptr<Session> weak = session;
    const bool begin = type == ui::Events::kTouchBegin;
    // The object keeps one copy of a handler: the old connection goes before
    // the new one is made, or its release would take the only copy off.
    ui::Connection& held = session->scriptListeners[{o, type, identity}];
    held.Release();
    held = ui::Connection::Listen(
        o, type,
        ui::EventCallback::Keyed(
            identity, kScriptListenerTag, [weak, fn, begin](ui::EventContext& ctx) {
                // Holds the session for the length of the handler. A closed session returns here,
                // before the touch is captured.
                auto s = weak.lock();
                if (!s || !s->open) return;
                // Moves and the end of a touch that began here come here.
                if (begin) ctx.CaptureTouch();
                StopFlag* flag = nullptr;
                bool stop = false;
                // The first lambda pushes the context as the single argument; the second copies
                // the flag into a local, so the event is stopped only after the script's function
                // has returned.
                CallKept(
                    weak, fn, [&ctx, &flag](lua_State* S) { return PushContext(S, ctx, &flag); }, 0,
                    [&flag, &stop](lua_State*) { stop = flag && flag->stopped; });
                if (stop) ctx.StopPropagation();
            }));
    return Added::Yes;
}

// The arguments are checked before the type's text lives: a raise skips C++
// destructors.
int ObjAddEventListener(lua_State* L) {
    CheckObject(L, 1);
    // Called only for its check; the temporary string is gone before the next line can raise.
    EventType(L, 2);
    luaL_checktype(L, 3, LUA_TFUNCTION);
    if (AddEventListener(L) == Added::Full) return RefuseListener(L);
    return 0;
}

int ObjRemoveEventListener(lua_State* L) {
    ui::Object* o = CheckObject(L, 1);
    // The type is read twice: here only to raise on a bad one, and again below, once no argument
    // check is left that could raise while the string is alive.
    EventType(L, 2);
    luaL_checktype(L, 3, LUA_TFUNCTION);
    const std::string type = EventType(L, 2);
    // Erasing the entry destroys the connection held in it. A function that was not added for this
    // type matches no key, and nothing happens.
    if (auto session = Current().lock(); session && o)
        session->scriptListeners.erase({o, type, lua_topointer(L, 3)});
    return 0;
}

// ---- transitions ----

ui::Transition* CheckTransition(lua_State* L, int index) {
    // Works as CheckController does: null when the owner is gone or disposed, or has no transition
    // of that name.
    const std::string* name = nullptr;
    ui::Component* owner = PartOwner(L, index, kTransitionMeta, &name);
    return owner ? owner->GetTransition(*name) : nullptr;
}

int ObjGetTransition(lua_State* L) {
    auto* component = dynamic_cast<ui::Component*>(CheckObject(L, 1));
    const std::string name = luaL_checkstring(L, 2);
    if (!component || !component->GetTransition(name)) {
        lua_pushnil(L);
        return 1;
    }
    PushPart(L, component, name, kTransitionMeta);
    return 1;
}

// Play(onComplete, times, delay): times -1 repeats for ever; the callback
// runs once the last pass ends (never after the tool closed).
int TransPlayWith(lua_State* L, bool reverse) {
    ui::Transition* t = CheckTransition(L, 1);
    const bool withCallback = !lua_isnoneornil(L, 2);
    if (withCallback) luaL_checktype(L, 2, LUA_TFUNCTION);
    const lua_Number times = luaL_optnumber(L, 3, 1);
    const lua_Number delay = luaL_optnumber(L, 4, 0);
    // Taken after the last argument check, so an error raised above can't skip the release of this
    // shared pointer.
    auto session = Current().lock();
    if (!t || !session || !session->open) return 0;
    // NaN is tested first because it would pass through the clamp and have no valid int value. So
    // 0 and 0.5 play once, 2.7 plays twice, 5e9 becomes 1000000, and a negative or infinite count
    // becomes -1.
    const int passes = std::isnan(times) ? 1
                       : times < 0 || std::isinf(times)
                           ? -1
                           : static_cast<int>(std::clamp<lua_Number>(times, 1, kMaxPasses));
    // A delay that is NaN or infinite counts as none, and a negative one is raised to 0.
    const float wait = std::isfinite(delay)
                           ? static_cast<float>(std::clamp<lua_Number>(delay, 0, kMaxDelay))
                           : 0.0f;
    // Stays empty when the script gave no callback.
    std::function<void()> done;
    if (withCallback) {
        LuaRef* fn = KeepFunction(L, 2, session);
        std::weak_ptr<Session> weak = session;
        // The null argument pusher means that the script's function is called without arguments.
        done = [weak, fn] { CallKept(weak, fn, nullptr, 0, nullptr); };
    }
    if (reverse)
        t->PlayReverse(std::move(done), passes, wait);
    else
        t->Play(std::move(done), passes, wait);
    return 0;
}

int TransPlay(lua_State* L) {
    return TransPlayWith(L, false);
}
int TransPlayReverse(lua_State* L) {
    return TransPlayWith(L, true);
}

// Stop(setToComplete = true, runCallback = false).
int TransStop(lua_State* L) {
    ui::Transition* t = CheckTransition(L, 1);
    // An absent argument counts as true and an explicit false stays false. The third argument
    // needs no such test: lua_toboolean gives false for an absent value, which is its default.
    const bool complete = lua_isnoneornil(L, 2) || lua_toboolean(L, 2);
    if (t) t->Stop(complete, lua_toboolean(L, 3));
    return 0;
}

int TransIsPlaying(lua_State* L) {
    ui::Transition* t = CheckTransition(L, 1);
    lua_pushboolean(L, t && t->Playing());
    return 1;
}

int TransSetTimeScale(lua_State* L) {
    ui::Transition* t = CheckTransition(L, 1);
    const lua_Number scale = luaL_checknumber(L, 2);
    // Zero and negative scales are raised to 0.01, so through this call a script can slow a
    // transition but not freeze it or run it backwards.
    if (t && std::isfinite(scale))
        t->SetTimeScale(static_cast<float>(std::clamp<lua_Number>(scale, 0.01, 100)));
    return 0;
}

// ---- relations ----

constexpr std::pair<const char*, ui::RelationType> kRelationNames[] = {
    {"Left_Left", ui::RelationType::LeftLeft},
    {"Left_Right", ui::RelationType::LeftRight},
    {"Right_Right", ui::RelationType::RightRight},
    {"Right_Left", ui::RelationType::RightLeft},
    {"Top_Top", ui::RelationType::TopTop},
    {"Top_Bottom", ui::RelationType::TopBottom},
    {"Bottom_Bottom", ui::RelationType::BottomBottom},
    {"Bottom_Top", ui::RelationType::BottomTop},
    {"Center_Center", ui::RelationType::CenterCenter},
    {"Middle_Middle", ui::RelationType::MiddleMiddle},
    {"Width", ui::RelationType::Width},
    {"Height", ui::RelationType::Height},
    {"Size", ui::RelationType::Size},
};

// obj:AddRelation(target, UI.RelationType.X, usePercent): the target is the
// object's parent or a sibling, as the toolkit's relations expect; true when
// the relation was made.
int ObjAddRelation(lua_State* L) {
    ui::Object* o = CheckObject(L, 1);
    ui::Object* target = CheckObject(L, 2);
    const lua_Integer type = luaL_checkinteger(L, 3);
    const bool percent = lua_toboolean(L, 4);
    // The 13 names give the upper bound, so 0 to 12 are accepted. This fits only while the enum's
    // values run from 0 without gaps and each one has a row in the table; a new relation type must
    // be added there too.
    constexpr lua_Integer kCount = std::size(kRelationNames);
    // The object needs a parent before siblings are compared; otherwise two unplaced objects would
    // both have a null parent and pass as siblings.
    const bool related = o && target && target != o && o->Parent() &&
                         (target == o->Parent() || target->Parent() == o->Parent());
    if (!related || type < 0 || type >= kCount) {
        lua_pushboolean(L, 0);
        return 1;
    }
    o->AddRelation(target, static_cast<ui::RelationType>(type), percent);
    lua_pushboolean(L, 1);
    return 1;
}

int ObjRemoveRelation(lua_State* L) {
    ui::Object* o = CheckObject(L, 1);
    ui::Object* target = CheckObject(L, 2);
    if (o && target) o->RemoveRelations(target);
    return 0;
}

// ---- the stage ----

// Where a touch is on the stage, in root units (the last touch without an id),
// and whether it is down.
int UiTouchPosition(lua_State* L) {
    const lua_Integer id = luaL_optinteger(L, 1, -1);
    // Clamped before the cast so that the id fits an int. Negative ids all become -1, which asks
    // for the last touch.
    const int touch = static_cast<int>(std::clamp<lua_Integer>(id, -1, 1 << 20));
    const ui::Vec2 p = ui::Root::Inst().TouchPosition(touch);
    lua_pushnumber(L, p.x);
    lua_pushnumber(L, p.y);
    // Without an id the answer is false, even while a finger is down; only a real id is looked up.
    lua_pushboolean(L, touch >= 0 && ui::Root::Inst().IsTouchDown(touch));
    return 3;
}

// The pop-ups each session showed: hidden when it closes, so no tool leaves
// a layer over the program's screens.
struct ShownPopup {
    // Both pointers are weak, so an entry keeps neither a session nor a pop-up alive. Entries that
    // have expired are swept out by UiShowPopup and CloseWidgets.
    std::weak_ptr<Session> session;
    std::weak_ptr<ui::Object> popup;
};
std::vector<ShownPopup>& ShownPopups() {
    // One list shared by all sessions, created on first use; readers pick out their own entries by
    // comparing the session.
    static std::vector<ShownPopup> shown;
    return shown;
}

// UI.ShowPopup(obj, target, upward): a component the script made and has not
// placed shows on the pop-up layer, beside the target when one is given, and
// closes on a touch outside it. Gives whether it is shown.
int UiShowPopup(lua_State* L) {
    // The target is read first, as a plain pointer, so that no owning pointer is alive yet should
    // reading it raise an error.
    ui::Object* target = lua_isnoneornil(L, 2) ? nullptr : CheckObject(L, 2);
    auto popup = CheckShared(L, 1);
    const bool upward = lua_toboolean(L, 3);
    auto session = Current().lock();
    ui::Root& root = ui::Root::Inst();
    auto& shown = ShownPopups();
    // True for a pop-up that this session showed before and that is still up. Such a pop-up may
    // already have a parent, so the test below would refuse to show it again without this
    // exception.
    const bool ownPopup = popup && root.IsPopupShown(popup.get()) &&
                          std::any_of(shown.begin(), shown.end(), [&](const ShownPopup& p) {
                              return p.session.lock() == session && p.popup.lock() == popup;
                          });
    // A component with a parent is refused unless it is this session's own pop-up, so a script
    // can't pull a placed component, or another session's pop-up, onto the layer. A target that is
    // off the stage is refused too.
    if (!session || !session->open || !popup || !popup->IsComponent() ||
        (popup->Parent() && !ownPopup) || (target && !target->OnStage())) {
        lua_pushboolean(L, 0);
        return 1;
    }
    // The root's last argument has the opposite sense to the script's, hence the negation.
    root.ShowPopup(popup, target, !upward);
    std::erase_if(shown, [](const ShownPopup& p) { return p.popup.expired(); });
    // A pop-up that is still up already has an entry, so showing it again beside another target
    // adds no second one.
    if (!ownPopup) shown.push_back({session, popup});
    lua_pushboolean(L, 1);
    return 1;
}

// Hides one pop-up the script showed; never the program's.
int UiHidePopup(lua_State* L) {
    auto popup = CheckShared(L, 1);
    auto session = Current().lock();
    if (!popup || !session) return 0;
    // Only a pair of this session and this pop-up matches; for another session's pop-up, or one
    // the program showed, the loop ends without hiding it.
    for (const auto& p : ShownPopups())
        if (p.session.lock() == session && p.popup.lock() == popup) {
            ui::Root::Inst().HidePopup(popup.get());
            break;
        }
    return 0;
}

int UiIsPopupShown(lua_State* L) {
    auto popup = CheckShared(L, 1);
    // Exists is asked first, so Inst isn't called when there is no root.
    lua_pushboolean(L, popup && ui::Root::Exists() && ui::Root::Inst().IsPopupShown(popup.get()));
    return 1;
}

int NewList(lua_State* L) {
    const ui::Vec2 size = SizeAt(L, 1);
    auto list = NewCounted<ui::List>(L, "a list");
    list->SetSize(size.x, size.y);
    list->SetOverflow(ui::Overflow::Scroll);
    PushOwned(L, list);
    return 1;
}

int NewComboBox(lua_State* L) {
    const ui::Vec2 size = SizeAt(L, 1);
    auto combo = NewCounted<ui::ComboBox>(L, "a combo box");
    combo->SetSize(size.x, size.y);
    PushOwned(L, combo);
    return 1;
}

int NewProgressBar(lua_State* L) {
    const ui::Vec2 size = SizeAt(L, 1);
    auto bar = NewCounted<ui::ProgressBar>(L, "a progress bar");
    bar->SetSize(size.x, size.y);
    PushOwned(L, bar);
    return 1;
}

// A component whose content scrolls (vertically by default; "both" or
// "horizontal" as the third argument).
int NewScrollPane(lua_State* L) {
    const ui::Vec2 size = SizeAt(L, 1);
    // A view into Lua's own string, valid while the argument stays on the stack. A word other than
    // "both" or "horizontal" gives vertical scrolling without an error.
    const std::string_view kind = luaL_optstring(L, 3, "vertical");
    auto pane = NewCounted<ui::Component>(L, "a scroll pane");
    pane->SetSize(size.x, size.y);
    pane->SetOverflow(ui::Overflow::Scroll, kind == "both"         ? ui::ScrollType::Both
                                            : kind == "horizontal" ? ui::ScrollType::Horizontal
                                                                   : ui::ScrollType::Vertical);
    PushOwned(L, pane);
    return 1;
}

}  // namespace

namespace parts {

// Expects uiTable as an absolute stack index: new tables are on top of the stack when it is used,
// and a negative index would then point elsewhere. The object methods are only appended to the
// list here, so the caller must put them to use afterwards.
void InstallWidgets(lua_State* L, int uiTable, Methods& objectMethods) {
    InstallTexts(L, uiTable, objectMethods);
    // Both metatables have to exist before a script can get a controller or transition, since
    // PushPart looks them up by name.
    MakeMeta(L, kControllerMeta,
             {{"GetSelectedIndex", CtrlGetSelectedIndex},
              {"SetSelectedIndex", CtrlSetSelectedIndex},
              {"GetSelectedPage", CtrlGetSelectedPage},
              {"SetSelectedPage", CtrlSetSelectedPage},
              {"GetPageCount", CtrlGetPageCount},
              {"OnChanged", CtrlOnChanged}},
             PartGc);
    MakeMeta(L, kTransitionMeta,
             {{"Play", TransPlay},
              {"PlayReverse", TransPlayReverse},
              {"Stop", TransStop},
              {"IsPlaying", TransIsPlaying},
              {"SetTimeScale", TransSetTimeScale}},
             PartGc);
    lua_createtable(L, 0, static_cast<int>(std::size(kEventNames)));
    for (const auto& [name, type] : kEventNames) {
        // Pushed with its length because a string_view need not end in a zero byte. These strings
        // are what a script passes to AddEventListener as the type.
        lua_pushlstring(L, type.data(), type.size());
        lua_setfield(L, -2, name);
    }
    lua_setfield(L, uiTable, "Events");
    lua_createtable(L, 0, static_cast<int>(std::size(kRelationNames)));
    for (const auto& [name, type] : kRelationNames) {
        // The script gets plain numbers, which ObjAddRelation checks against its range and casts
        // back to the enum.
        lua_pushinteger(L, static_cast<int>(type));
        lua_setfield(L, -2, name);
    }
    lua_setfield(L, uiTable, "RelationType");
    SetFunctions(L, uiTable,
                 {{"TouchPosition", UiTouchPosition},
                  {"ShowPopup", UiShowPopup},
                  {"HidePopup", UiHidePopup},
                  {"IsPopupShown", UiIsPopupShown}});
    SetFunctions(L, uiTable,
                 {{"List", NewList},
                  {"ComboBox", NewComboBox},
                  {"ProgressBar", NewProgressBar},
                  {"ScrollPane", NewScrollPane}});
    // These go into the same list as the text and button methods, so a script may call one on an
    // object of the wrong kind: GetNumItems on something that isn't a list gives 0.
    objectMethods.insert(objectMethods.end(), {{"GetSelectedIndex", ObjGetSelectedIndex},
                                               {"SetSelectedIndex", ObjSetSelectedIndex},
                                               {"GetNumItems", ObjGetNumItems},
                                               {"SetNumItems", ObjSetNumItems},
                                               {"SetItemRenderer", ObjSetItemRenderer},
                                               {"SetItems", ObjSetItems},
                                               {"SetValues", ObjSetValues},
                                               {"GetValue", ObjGetValue},
                                               {"SetValue", ObjSetValue},
                                               {"SetMax", ObjSetMax},
                                               {"GetScroll", ObjGetScroll},
                                               {"SetScroll", ObjSetScroll},
                                               {"GetController", ObjGetController},
                                               {"AddController", ObjAddController},
                                               {"SetItemProvider", ObjSetItemProvider},
                                               {"AddEventListener", ObjAddEventListener},
                                               {"RemoveEventListener", ObjRemoveEventListener},
                                               {"GetTransition", ObjGetTransition},
                                               {"AddRelation", ObjAddRelation},
                                               {"RemoveRelation", ObjRemoveRelation}});
}

// Must run while the session is still alive, because entries are matched by locking their weak
// pointers. Hiding comes first: once the entries are erased, nothing here knows which pop-ups were
// the session's.
void CloseWidgets(const std::shared_ptr<Session>& session) {
    auto& shown = ShownPopups();
    for (const auto& p : shown) {
        auto popup = p.popup.lock();
        // The root may already be gone when a session closes; then there is nothing to hide and
        // only the entries are removed.
        if (popup && p.session.lock() == session && ui::Root::Exists())
            ui::Root::Inst().HidePopup(popup.get());
    }
    // Also drops entries whose session or pop-up no longer exists, while those of other live
    // sessions stay.
    std::erase_if(shown, [&session](const ShownPopup& p) {
        auto s = p.session.lock();
        return !s || s == session || p.popup.expired();
    });
}

}  // namespace parts

}  // namespace LuaBindings
