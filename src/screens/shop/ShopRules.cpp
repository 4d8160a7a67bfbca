/*
 * Answers price and greying questions from the shop record and the item records, then turns one
 * question into a deal and books it on the save. A line's own price is tried first and a negative
 * one falls back to the item record's prince, both for buying and for selling. Quantity works in
 * order: Open fixes the price and range, Apply moves gold and pieces within that range, and Settle
 * clears an entry that has run out. Open and SellGreyed share the same gold cap arithmetic.
 */
#include "screens/shop/ShopRules.h"

#include <algorithm>
#include <limits>

#include "data/CheckedAccess.h"
#include "data/CommandModels.h"
#include "data/SaveModels.h"
#include "data/SingleData.h"

namespace shop {
namespace {
long long ClampGold(long long gold) {
    return std::clamp<long long>(gold, 0, ArchiveModel::kGoldMax);
}
// Pieces that can still be paid for under the gold cap at this price.
long long RoomUnderCap(int gold, int price) {
    // A price of 0 never fills the purse, so the room is unlimited; returning here also avoids a
    // division by zero.
    if (price <= 0) return std::numeric_limits<int>::max();
    // Whole pieces only: with 100 gold left below the cap and a price of 30, the room is 3. Gold
    // already above the cap gives 0, not a negative count.
    return std::max<long long>(0, (ArchiveModel::kGoldMax - static_cast<long long>(gold)) / price);
}
}  // namespace

int ShopRules::LineCount() const {
    return shop_ ? static_cast<int>(shop_->stuffs.size()) : 0;
}

int ShopRules::Sele() const {
    return shop_ ? shop_->sele : BuyAndSell;
}

std::optional<Line> ShopRules::LineAt(int index) const {
    if (!shop_) return std::nullopt;
    const auto* poly = CheckedAt(shop_->stuffs, index);
    if (!poly) return std::nullopt;
    const auto* item = poly->As<ShopItemModel>();
    if (!item) return std::nullopt;
    Line line;
    line.type = CheckedGet(item->para, 0, 0);
    line.id = CheckedGet(item->para, 1, 0);
    line.price = CheckedGet(item->para, 2, -1);
    return line;
}

int ShopRules::GetPrince(int type, int id) const {
    for (int i = 0; i < LineCount(); ++i) {
        auto line = LineAt(i);
        // The first matching line decides even when its price is open; a later line for the same
        // item is not consulted.
        if (line && line->type == type && line->id == id) return line->price < 0 ? -1 : line->price;
    }
    return -1;
}

std::optional<int> ShopRules::BuyUnitPrice(int index) const {
    auto line = LineAt(index);
    if (!line) return std::nullopt;
    const auto record = SingleData::GetItemInfo(line->type, line->id);
    if (!record) return std::nullopt;
    return line->price >= 0 ? line->price : record->prince;
}

bool ShopRules::BuyGreyed(int index, int gold) const {
    auto price = BuyUnitPrice(index);
    if (!price || *price < 0) return true;
    return gold < *price || Sele() == SellOnly;
}

std::optional<int> ShopRules::SellUnitPrice(int type, int id) const {
    const auto record = SingleData::GetItemInfo(type, id);
    if (!record) return std::nullopt;
    const int listed = GetPrince(type, id);
    return listed >= 0 ? listed : record->prince;
}

bool ShopRules::SellGreyed(int type, int id, int gold) const {
    const auto record = SingleData::GetItemInfo(type, id);
    if (!record) return true;
    const int listed = GetPrince(type, id);
    switch (Sele()) {
        case SellOnly:
            // A sell-only shop takes just the items it lists with a price of their own; the
            // record's price does not count here.
            if (listed < 0) return true;
            break;
        case BuyOnly:
            return true;
        default:
            // A shop that does both also takes unlisted items, as long as either the line or the
            // record gives a price.
            if (record->prince < 0 && listed < 0) return true;
            break;
    }
    // The cases above have returned for items without a price, so this is 0 or more.
    const int price = listed >= 0 ? listed : record->prince;
    return RoomUnderCap(gold, price) < 1;
}

void NumberField::Init(int min, int max) {
    minValue = min;
    maxValue = max;
    value = min;
}

void NumberField::SetValue(int v) {
    if (v < minValue)
        value = minValue;
    else if (v > maxValue)
        value = maxValue;
    else
        value = v;
}

std::string Question::ToString() const {
    return std::to_string(type) + ":" + std::to_string(id) + ":" + std::to_string(buy) + ":" +
           std::to_string(prince);
}

std::optional<Deal> Quantity::Open(ArchiveModel& save, const Question& question) {
    const auto record = SingleData::GetItemInfo(question.type, question.id);
    if (!record) return std::nullopt;
    Deal deal;
    deal.type = question.type;
    deal.id = question.id;
    // Any buy value other than 1 is handled as a sale.
    deal.buying = question.buy == 1;
    deal.unitPrice = question.prince < 0 ? record->prince : question.prince;
    if (deal.unitPrice < 0) return std::nullopt;
    deal.min = 1;
    if (deal.buying) {
        // 100 gold at a price of 30 allows 3 pieces; a free item would divide by zero, so it gets
        // the fixed limit of 99.
        deal.max = deal.unitPrice >= 1 ? save.gold / deal.unitPrice : kFreeMax;
    } else {
        const GoodsSaveInfo* held = save.GetSave(question.type, question.id);
        const long long room = RoomUnderCap(save.gold, deal.unitPrice);
        // The smaller of the pieces held and the pieces that can still be paid for: 5 held with
        // room for 3 gives 3.
        deal.max = static_cast<int>(std::min<long long>(held ? held->count : 0, room));
    }
    if (deal.max < deal.min) return std::nullopt;
    return deal;
}

void Quantity::Apply(ArchiveModel& save, const Deal& deal, int n) {
    // Clamping needs min <= max, which holds for every deal Open returns.
    n = std::clamp(n, deal.min, deal.max);
    // Fetched before the gold moves, so a missing entry leaves the save's gold unchanged.
    GoodsSaveInfo* entry = save.AddCheck(deal.type, deal.id, 0);
    if (!entry) return;
    // Widened before multiplying, since price times pieces can exceed an int.
    const long long total = static_cast<long long>(deal.unitPrice) * n;
    if (deal.buying) {
        save.gold = static_cast<int>(ClampGold(save.gold - total));
        // The count stops at the largest int instead of wrapping to a negative number.
        entry->count = static_cast<int>(std::min<long long>(
            static_cast<long long>(entry->count) + n, std::numeric_limits<int>::max()));
    } else {
        save.gold = static_cast<int>(ClampGold(save.gold + total));
        entry->count -= n;
    }
}

void Quantity::Settle(ArchiveModel& save, int type, int id) {
    const GoodsSaveInfo* entry = save.GetSave(type, id);
    if (entry && entry->count <= 0) save.RemoveSave(type, id);
}

}  // namespace shop
