#include "runtime/interpreter/CommandTable.h"

#include <array>
#include <utility>

namespace {

struct Entry {
    std::string_view type;
    CommandTable::Handler handler;
};

constexpr std::array<Entry, 14> kHandled = {{
    {"DialogModel", &Commands::Dialog},
    {"MoreModel", &Commands::More},
    {"JumpModel", &Commands::Jump},
    {"PhotoModel", &Commands::Image},
    {"AudioModel", &Commands::Audio},
    {"MoveModel", &Commands::MoveList},
    {"OptionModel", &Commands::Option},
    {"DecideModel", &Commands::Judge},
    {"PictureModel", &Commands::Picture},
    {"SysEveModel", &Commands::SystemExe},
    {"ShopModel", &Commands::Shop},
    {"VariableModel", &Commands::Variable},
    {"AttrModel", &Commands::Attr},
    {"LoopModel", &Commands::LoopHead},
}};

// Lines that only give a list its structure, and records of an earlier data
// version that are converted into current commands as they are read.
constexpr std::array<std::string_view, 11> kStructural = {
    "AddModel",     "ElseModel", "JudgeEndModel", "MoveItemModel", "JumpItemModel", "ShopItemModel",
    "OperateModel", "GotoModel", "WaitModel",     "JudgeModel",    "ImageModel",
};
// CameraModel is converted on reading as well.
constexpr std::string_view kAlsoConverted = "CameraModel";

}  // namespace

CommandTable::Handler CommandTable::Find(std::string_view type) {
    for (const Entry& entry : kHandled) {
        if (entry.type == type) return entry.handler;
    }
    return nullptr;
}

void CommandTable::Execute(EventExecuteUpdate& run, const CommandItemModel& item) {
    // A line whose type text does not match its class is not the command it claims.
    if (item.ClassName() != item.type) return;
    if (Handler handler = Find(item.type)) handler(run, item);
}

std::vector<std::string_view> CommandTable::HandledTypes() {
    std::vector<std::string_view> types;
    for (const Entry& entry : kHandled) types.push_back(entry.type);
    return types;
}

std::vector<std::string_view> CommandTable::StructuralTypes() {
    std::vector<std::string_view> types(kStructural.begin(), kStructural.end());
    types.push_back(kAlsoConverted);
    return types;
}
