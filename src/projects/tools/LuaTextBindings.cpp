// Buttons, text formats, rich texts, text inputs and groups for tool scripts.
#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "projects/tools/LuaBindingParts.h"
#include "ui/Button.h"
#include "ui/Event.h"
#include "ui/List.h"
#include "ui/Object.h"
#include "ui/TextField.h"

namespace LuaBindings {

namespace {

using namespace parts;

constexpr int kMaxFontSize = 400;
constexpr int kMaxInputLength = 100000;

// ---- buttons ----

ui::ButtonMode ModeNamed(const std::string& name) {
    if (name == "check") return ui::ButtonMode::Check;
    if (name == "radio") return ui::ButtonMode::Radio;
    return ui::ButtonMode::Common;
}

const char* ModeName(ui::ButtonMode mode) {
    switch (mode) {
        case ui::ButtonMode::Check:
            return "check";
        case ui::ButtonMode::Radio:
            return "radio";
        case ui::ButtonMode::Common:
            break;
    }
    return "common";
}

// A plain button with a title: "common" (the default), "check" or "radio".
int NewButton(lua_State* L) {
    const ui::Vec2 size = SizeAt(L, 1);
    const char* title = luaL_optstring(L, 3, "");
    const std::string mode = luaL_optstring(L, 4, "common");
    auto button = ui::MakeTextRow(size.x, size.y);
    button->SetText(title);
    button->SetMode(ModeNamed(mode));
    PushOwned(L, button);
    return 1;
}

int ObjIsSelected(lua_State* L) {
    auto* button = dynamic_cast<ui::Button*>(CheckObject(L, 1));
    lua_pushboolean(L, button && button->Selected());
    return 1;
}

int ObjSetSelected(lua_State* L) {
    auto* button = dynamic_cast<ui::Button*>(CheckObject(L, 1));
    if (button) button->SetSelected(lua_toboolean(L, 2));
    return 0;
}

int ObjGetMode(lua_State* L) {
    auto* button = dynamic_cast<ui::Button*>(CheckObject(L, 1));
    if (!button) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushstring(L, ModeName(button->Mode()));
    return 1;
}

int ObjSetMode(lua_State* L) {
    auto* button = dynamic_cast<ui::Button*>(CheckObject(L, 1));
    const std::string mode = luaL_checkstring(L, 2);
    if (button) button->SetMode(ModeNamed(mode));
    return 0;
}

// Whether the object takes touches: a button's own switch (which also shows
// its disabled page); any object's touchable flag otherwise.
int ObjIsEnabled(lua_State* L) {
    ui::Object* o = CheckObject(L, 1);
    if (auto* button = dynamic_cast<ui::Button*>(o))
        lua_pushboolean(L, button->Enabled());
    else
        lua_pushboolean(L, o && o->Touchable());
    return 1;
}

int ObjSetEnabled(lua_State* L) {
    ui::Object* o = CheckObject(L, 1);
    const bool on = lua_toboolean(L, 2);
    if (auto* button = dynamic_cast<ui::Button*>(o))
        button->SetEnabled(on);
    else if (o)
        o->SetTouchable(on);
    return 0;
}

int ObjIsGrayed(lua_State* L) {
    ui::Object* o = CheckObject(L, 1);
    lua_pushboolean(L, o && o->Grayed());
    return 1;
}

int ObjSetGrayed(lua_State* L) {
    if (ui::Object* o = CheckObject(L, 1)) o->SetGrayed(lua_toboolean(L, 2));
    return 0;
}

// A click on the button as a tap would make it (a check button flips).
int ObjFireClick(lua_State* L) {
    auto* button = dynamic_cast<ui::Button*>(CheckObject(L, 1));
    if (button && button->Enabled()) button->FireClick(false);
    return 0;
}

// ---- text formats ----

ui::TextField* FieldOf(ui::Object* o) {
    if (auto* field = dynamic_cast<ui::TextField*>(o)) return field;
    // A button's format is its title's.
    if (auto* button = dynamic_cast<ui::Button*>(o))
        return dynamic_cast<ui::TextField*>(button->TitleObject());
    return nullptr;
}

const char* AlignName(ui::AlignH a) {
    return a == ui::AlignH::Center ? "center" : a == ui::AlignH::Right ? "right" : "left";
}
const char* VAlignName(ui::AlignV a) {
    return a == ui::AlignV::Middle ? "middle" : a == ui::AlignV::Bottom ? "bottom" : "top";
}

// The text's look as a table: size, color {r, g, b, a}, bold, italic,
// underline, align, valign; nil for an object without text.
int ObjGetFormat(lua_State* L) {
    ui::TextField* field = FieldOf(CheckObject(L, 1));
    if (!field) {
        lua_pushnil(L);
        return 1;
    }
    const ui::TextFormat& f = field->Format();
    lua_createtable(L, 0, 7);
    lua_pushinteger(L, f.size);
    lua_setfield(L, -2, "size");
    lua_createtable(L, 4, 0);
    const int channels[4] = {f.color.r, f.color.g, f.color.b, f.color.a};
    for (int i = 0; i < 4; ++i) {
        lua_pushinteger(L, channels[i]);
        lua_rawseti(L, -2, i + 1);
    }
    lua_setfield(L, -2, "color");
    lua_pushboolean(L, f.bold);
    lua_setfield(L, -2, "bold");
    lua_pushboolean(L, f.italic);
    lua_setfield(L, -2, "italic");
    lua_pushboolean(L, f.underline);
    lua_setfield(L, -2, "underline");
    lua_pushstring(L, AlignName(f.align));
    lua_setfield(L, -2, "align");
    lua_pushstring(L, VAlignName(f.valign));
    lua_setfield(L, -2, "valign");
    return 1;
}

// A number field of the table at `index`, or nothing when absent or not finite.
std::optional<lua_Number> NumberField(lua_State* L, int index, const char* name) {
    lua_getfield(L, index, name);
    std::optional<lua_Number> out;
    if (lua_type(L, -1) == LUA_TNUMBER && std::isfinite(lua_tonumber(L, -1)))
        out = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return out;
}

std::optional<bool> BoolField(lua_State* L, int index, const char* name) {
    lua_getfield(L, index, name);
    std::optional<bool> out;
    if (!lua_isnil(L, -1)) out = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return out;
}

std::optional<std::string> StringField(lua_State* L, int index, const char* name) {
    lua_getfield(L, index, name);
    std::optional<std::string> out;
    if (lua_type(L, -1) == LUA_TSTRING) out = lua_tostring(L, -1);
    lua_pop(L, 1);
    return out;
}

// Changes the fields the table names and keeps the others.
int ObjSetFormat(lua_State* L) {
    ui::TextField* field = FieldOf(CheckObject(L, 1));
    luaL_checktype(L, 2, LUA_TTABLE);
    if (!field) return 0;
    ui::TextFormat f = field->Format();
    if (auto size = NumberField(L, 2, "size"))
        f.size = static_cast<int>(std::clamp<lua_Number>(*size, 1, kMaxFontSize));
    lua_getfield(L, 2, "color");
    if (lua_istable(L, -1)) {
        const int t = lua_gettop(L);
        std::uint8_t c[4] = {f.color.r, f.color.g, f.color.b, 255};
        for (int i = 0; i < 4; ++i) {
            lua_rawgeti(L, t, i + 1);
            if (lua_type(L, -1) == LUA_TNUMBER && std::isfinite(lua_tonumber(L, -1)))
                c[i] =
                    static_cast<std::uint8_t>(std::clamp<lua_Number>(lua_tonumber(L, -1), 0, 255));
            lua_pop(L, 1);
        }
        f.color = {c[0], c[1], c[2], c[3]};
    }
    lua_pop(L, 1);
    if (auto b = BoolField(L, 2, "bold")) f.bold = *b;
    if (auto b = BoolField(L, 2, "italic")) f.italic = *b;
    if (auto b = BoolField(L, 2, "underline")) f.underline = *b;
    if (auto a = StringField(L, 2, "align"))
        f.align = *a == "center"  ? ui::AlignH::Center
                  : *a == "right" ? ui::AlignH::Right
                                  : ui::AlignH::Left;
    if (auto a = StringField(L, 2, "valign"))
        f.valign = *a == "middle"   ? ui::AlignV::Middle
                   : *a == "bottom" ? ui::AlignV::Bottom
                                    : ui::AlignV::Top;
    field->SetFormat(f);
    return 0;
}

int ObjSetFontSize(lua_State* L) {
    ui::TextField* field = FieldOf(CheckObject(L, 1));
    const lua_Number size = luaL_checknumber(L, 2);
    if (field && std::isfinite(size))
        field->SetFontSize(static_cast<int>(std::clamp<lua_Number>(size, 1, kMaxFontSize)));
    return 0;
}

int ObjSetBold(lua_State* L) {
    if (ui::TextField* field = FieldOf(CheckObject(L, 1))) field->SetBold(lua_toboolean(L, 2));
    return 0;
}

int ObjSetSingleLine(lua_State* L) {
    if (ui::TextField* field = FieldOf(CheckObject(L, 1)))
        field->SetSingleLine(lua_toboolean(L, 2));
    return 0;
}

// The laid-out text's width and height (zeros for an object without text).
int ObjGetTextSize(lua_State* L) {
    ui::TextField* field = FieldOf(CheckObject(L, 1));
    lua_pushnumber(L, field ? field->TextWidth() : 0);
    lua_pushnumber(L, field ? field->TextHeight() : 0);
    return 2;
}

// ---- rich texts and inputs ----

// A text of the toolkit's markup ([b], [color=#rrggbb], [size=n], [url=...]).
int NewRichText(lua_State* L) {
    std::size_t length = 0;
    const char* markup = luaL_checklstring(L, 1, &length);
    const ui::Vec2 size = SizeAt(L, 2);
    auto text = Counted<ui::RichText>(
        ReserveFor(L, sizeof(ui::RichText) + kObjectOverheadBytes + length, "a rich text"));
    text->SetText(std::string(markup, length));
    text->SetAutoSize(ui::AutoSize::None);
    text->SetSize(size.x, size.y);
    PushOwned(L, text);
    return 1;
}

// An editable one-line text (multi-line when the third argument is true).
int NewTextInput(lua_State* L) {
    const ui::Vec2 size = SizeAt(L, 1);
    auto input = NewCounted<ui::TextInput>(L, "a text input");
    input->SetSize(size.x, size.y);
    input->SetSingleLine(!lua_toboolean(L, 3));
    PushOwned(L, input);
    return 1;
}

// Calls fn with one text the event gives, for as long as the session is open.
// False when the object has all the listeners a tool may give it.
template <class Text>
bool AddTextListener(lua_State* L, std::string_view type, Text text) {
    ui::Object* o = CheckObject(L, 1);
    auto session = Current().lock();
    if (!o || !session || !session->open) return true;
    if (!TakeListenerSlot(*session, o)) return false;
    LuaRef* fn = KeepFunction(L, 2, session);
    std::weak_ptr<Session> weak = session;
    o->AddListener(type, [weak, fn, text](ui::EventContext& ctx) {
        const std::string value = text(ctx);
        CallKept(
            weak, fn,
            [&value](lua_State* S) {
                lua_pushlstring(S, value.data(), value.size());
                return 1;
            },
            0, nullptr);
    });
    return true;
}

template <class Text>
int ListenWithText(lua_State* L, std::string_view type, Text text) {
    CheckObject(L, 1);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    if (!AddTextListener(L, type, text)) return RefuseListener(L);
    return 0;
}

// A rich text's link: fn gets the link's target.
int ObjOnClickLink(lua_State* L) {
    return ListenWithText(L, ui::Events::kClickLink, [](ui::EventContext& ctx) {
        const auto* target = std::any_cast<std::string>(&ctx.data);
        return target ? *target : std::string();
    });
}

std::string SenderText(ui::EventContext& ctx) {
    return ctx.sender ? ctx.sender->Text() : std::string();
}

// An input's text after each edit, and on Enter in a one-line input.
int ObjOnTextChanged(lua_State* L) {
    return ListenWithText(L, ui::Events::kChanged, SenderText);
}
int ObjOnSubmit(lua_State* L) {
    return ListenWithText(L, ui::Events::kSubmit, SenderText);
}

int ObjGetPrompt(lua_State* L) {
    auto* input = dynamic_cast<ui::TextInput*>(CheckObject(L, 1));
    lua_pushstring(L, input ? input->promptText.c_str() : "");
    return 1;
}

int ObjSetPrompt(lua_State* L) {
    auto* input = dynamic_cast<ui::TextInput*>(CheckObject(L, 1));
    const char* prompt = luaL_checkstring(L, 2);
    if (input) {
        input->promptText = prompt;
        input->SetText(input->Text());  // shows the prompt when the input is empty
    }
    return 0;
}

// Code points a user may type (0: no limit); a text set by the script is
// not cut.
int ObjSetMaxLength(lua_State* L) {
    auto* input = dynamic_cast<ui::TextInput*>(CheckObject(L, 1));
    const lua_Number n = luaL_checknumber(L, 2);
    if (input && std::isfinite(n))
        input->maxLength = static_cast<int>(std::clamp<lua_Number>(n, 0, kMaxInputLength));
    return 0;
}

int ObjGetMaxLength(lua_State* L) {
    auto* input = dynamic_cast<ui::TextInput*>(CheckObject(L, 1));
    lua_pushinteger(L, input ? input->maxLength : 0);
    return 1;
}

int ObjSetEditable(lua_State* L) {
    if (auto* input = dynamic_cast<ui::TextInput*>(CheckObject(L, 1)))
        input->editable = lua_toboolean(L, 2);
    return 0;
}

int ObjSetPassword(lua_State* L) {
    if (auto* input = dynamic_cast<ui::TextInput*>(CheckObject(L, 1))) {
        input->password = lua_toboolean(L, 2);
        input->SetText(input->Text());
    }
    return 0;
}

int ObjRequestFocus(lua_State* L) {
    auto* input = dynamic_cast<ui::TextInput*>(CheckObject(L, 1));
    if (input && input->OnStage()) input->RequestFocus();
    return 0;
}

// ---- groups ----

// A group a script made. The toolkit's members point at their group without
// owning it, so this one lets go of its members when it goes, however that
// happens (disposed, or collected when the script drops it).
class ScriptGroup : public ui::Group {
  public:
    ~ScriptGroup() override { Release(); }
    void Dispose() override {
        Release();
        ui::Group::Dispose();
    }
    void Add(ui::Object* member) {
        member->SetGroup(this);
        member->HandleVisibleChanged();
        std::erase_if(members_, [](const auto& w) { return w.expired(); });
        members_.push_back(member->weak_from_this());
    }
    void Release() {
        for (const auto& w : members_)
            if (auto m = w.lock(); m && m->GetGroup() == this) m->SetGroup(nullptr);
        members_.clear();
    }

