#pragma once
// The event command records. A command list is one flat list of these, its
// nesting carried by each record's `layer`; `type` names the record's class in
// files, to the interpreter and to the editor. Records are created from their
// type name only through CommandItemModel::CreateByType (the one registry).
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "data/Record.h"

// What a line is to the shape of its list. A head's block follows it: a
// branch's, choice's or loop's (Head) is closed by the first Closing line at
// the head's layer, with its Case lines at that layer and bodies one deeper,
// each body ending with an Insertion line; a route's (RouteHead) is the run of
// RouteStep lines right after it, a shop's (ShopHead) the run of GoodsLine
// lines. Older records are converted as they are read and never reach a list.
enum class LineRole {
    Plain,
    Head,
    RouteHead,
    ShopHead,
    Case,
    Closing,
    Insertion,
    RouteStep,
    GoodsLine,
    Older,
};

// The lines a run acts on; every other line only gives the list its shape.
constexpr bool IsExecutable(LineRole role) {
    return role == LineRole::Plain || role == LineRole::Head || role == LineRole::RouteHead ||
           role == LineRole::ShopHead;
}

// The lines that belong to a head's block, apart from its bodies: case and
// closing lines, route steps, goods lines. The editors never take one alone.
constexpr bool IsBlockPart(LineRole role) {
    return role == LineRole::Case || role == LineRole::Closing || role == LineRole::RouteStep ||
           role == LineRole::GoodsLine;
}

class CommandItemModel : public PolyDerive<CommandItemModel, PolyBase<CommandItemModel>> {
  public:
    int layer = 0;
    std::string type;

    template <class V>
    void Fields(V& v) {
        v("layer", layer);
        v("type", type);
    }

    // The family's registry and reading hooks (see Record.h).
    static constexpr const char* kTypeKey = "type";
    // A new record of the named class with its constructor's values; null for a
    // name that is no command class.
    static std::unique_ptr<CommandItemModel> CreateByType(std::string_view type);
    // The class's own name; a record read as a declared class (a page's route)
    // gets it back in `type` whatever the file said, so class and type agree.
    virtual std::string_view ClassName() const { return {}; }
    // The class's place in CommandClasses; kNoClass for a class not listed there.
    static constexpr std::size_t kNoClass = static_cast<std::size_t>(-1);
    virtual std::size_t ClassIndex() const { return kNoClass; }
    static void AfterReadRecord(CommandItemModel& record) {
        if (!record.ClassName().empty()) record.type = std::string(record.ClassName());
    }
    // Converts an older record into its current command and completes a
    // picture command's parameters; runs on every command record read.
    static void AfterRead(Poly<CommandItemModel>& record);
    // Every registered class name, current and older.
    static std::vector<std::string_view> RegisteredTypes();
    // The record's display line, by its actual class (CommandDisplay).
    std::string ToString() const;
};

using CommandList = std::vector<Poly<CommandItemModel>>;

// A class name usable as a template argument.
template <std::size_t N>
struct TypeName {
    char text[N];
    constexpr TypeName(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
    }
    constexpr std::string_view view() const { return {text, N - 1}; }
};

// Base of every command class: sets `type` to the class's name, after the base
// class's constructor has set its own, and gives the class its line role.
template <class D, TypeName Name, LineRole Role = LineRole::Plain, class B = CommandItemModel>
class Command : public PolyDerive<D, B> {
  public:
    static constexpr std::string_view kTypeName = Name.view();
    static constexpr LineRole kRole = Role;
    Command() { this->type = std::string(kTypeName); }
    std::string_view ClassName() const override { return kTypeName; }
    std::size_t ClassIndex() const override;  // below the class list
};

// The insertion line that closes every list and block body.
class AddModel : public Command<AddModel, "AddModel", LineRole::Insertion> {
  public:
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
    }
};

// A command list holding only its closing insertion line.
CommandList NewCommandList();

class DialogModel : public Command<DialogModel, "DialogModel"> {
  public:
    int place = 0;
    int targetID = 0;
    int showBg = 1;
    int speed = 2;
    Text content;
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("place", place);
        v("targetID", targetID);
        v("showBg", showBg);
        v("speed", speed);
        v("content", content);
    }
};

class OptionModel : public Command<OptionModel, "OptionModel", LineRole::Head> {
  public:
    std::vector<std::string> optionlist;
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("optionlist", optionlist);
    }
};

class VariableModel : public Command<VariableModel, "VariableModel"> {
  public:
    std::vector<int> parm = std::vector<int>(6, 0);
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("parm", parm);
    }
};

class DecideModel : public Command<DecideModel, "DecideModel", LineRole::Head> {
  public:
    std::vector<int> parm = std::vector<int>(6, 0);
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("parm", parm);
    }
};

