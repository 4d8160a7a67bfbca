/*
 * Moves an armor record into the armor page's form and back. SetUp must run once before Show, and
 * Read takes the form's values back into the record. kStats ties each stat input to a position in
 * parm, so Show and Read both depend on its order.
 */
#include "editor/database/pages/ArmorForm.h"

#include <array>

#include "data/EventConst.h"
#include "editor/database/FormFields.h"

namespace ArmorForm {

namespace {

using EventEditor::UI_ArmorPanel;
using EventEditor::UI_SliderInput;

constexpr std::size_t kParmCount = 5;
constexpr std::array<UI_SliderInput * UI_ArmorPanel::*, kParmCount> kStats = {
    &UI_ArmorPanel::m_life, &UI_ArmorPanel::m_attack, &UI_ArmorPanel::m_defend,
    &UI_ArmorPanel::m_agility, &UI_ArmorPanel::m_luck};
constexpr int kBonusMin = -999, kBonusMax = 999, kPriceMin = 1, kPriceMax = 999999;

}  // namespace

void SetUp(UI_ArmorPanel& view) {
    for (auto input : kStats) FormFields::Bounds(view.*input, kBonusMin, kBonusMax);
    FormFields::Bounds(view.m_price, kPriceMin, kPriceMax);
    view.m_part->SetItems(EventConst::armorname);
    view.m_part->SetValues(EventConst::armorno);
}

void Show(UI_ArmorPanel& view, ArmorModel& armor) {
    // Must come first: the loop below indexes parm[0] to parm[4] without a check of its own.
    armor.CheckDate();
    view.m_describe->setText(armor.describe.value_or(""));
    for (std::size_t i = 0; i < kParmCount; ++i) FormFields::Show(view.*kStats[i], armor.parm[i]);
    FormFields::ShowCombo(view.m_part, armor.part);
    FormFields::Show(view.m_price, armor.prince);
}

void Read(const UI_ArmorPanel& view, ArmorModel& armor) {
    // A parm with fewer than five entries, say four, stops the whole read, so description, part
    // and price also stay as stored.
    if (armor.parm.size() < kParmCount) return;
    armor.describe = view.m_describe->text();
    for (std::size_t i = 0; i < kParmCount; ++i)
        armor.parm[i] = FormFields::IntegerOf(view.*kStats[i], armor.parm[i]);
    // A part no entry stands for shows nothing and is kept as stored.
    if (const auto part = FormFields::ComboInt(view.m_part)) armor.part = *part;
    armor.prince = FormFields::IntegerOf(view.m_price, armor.prince);
}

}  // namespace ArmorForm
