#pragma once
// What the bag may do with its rows and its two shortcut buttons, over the save
// record and the item lists: which bindings the player may change, what a
// second choice of a row does, and the toggling of a shortcut.
#include <functional>
#include <memory>
#include <string>

struct ArchiveModel;
struct ButtonBind;
struct GoodsModel;

namespace items {

constexpr const char* kChooseFirst = "请选择";
constexpr const char* kUnavailable = "不可用";
constexpr const char* kNotEnough = "没有足够物品";

// A binding the player may change from the bag: goods, not fixed by the project.
bool IsOpenBinding(const ButtonBind& bind);

// The second choice of a row: use it (0) or bind it to shortcut 0 or 1 (1, 2).
struct Choice {
    std::string refusal;  // the toast when refused, else empty
    std::shared_ptr<GoodsModel> goods;
};
// The row at `index` of tab `tab`: refused with "请选择" when there is no entry,
// with "不可用" when its record is not goods or does not exist.
Choice ChooseRow(ArchiveModel& save, int tab, int index);

// Binds the goods to the shortcut, or unbinds them when they are bound there
// already. Answers whether the shortcut now holds them.
bool ToggleShortcut(ButtonBind& bind, int goodsId);

// The inventory side of using goods: a consumable loses one piece (its entry
// goes at 0); it cannot be used when none is held. Answers 1 when used.
int ConsumeGood(ArchiveModel& save, const GoodsModel& goods);

}  // namespace items