class PhotoModel : public Command<PhotoModel, "PhotoModel"> {
  public:
    std::vector<int> parm = {0, 0, 0, 0, 100, 100, 0, 0, 0, 0, 0, 0, 0};
    Text path;
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("parm", parm);
        v("path", path);
    }
    // Pads a parameter list of 12 entries or fewer with zeros to 13; a longer
    // list stays as it is.
    void check();
};

class LoopModel : public Command<LoopModel, "LoopModel", LineRole::Head> {
  public:
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
    }
};

class AudioModel : public Command<AudioModel, "AudioModel"> {
  public:
    Text path;
    int optiontype = 0;
    int loop = 0;
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("path", path);
        v("optiontype", optiontype);
        v("loop", loop);
    }
};

class MoveModel : public Command<MoveModel, "MoveModel", LineRole::RouteHead> {
  public:
    int targetID = -1;
    int loop = 0;
    int wait = 0;
    int must = 0;
    CommandList moveList = NewCommandList();
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("targetID", targetID);
        v("loop", loop);
        v("wait", wait);
        v("must", must);
        v("moveList", moveList);
    }
};

class JumpModel : public Command<JumpModel, "JumpModel"> {
  public:
    std::vector<int> parm = std::vector<int>(6, 0);
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("parm", parm);
    }
};

class SysEveModel : public Command<SysEveModel, "SysEveModel"> {
  public:
    int operate = 0;
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("operate", operate);
    }
};

class PictureModel : public Command<PictureModel, "PictureModel"> {
  public:
    std::vector<int> parm = std::vector<int>(6, 0);
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("parm", parm);
    }
};

class AttrModel : public Command<AttrModel, "AttrModel"> {
  public:
    std::vector<int> parm = std::vector<int>(5, 0);
    Text path;
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("parm", parm);
        v("path", path);
    }
};

class ShopModel : public Command<ShopModel, "ShopModel", LineRole::ShopHead> {
  public:
    int sele = 0;
    CommandList stuffs;
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("sele", sele);
        v("stuffs", stuffs);
    }
};

class MoreModel : public Command<MoreModel, "MoreModel"> {
  public:
    std::vector<int> parm = std::vector<int>(3, 0);
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("parm", parm);
    }
};

class ElseModel : public Command<ElseModel, "ElseModel", LineRole::Case> {
  public:
    Text content;
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("content", content);
    }
};

class JudgeEndModel : public Command<JudgeEndModel, "JudgeEndModel", LineRole::Closing> {
  public:
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
    }
};

// One step of a move route, move codes 0 to 28.
class MoveItemModel : public Command<MoveItemModel, "MoveItemModel", LineRole::RouteStep> {
  public:
    int code = 0;
    MoveItemModel() = default;
    explicit MoveItemModel(int moveCode) { code = moveCode; }
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("code", code);
    }
};

// A move-route step with values, move codes 29 to 40.
class JumpItemModel
    : public Command<JumpItemModel, "JumpItemModel", LineRole::RouteStep, MoveItemModel> {
  public:
    std::vector<int> parm = {0, 0};
    JumpItemModel() { code = 29; }
    template <class V>
    void Fields(V& v) {
        MoveItemModel::Fields(v);
        v("parm", parm);
    }
};

// One goods line of a shop: [item type code, record id, price (-1 the record's own)].
class ShopItemModel : public Command<ShopItemModel, "ShopItemModel", LineRole::GoodsLine> {
  public:
    std::vector<int> para;
    ShopItemModel() = default;
    ShopItemModel(int kind, int id, int price) { para = {kind, id, price}; }
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("para", para);
    }
};

// Records of an earlier data version: read and converted at once, never written.
class OperateModel : public Command<OperateModel, "OperateModel", LineRole::Older> {
  public:
    int targetID = 0;
    int operation = 0;
    int data = 0;
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("targetID", targetID);
        v("operation", operation);
        v("data", data);
    }
};

class GotoModel : public Command<GotoModel, "GotoModel", LineRole::Older> {
  public:
    int pos = 0;
    int mapid = -1;
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("pos", pos);
        v("mapid", mapid);
    }
};

class WaitModel : public Command<WaitModel, "WaitModel", LineRole::Older> {
  public:
    int data = 1;
    int operate = 0;
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("data", data);
        v("operate", operate);
    }
};

class JudgeModel : public Command<JudgeModel, "JudgeModel", LineRole::Older> {
  public:
    int targetID = 0;
    int operation = 0;
    int data = 0;
    int elseCond = 0;
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("targetID", targetID);
        v("operation", operation);
        v("data", data);
        v("elseCond", elseCond);
    }
};

