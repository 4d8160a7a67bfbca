/*
 * Moves an enemy's values between its record and the panel, keeping no state of its own. Show
 * repairs the record and fills the inputs, and Read takes them back with the stored numbers as
 * fallbacks. Drops bypass Read: StoreDrop writes them and DropName makes their captions. One table
 * drives the bounds, display and reading of the stats, which keeps the three in step.
 */
#include "editor/database/pages/EnemyForm.h"

#include <array>

#include "data/EventConst.h"
#include "data/SingleData.h"
#include "editor/database/FormFields.h"
#include "frame/views/widgets/UI_textBGLBtn.h"
#include "ui/List.h"

namespace EnemyForm {

namespace {

using EventEditor::UI_EnemyPanel;
using EventEditor::UI_SliderInput;

constexpr std::size_t kStatCount = 5;
// The member pointer names an input without a panel; view.*f.input then finds it in whichever
// panel is passed.
struct StatField {
    UI_SliderInput* UI_EnemyPanel::*input;
    int max;
};
// Entry i belongs to enemy.parm[i]: entry 0 is life with a maximum of 9999, entry 4 is luck with
// 999. A changed order would show and store values under the wrong stat.
constexpr std::array<StatField, kStatCount> kStats = {{
    {&UI_EnemyPanel::m_life, 9999},
    {&UI_EnemyPanel::m_attack, 999},
    {&UI_EnemyPanel::m_defend, 999},
    {&UI_EnemyPanel::m_agility, 999},
    {&UI_EnemyPanel::m_luck, 999},
}};
constexpr int kStatMin = 1, kRewardMax = 999999, kNoWeapon = -1;
constexpr int kGoods = 1, kWeapon = 2;

void ShowDrops(UI_EnemyPanel& view, const EnemyModel* enemy) {
    // Raising kShownDrops needs another button here as well: a slot without one is null, and the
    // loop skips it.
    std::array<EventEditor::UI_textBGLBtn*, kShownDrops> buttons = {view.m_drop1, view.m_drop2};
    for (int n = 0; n < kShownDrops; ++n) {
        auto* button = buttons[static_cast<std::size_t>(n)];
        if (!button) continue;
        button->SetText(enemy ? DropName(ShownDrop(*enemy, n)) : EventConst::NullStr);
    }
}

}  // namespace

void SetBounds(UI_EnemyPanel& view) {
    FormFields::Bounds(view.m_exp, 0, kRewardMax);
    FormFields::Bounds(view.m_gold, 0, kRewardMax);
    for (const StatField& f : kStats) FormFields::Bounds(view.*f.input, kStatMin, f.max);
}

void FillWeapons(UI_EnemyPanel& view) {
    ComboItems items;
    SingleData::InitWeaponDropBox(items, true, -1);
    view.m_weapon->Fill(items);
}

void ShowWeapon(UI_EnemyPanel& view, int weaponid) {
    view.m_weapon->SelectId(weaponid);
    // No value after the selection means that no entry has this id. The none entry is chosen
    // instead, and a later Read then stores -1.
    if (!view.m_weapon->Value()) view.m_weapon->SelectId(kNoWeapon);
}

void Show(UI_EnemyPanel& view, EnemyModel& enemy) {
    // The repair has to come first, since the loop below reads parm[0] to parm[4] without looking
    // at the size.
    enemy.CheckData();
    FormFields::Show(view.m_gold, enemy.gold);
    FormFields::Show(view.m_exp, enemy.exp);
    for (std::size_t i = 0; i < kStatCount; ++i)
        FormFields::Show(view.*kStats[i].input, enemy.parm[i]);
    ShowDrops(view, &enemy);
    ShowWeapon(view, enemy.weaponid);
    FormFields::ShowCombo(view.m_camp, enemy.camp);
    view.m_behave->SetNumItems(static_cast<int>(enemy.behave.size()));
}

void ShowNone(UI_EnemyPanel& view) {
    FormFields::Show(view.m_gold, 0);
    FormFields::Show(view.m_exp, 0);
    for (const StatField& f : kStats) FormFields::Show(view.*f.input, kStatMin);
    ShowDrops(view, nullptr);
    view.m_camp->SetValue("0");
    view.m_behave->SetNumItems(0);
}

void Read(const UI_EnemyPanel& view, EnemyModel& enemy) {
    // With fewer than five stats nothing is read at all, so the record is not left half written.
    if (enemy.parm.size() < kStatCount) return;
    enemy.gold = FormFields::IntegerOf(view.m_gold, enemy.gold);
    enemy.exp = FormFields::IntegerOf(view.m_exp, enemy.exp);
    for (std::size_t i = 0; i < kStatCount; ++i)
        enemy.parm[i] = FormFields::IntegerOf(view.*kStats[i].input, enemy.parm[i]);
    enemy.weaponid = FormFields::ComboInt(view.m_weapon).value_or(kNoWeapon);
    // A side the combo does not list is kept as stored.
    if (const auto camp = FormFields::ComboInt(view.m_camp)) enemy.camp = *camp;
}

std::string DropName(const DropModel& drop) {
    // Kind 0 returns before any lookup. Goods named Potion with denominator 20 give "Potion1/20";
    // a kind other than 0, 1 and 2 is looked up as armor.
    if (drop.kind == 0) return EventConst::NullStr;
    std::string name;
    if (drop.kind == kGoods)
        name = SingleData::GetGoodName(drop.id);
    else if (drop.kind == kWeapon)
        name = SingleData::GetWeaponName(drop.id);
    else
        name = SingleData::GetArmorName(drop.id);
    return name + "1/" + std::to_string(drop.denominator);
}

DropModel ShownDrop(const EnemyModel& enemy, int n) {
    // A missing drop is answered with a default one; looking at a short list does not lengthen it.
    if (n < 0 || n >= static_cast<int>(enemy.dropItems.size())) return DropModel{};
    return enemy.dropItems[static_cast<std::size_t>(n)];
}

void StoreDrop(EnemyModel& enemy, int n, DropModel drop) {
    if (n < 0 || n >= kShownDrops) return;
    // The position in the list is the button number. Storing n = 1 in an empty list makes two
    // entries, the first a default drop; entries beyond the shown ones are kept.
    if (static_cast<int>(enemy.dropItems.size()) <= n)
        enemy.dropItems.resize(static_cast<std::size_t>(n) + 1);
    enemy.dropItems[static_cast<std::size_t>(n)] = std::move(drop);
}

}  // namespace EnemyForm
