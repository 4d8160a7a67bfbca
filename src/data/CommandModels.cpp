/*
 * Expands the class list into one name-to-factory map, which creation by name and the name listing
 * both read.
 */
#include "data/CommandModels.h"

#include <unordered_map>

namespace {

using Factory = std::unique_ptr<CommandItemModel> (*)();

template <class... Ts>
std::unordered_map<std::string_view, Factory> MakeRegistry(CommandClassList<Ts...>) {
    // The key views point at static template-argument text, so they stay valid as long as the map.
    return {{Ts::kTypeName,
             []() -> std::unique_ptr<CommandItemModel> { return std::make_unique<Ts>(); }}...};
}

const std::unordered_map<std::string_view, Factory>& Registry() {
    // Built on the first call, so it also works during another file's static initialisation.
    static const auto registry = MakeRegistry(CommandClasses{});
    return registry;
}

}  // namespace

std::unique_ptr<CommandItemModel> CommandItemModel::CreateByType(std::string_view type) {
    const auto& registry = Registry();
    auto it = registry.find(type);
    if (it == registry.end()) return nullptr;
    return it->second();
}

std::vector<std::string_view> CommandItemModel::RegisteredTypes() {
    std::vector<std::string_view> names;
    // Names come out in hash order, not class-list order.
    for (const auto& [name, factory] : Registry()) names.push_back(name);
    return names;
}

CommandList NewCommandList() {
    CommandList list;
    list.emplace_back(AddModel{});
    return list;
}

void PhotoModel::check() {
    // Ten entries gain three zeros, making index 12 valid.
    if (parm.size() <= 12) parm.resize(13, 0);
}
