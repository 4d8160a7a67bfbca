#pragma once
// The event command records. A command list is one flat list of these, its
// nesting carried by each record's `layer`; `type` names the record's class in
// files, to the interpreter and to the editor. Records are created from their
// type name only through CommandItemModel::CreateByType (the one registry).
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/Record.h"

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
// class's constructor has set its own.
template <class D, TypeName Name, class B = CommandItemModel>
class Command : public PolyDerive<D, B> {
  public:
    static constexpr std::string_view kTypeName = Name.view();
    Command() { this->type = std::string(kTypeName); }
    std::string_view ClassName() const override { return kTypeName; }
};

// The insertion line that closes every list and block body.
class AddModel : public Command<AddModel, "AddModel"> {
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

class OptionModel : public Command<OptionModel, "OptionModel"> {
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

class DecideModel : public Command<DecideModel, "DecideModel"> {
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

class LoopModel : public Command<LoopModel, "LoopModel"> {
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

class MoveModel : public Command<MoveModel, "MoveModel"> {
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

class ShopModel : public Command<ShopModel, "ShopModel"> {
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

class ElseModel : public Command<ElseModel, "ElseModel"> {
  public:
    Text content;
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
        v("content", content);
    }
};

class JudgeEndModel : public Command<JudgeEndModel, "JudgeEndModel"> {
  public:
    template <class V>
    void Fields(V& v) {
        CommandItemModel::Fields(v);
    }
};

// One step of a move route, move codes 0 to 28.
class MoveItemModel : public Command<MoveItemModel, "MoveItemModel"> {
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
class JumpItemModel : public Command<JumpItemModel, "JumpItemModel", MoveItemModel> {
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
class ShopItemModel : public Command<ShopItemModel, "ShopItemModel"> {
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
class OperateModel : public Command<OperateModel, "OperateModel"> {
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

class GotoModel : public Command<GotoModel, "GotoModel"> {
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

class WaitModel : public Command<WaitModel, "WaitModel"> {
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

class JudgeModel : public Command<JudgeModel, "JudgeModel"> {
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

class ImageModel : public Command<ImageModel, "ImageModel"> {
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

class CameraModel : public Command<CameraModel, "CameraModel"> {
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
// (the display lines), are built from this one list, so a class added here is
// known to all of them and one left out of a dispatch does not compile.
template <class... Ts>
struct CommandClassList {};
using CommandClasses =
    CommandClassList<DialogModel, OptionModel, VariableModel, DecideModel, PhotoModel, LoopModel,
                     AudioModel, MoveModel, JumpModel, SysEveModel, PictureModel, AttrModel,
                     ShopModel, MoreModel, AddModel, ElseModel, JudgeEndModel, MoveItemModel,
                     JumpItemModel, ShopItemModel, OperateModel, GotoModel, WaitModel, JudgeModel,
                     ImageModel, CameraModel>;
