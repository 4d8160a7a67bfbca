/*
 * Moves a weapon between its record and the panel's widgets. One table ties nine number inputs to
 * their places in parm, and bounds, display and write-back all loop over it. Places 5 to 8 are
 * handled by hand, because the type at 5 decides what the three after it mean. Showing a record
 * repairs it first, while reading back leaves a record with a short parm untouched.
 */
#include "editor/database/pages/WeaponForm.h"

#include <array>

#include "editor/database/FormFields.h"
#include "frame/views/widgets/UI_textBGLBtn.h"

namespace WeaponForm {

namespace {

using EventEditor::UI_SliderInput;
using EventEditor::UI_WeaponPanel;

constexpr std::size_t kParmCount = 13;
// For close combat, 6, 7 and 8 hold the down, left and up animations. For a ranged weapon, 6 is
// the bullet and 7 the aim flag, and 8 is neither shown nor written.
constexpr int kType = 5, kFirst = 6, kSecond = 7, kThird = 8;

// The number inputs and the parm position each one shows, with its bounds.
struct NumberField {
    // A pointer to member, so the table can be constant and serve whichever panel is passed in.
    UI_SliderInput* UI_WeaponPanel::*input;
    int position;
    int min, max;
};
constexpr std::array<NumberField, 9> kNumbers = {{
    {&UI_WeaponPanel::m_life, 0, -999, 999},
    {&UI_WeaponPanel::m_attack, 1, -999, 999},
    {&UI_WeaponPanel::m_defend, 2, -999, 999},
    {&UI_WeaponPanel::m_agility, 3, -999, 999},
    {&UI_WeaponPanel::m_luck, 4, -999, 999},
    {&UI_WeaponPanel::m_distance, 9, 1, 5},
    {&UI_WeaponPanel::m_variance, 10, 0, 100},
    {&UI_WeaponPanel::m_interval, 11, 0, 999},
    {&UI_WeaponPanel::m_width, 12, 1, 5},
}};
constexpr int kPriceMin = 1, kPriceMax = 999999;

// Does no range check of its own: Show repairs parm and Read tests its length before the first
// call.
int& At(WeaponModel& weapon, int position) {
    return weapon.parm[static_cast<std::size_t>(position)];
}

}  // namespace

void SetBounds(UI_WeaponPanel& view) {
    for (const NumberField& f : kNumbers) FormFields::Bounds(view.*f.input, f.min, f.max);
    FormFields::Bounds(view.m_price, kPriceMin, kPriceMax);
}

void Show(UI_WeaponPanel& view, WeaponModel& weapon) {
    weapon.CheckData();
    view.m_describe->setText(weapon.describe.value_or(""));
    for (const NumberField& f : kNumbers) FormFields::Show(view.*f.input, At(weapon, f.position));
    FormFields::ShowCombo(view.m_type, At(weapon, kType));
    // Any type but 0 counts as ranged, so a stored 2 takes this branch too.
    const bool ranged = At(weapon, kType) != 0;
    auto animation = [](EventEditor::UI_textBGLBtn* button, int id) {
        if (button) button->setAnidata(id);
    };
    if (ranged) {
        // The other type's widgets are emptied, or they would keep the previously shown weapon's
        // ids and Read could store them after a type change.
        for (auto* b : {view.m_aniUp, view.m_aniLeft, view.m_aniDown}) animation(b, -1);
        view.m_bullet->setBuldata(At(weapon, kFirst));
        view.m_focus->SetSelected(At(weapon, kSecond) == 1);
        view.m_firea->setApath(weapon.fa);
        view.m_empty->setApath(weapon.ea);
    } else {
        animation(view.m_aniUp, At(weapon, kThird));
        animation(view.m_aniLeft, At(weapon, kSecond));
        animation(view.m_aniDown, At(weapon, kFirst));
        view.m_firea->setApath(std::nullopt);
        view.m_empty->setApath(std::nullopt);
        view.m_bullet->setBuldata(-1);
    }
    FormFields::Show(view.m_price, weapon.prince);
}

void Read(const UI_WeaponPanel& view, WeaponModel& weapon) {
    // Shown records are repaired; a record never shown is left as it is.
    if (weapon.parm.size() < kParmCount) return;
    weapon.describe = view.m_describe->text();
    for (const NumberField& f : kNumbers)
        At(weapon, f.position) = FormFields::IntegerOf(view.*f.input, At(weapon, f.position));
    // A type the combo does not list (a file's 2, say) shows nothing; it
    // stays what it was instead of failing the write-back.
    if (const auto type = FormFields::ComboInt(view.m_type)) At(weapon, kType) = *type;
    weapon.prince = FormFields::IntegerOf(view.m_price, weapon.prince);
    // Tests the type just stored, not the one that was shown. If the combo went from 0 to 1, place
    // 6 now takes the bullet button's value, which is -1 unless one was picked since.
    if (At(weapon, kType) != 0) {
        At(weapon, kFirst) = view.m_bullet->buldata();
        At(weapon, kSecond) = view.m_focus->Selected() ? 1 : 0;
        weapon.fa = view.m_firea->apath();
        weapon.ea = view.m_empty->apath();
    } else {
        At(weapon, kFirst) = view.m_aniDown->anidata();
        At(weapon, kSecond) = view.m_aniLeft->anidata();
        At(weapon, kThird) = view.m_aniUp->anidata();
        weapon.fa = "";
        weapon.ea = "";
    }
}

}  // namespace WeaponForm