  private:
    std::vector<std::weak_ptr<ui::Object>> members_;
};

int NewGroup(lua_State* L) {
    PushOwned(L, std::make_shared<ScriptGroup>());
    return 1;
}

// Joins an object to a group beside it (both children of one component);
// a member's shown state follows its group's visibility.
int ObjAddMember(lua_State* L) {
    auto* group = dynamic_cast<ScriptGroup*>(CheckObject(L, 1));
    ui::Object* member = CheckObject(L, 2);
    if (!group || !member || member == group || dynamic_cast<ui::Group*>(member)) {
        lua_pushboolean(L, 0);
        return 1;
    }
    if (!group->Parent() || member->Parent() != group->Parent()) {
        lua_pushboolean(L, 0);
        return 1;
    }
    group->Add(member);
    lua_pushboolean(L, 1);
    return 1;
}

int ObjRemoveMember(lua_State* L) {
    auto* group = dynamic_cast<ui::Group*>(CheckObject(L, 1));
    ui::Object* member = CheckObject(L, 2);
    if (group && member && member->GetGroup() == group) {
        member->SetGroup(nullptr);
        member->HandleVisibleChanged();
    }
    return 0;
}

int ObjGetGroup(lua_State* L) {
    ui::Object* o = CheckObject(L, 1);
    ui::Group* group = o ? o->GetGroup() : nullptr;
    if (!group || group->Disposed()) {
        lua_pushnil(L);
        return 1;
    }
    PushObject(L, group->shared_from_this());
    return 1;
}

int ObjIsVisible(lua_State* L) {
    ui::Object* o = CheckObject(L, 1);
    lua_pushboolean(L, o && o->Visible());
    return 1;
}

// Whether the object is shown: its own flag, its display gear and its group.
int ObjIsShown(lua_State* L) {
    ui::Object* o = CheckObject(L, 1);
    lua_pushboolean(L, o && o->InternalVisible());
    return 1;
}

}  // namespace

namespace parts {

void ReleaseLinks(ui::Object* object, bool subtree) {
    if (!object) return;
    // Members of a group going away would keep pointing at it.
    if (auto* group = dynamic_cast<ui::Group*>(object)) {
        if (auto* script = dynamic_cast<ScriptGroup*>(group)) script->Release();
        if (ui::Component* parent = group->Parent())
            for (const auto& sibling : parent->Children())
                if (sibling->GetGroup() == group) sibling->SetGroup(nullptr);
    }
    // A member leaving its group's parent would point at a group that dies
    // with that parent.
    if (!subtree && object->GetGroup() && !dynamic_cast<ScriptGroup*>(object->GetGroup()))
        object->SetGroup(nullptr);
    // A button of a radio group listens to its parent's controller, which
    // outlives a button disposed on its own and dies with the parent a moved
    // button has left.
    if (auto* button = dynamic_cast<ui::Button*>(object); button && button->relatedController)
        button->SetRelatedController(nullptr, {});
    if (auto* component = dynamic_cast<ui::Component*>(object); component && subtree)
        for (const auto& child : component->Children()) ReleaseLinks(child.get(), true);
}

void InstallTexts(lua_State* L, int uiTable, Methods& objectMethods) {
    SetFunctions(L, uiTable,
                 {{"Button", NewButton},
                  {"RichText", NewRichText},
                  {"TextInput", NewTextInput},
                  {"Group", NewGroup}});
    objectMethods.insert(objectMethods.end(), {{"IsSelected", ObjIsSelected},
                                               {"SetSelected", ObjSetSelected},
                                               {"GetMode", ObjGetMode},
                                               {"SetMode", ObjSetMode},
                                               {"IsEnabled", ObjIsEnabled},
                                               {"SetEnabled", ObjSetEnabled},
                                               {"IsGrayed", ObjIsGrayed},
                                               {"SetGrayed", ObjSetGrayed},
                                               {"FireClick", ObjFireClick},
                                               {"GetFormat", ObjGetFormat},
                                               {"SetFormat", ObjSetFormat},
                                               {"SetFontSize", ObjSetFontSize},
                                               {"SetBold", ObjSetBold},
                                               {"SetSingleLine", ObjSetSingleLine},
                                               {"GetTextSize", ObjGetTextSize},
                                               {"OnClickLink", ObjOnClickLink},
                                               {"OnTextChanged", ObjOnTextChanged},
                                               {"OnSubmit", ObjOnSubmit},
                                               {"GetPrompt", ObjGetPrompt},
                                               {"SetPrompt", ObjSetPrompt},
                                               {"GetMaxLength", ObjGetMaxLength},
                                               {"SetMaxLength", ObjSetMaxLength},
                                               {"SetEditable", ObjSetEditable},
                                               {"SetPassword", ObjSetPassword},
                                               {"RequestFocus", ObjRequestFocus},
                                               {"AddMember", ObjAddMember},
                                               {"RemoveMember", ObjRemoveMember},
                                               {"GetGroup", ObjGetGroup},
                                               {"IsVisible", ObjIsVisible},
                                               {"IsShown", ObjIsShown}});
}

}  // namespace parts

}  // namespace LuaBindings
