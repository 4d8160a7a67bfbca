#include "runtime/interpreter/CommandTable.h"

#include <type_traits>

namespace {

template <class T>
constexpr bool kHandled = IsExecutable(T::kRole);

// The handler of exactly T: an overload for a base class would not do (a jump
// step is no move step to the run).
template <class T>
void Handle(EventExecuteUpdate& run, const T& line) {
    if constexpr (kHandled<T>) {
        constexpr void (*handler)(EventExecuteUpdate&, const T&) = &Commands::Execute;
        handler(run, line);
    }
}

template <class T>
void HandleAny(EventExecuteUpdate& run, const CommandItemModel& item) {
    Handle(run, static_cast<const T&>(item));
}

}  // namespace

CommandTable::Handler CommandTable::Find(std::string_view type) {
    Handler found = nullptr;
    ForEachCommandClass([&](auto kind) {
        using T = typename decltype(kind)::type;
        if constexpr (kHandled<T>)
            if (T::kTypeName == type) found = &HandleAny<T>;
    });
    return found;
}

void CommandTable::Execute(EventExecuteUpdate& run, const CommandItemModel& item) {
    // A line whose type text does not match its class is not the command it claims.
    if (item.ClassName() != item.type) return;
    VisitCommand(item, [&run](const auto& line) { Handle(run, line); });
}

std::vector<std::string_view> CommandTable::HandledTypes() {
    std::vector<std::string_view> types;
    ForEachCommandClass([&](auto kind) {
        using T = typename decltype(kind)::type;
        if (kHandled<T>) types.push_back(T::kTypeName);
    });
    return types;
}

std::vector<std::string_view> CommandTable::StructuralTypes() {
    std::vector<std::string_view> types;
    ForEachCommandClass([&](auto kind) {
        using T = typename decltype(kind)::type;
        if (!kHandled<T>) types.push_back(T::kTypeName);
    });
    return types;
}
