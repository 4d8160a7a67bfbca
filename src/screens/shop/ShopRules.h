#pragma once
// What a shop visit may do, over the shop command's record, the item lists and
// the save record: the prices of the buy lines and of the inventory, which rows
// are greyed, and the quantity question's range and arithmetic. No drawing:
// the shop screen and its quantity pop-up show what these answer.
#include <optional>
#include <string>

struct ArchiveModel;
struct ItemModel;
class ShopModel;

namespace shop {

constexpr const char* kRefused = "不可操作";
constexpr const char* kChooseFirst = "请选择";

// One goods line: item type code (0 goods, 1 weapon, 2 armor), record id and
// price (negative: the record's own).
struct Line {
    int type = 0;
    int id = 0;
    int price = -1;
};

class ShopRules {
  public:
    enum Sele { BuyAndSell = 0, BuyOnly = 1, SellOnly = 2 };

    explicit ShopRules(const ShopModel* shop) : shop_(shop) {}

    int LineCount() const;
    std::optional<Line> LineAt(int index) const;
    int Sele() const;

    // The price of the first line naming the item, -1 when none does or that
    // line names no price of its own.
    int GetPrince(int type, int id) const;
    // The unit price of a buy line: its own, else the record's; none when the
    // line names no record.
    std::optional<int> BuyUnitPrice(int index) const;
    // Greyed: no record, a sell-only shop, a price the gold does not reach, or
    // a unit price below 0 (a record and a line that both leave the price open
    // would pay the buyer).
    bool BuyGreyed(int index, int gold) const;

    // The unit price the shop pays for an inventory item: its line's price,
    // else the record's own.
    std::optional<int> SellUnitPrice(int type, int id) const;
    // Greyed: no record, a buy-only shop, a shop that will not buy it, or gold
    // already at its cap, so that a sale would be paid nothing.
    bool SellGreyed(int type, int id, int gold) const;

  private:
    const ShopModel* shop_;
};

// The number field of the quantity question: a value held inside inclusive
// bounds.
class NumberField {
  public:
    void Init(int min, int max);
    void SetValue(int v);
    void AddClick() { SetValue(value + 1 > maxValue ? maxValue : value + 1); }
    void SubClick() { SetValue(value - 1 < minValue ? minValue : value - 1); }

    int minValue = 0;
    int maxValue = 0;
    int value = 0;
};

// The quantity question handed to the pop-up: type, id, buy (1) or sell (2),
// the shop's unit price (negative: the record's own) and where it shows.
struct Question {
    int type = 0;
    int id = 0;
    int buy = 1;
    int prince = -1;
    float x = 0;
    float y = 0;
    // type, id, buy and prince joined by ":".
    std::string ToString() const;
};

// The range and price of one question, ready for the number field.
struct Deal {
    int type = 0;
    int id = 0;
    bool buying = true;
    int unitPrice = 0;
    int min = 1;
    int max = 1;
};

class Quantity {
  public:
    static constexpr int kFreeMax = 99;

    // The deal a question opens, or none when it must be refused: no record,
    // a negative unit price, nothing affordable, nothing held, or no room
    // under the gold cap for even one sale.
    static std::optional<Deal> Open(ArchiveModel& save, const Question& question);
    // Moves gold and the inventory for n pieces (n is clamped to the deal).
    // The inventory entry is made when missing; Settle removes it again when
    // nothing is left.
    static void Apply(ArchiveModel& save, const Deal& deal, int n);
    // Drops the item's inventory entry when its count is 0 or less.
    static void Settle(ArchiveModel& save, int type, int id);
};

}  // namespace shop
