/*
 * Checks bag rows against the save record and changes shortcut ids and held counts, leaving toasts
 * and icons to its callers.
 */
#include "screens/items/ItemRules.h"

#include "data/SaveModels.h"
#include "data/SingleData.h"
#include "data/SystemModels.h"

namespace items {

bool IsOpenBinding(const ButtonBind& bind) {
    return bind.type == 2 && bind.freeze <= 0;
}

Choice ChooseRow(ArchiveModel& save, int tab, int index) {
    const GoodsSaveInfo* entry = save.GetSaveItemAt(tab, index);
    if (!entry) return {kChooseFirst, nullptr};
    if (tab != 0) return {kUnavailable, nullptr};
    auto goods = SingleData::GetGood(entry->id);
    if (!goods) return {kUnavailable, nullptr};
    return {{}, goods};
}

bool ToggleShortcut(ButtonBind& bind, int goodsId) {
    // With 7 bound, choosing 7 leaves -1 and answers false; choosing 9 replaces it and answers
    // true.
    if (bind.id != goodsId) {
        bind.id = goodsId;
        return true;
    }
    bind.id = -1;
    return false;
}

int ConsumeGood(ArchiveModel& save, const GoodsModel& goods) {
    // Only goods with useup 1 are counted down; others pass whatever the held count.
    if (goods.useup != 1) return 1;
    const GoodsSaveInfo* entry = save.GetSave(0, goods.id);
    if (!entry || entry->count <= 0) return 0;
    save.Sub(0, goods.id, 1);
    return 1;
}

}  // namespace items