class ImageModel : public Command<ImageModel, "ImageModel", LineRole::Older> {
  public:
    int posx = 0;
    int posy = 0;
    int sclx = 100;
    int scly = 100;
    Text path;
    int no = 0;
    int timer = 0;
    int optiontype = 0;
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("posx", posx);
        v("posy", posy);
        v("sclx", sclx);
        v("scly", scly);
        v("path", path);
        v("no", no);
        v("timer", timer);
        v("optiontype", optiontype);
    }
};

class CameraModel : public Command<CameraModel, "CameraModel", LineRole::Older> {
  public:
    int operation = 0;
    int smooth = 0;
    int wait = 0;
    int data = 0;
    int X = 0;
    int Y = 0;
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("operation", operation);
        v("smooth", smooth);
        v("wait", wait);
        v("data", data);
        v("X", X);
        v("Y", Y);
    }
};

// Every command class, current and older, once. The registry that makes
// records from their type names, and every dispatch over the command classes
// (VisitCommand: the display lines, the interpreter's handlers), are built from
// this one list, so a class added here is known to all of them and one left
// out of a dispatch does not compile.
template <class... Ts>
struct CommandClassList {};
using CommandClasses =
    CommandClassList<DialogModel, OptionModel, VariableModel, DecideModel, PhotoModel, LoopModel,
                     AudioModel, MoveModel, JumpModel, SysEveModel, PictureModel, AttrModel,
                     ShopModel, MoreModel, AddModel, ElseModel, JudgeEndModel, MoveItemModel,
                     JumpItemModel, ShopItemModel, OperateModel, GotoModel, WaitModel, JudgeModel,
                     ImageModel, CameraModel>;

namespace command_classes {

template <class T, class... Ts>
constexpr std::size_t IndexOf(CommandClassList<Ts...>) {
    constexpr bool same[] = {std::is_same_v<T, Ts>...};
    for (std::size_t i = 0; i < sizeof...(Ts); ++i)
        if (same[i]) return i;
    return CommandItemModel::kNoClass;
}

template <class... Ts>
constexpr std::size_t CountOf(CommandClassList<Ts...>) {
    return sizeof...(Ts);
}

template <class R, class F, class T>
R Call(const CommandItemModel& command, F& f) {
    return f(static_cast<const T&>(command));
}

template <class R, class F, class... Ts>
R Visit(const CommandItemModel& command, F& f, CommandClassList<Ts...>) {
    using Entry = R (*)(const CommandItemModel&, F&);
    static constexpr Entry kEntries[] = {&Call<R, F, Ts>...};
    const std::size_t i = command.ClassIndex();
    if (i >= sizeof...(Ts)) {
        if constexpr (std::is_void_v<R>)
            return;
        else
            return R();
    }
    return kEntries[i](command, f);
}

template <class F, class... Ts>
void ForEach(F& f, CommandClassList<Ts...>) {
    (f(std::type_identity<Ts>{}), ...);
}

}  // namespace command_classes

template <class D, TypeName Name, LineRole Role, class B>
std::size_t Command<D, Name, Role, B>::ClassIndex() const {
    // A class derived from D without a Command base of its own is not D.
    if (typeid(*this) != typeid(D)) return CommandItemModel::kNoClass;
    return command_classes::IndexOf<D>(CommandClasses{});
}

// The position of T in CommandClasses; kNoClass for an unlisted class.
template <class T>
constexpr std::size_t kCommandClassIndex = command_classes::IndexOf<T>(CommandClasses{});
constexpr std::size_t kCommandClassCount = command_classes::CountOf(CommandClasses{});

// Calls f with the record as its exact class (a jump step as a jump step, not
// as the move step it derives from) and answers what f answers; f must take
// every listed class, so a class added to the list and not to a visitor does
// not compile. A record of no listed class gets R() without a call.
template <class F>
decltype(auto) VisitCommand(const CommandItemModel& command, F&& f) {
    using R = std::invoke_result_t<F&, const DialogModel&>;
    return command_classes::Visit<R>(command, f, CommandClasses{});
}

// Calls f(std::type_identity<T>{}) for every listed class T, in list order.
template <class F>
void ForEachCommandClass(F&& f) {
    command_classes::ForEach(f, CommandClasses{});
}

// The line role of a record's exact class; Older for a record of no listed class.
inline LineRole RoleOf(const CommandItemModel& command) {
    if (command.ClassIndex() >= kCommandClassCount) return LineRole::Older;
    return VisitCommand(
        command, [](const auto& line) { return std::remove_cvref_t<decltype(line)>::kRole; });
}
