/*
 * Completes database records after a read and derives two results from them: the experience a
 * level needs and the display line of an enemy behaviour. The Check methods work in place and look
 * only at how many values a list holds, so a list that is long enough keeps its contents, and a
 * second call changes nothing. The root record's check makes an empty list usable first; for
 * bullets it then goes on to each record.
 */
#include "data/DatabaseModels.h"

#include <cmath>

#include "data/CheckedAccess.h"
#include "data/EventConst.h"
#include "data/SingleData.h"
#include "data/TextFormat.h"

namespace {
// The slot order matches EventConst::equiname.
constexpr int kEquipSlots = 5;  // weapon, head, body, feet, accessory
}

void WeaponModel::CheckData() {
    // Sets position 0, the reach (9) and the width (12) to 1. A new record's 13 zeros are long
    // enough and stay zeros.
    if (parm.size() <= 12) parm = {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1};
}

void ArmorModel::CheckDate() {
    if (parm.size() <= 4) parm = {1, 0, 0, 0, 0};
}

void RoleModel::CheckData() {
    // A list with at least one entry is kept, even when it has fewer than five.
    if (!equips.empty()) return;
    equips.assign(kEquipSlots, SEquiModel{0, -1});
}

std::vector<std::vector<int>> CareerModel::DefaultParam() {
    // One row per attribute, one column per level. Each row is its own copy, so editing one leaves
    // the others alone.
    return std::vector<std::vector<int>>(kAttributeCount, std::vector<int>(kLevelCount, 1));
}

void CareerModel::CheckData() {
    if (param.size() <= 4) param = DefaultParam();
    // A short array is replaced whole here, while ExpForLevel fills in just the missing values:
    // {30, 20} becomes {10, 10, 10} here but counts as 30, 20, 10 there.
    if (exps.size() <= 2) exps = {10, 10, 10};
}

int CareerModel::ExpForLevel(const std::vector<int>& exps, int level) {
    const int a = exps.size() > 0 ? exps[0] : 10;
    const int b = exps.size() > 1 ? exps[1] : 10;
    const int c = exps.size() > 2 ? exps[2] : 10;
    // A curve is defined from level 1 up; below it, or with a zero divisor,
    // there is no experience to reach.
    if (level <= 1 || c == 0) return 0;
    // With the defaults and level 2: p = 1, n = 1 * 10 * 2 * 3 = 60, d = 0.08 / 10 + 6 = 6.008, v
    // = 9.987, result 10. Keep the steps in float and in this order, as another grouping can round
    // differently.
    const float l = static_cast<float>(level);
    const float p = std::pow(l - 1.0f, static_cast<float>(b) / 250.0f + 0.9f);
    const float n = ((p * static_cast<float>(a)) * l) * (l + 1.0f);
    const float d = ((l * l) / 50.0f) / static_cast<float>(c) + 6.0f;
    const float v = n / d;
    // An extreme exponent can overflow to infinity, which has no int value.
    if (!std::isfinite(v)) return 0;
    const double value = v;
    double whole = 0;
    const double fraction = std::modf(value, &whole);
    double rounded;
    // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    if (fraction == 0.5 || fraction == -0.5) {
        const bool odd = std::fmod(whole, 2.0) != 0.0;
        rounded = odd ? whole + (fraction > 0 ? 1.0 : -1.0) : whole;
    } else {
        rounded = value >= 0 ? std::floor(value + 0.5) : std::ceil(value - 0.5);
    }
    // Clamped before the cast, because converting a double outside the int range is undefined.
    if (rounded > 2147483647.0) return 2147483647;
    if (rounded < -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(rounded);
}

void EnemyModel::CheckData() {
    // Two drops of kind 0, so the enemy drops nothing.
    if (dropItems.empty()) dropItems = {DropModel{}, DropModel{}};
    if (parm.size() <= 4) parm = {1, 0, 0, 0, 0};
}

std::string EnemyModel::BehaveName(int i) const {
    const auto* entry = CheckedAt(behave, i);
    if (!entry) return "";
    auto at = [entry](int position) {
        return position < static_cast<int>(entry->size()) ? (*entry)[position] : 0;
    };
    const std::string& action = CheckedLabel(EventConst::BehaveString, at(0));
    const int kind = at(1);
    const std::string& label = CheckedLabel(EventConst::EnemyType, kind);
    using TextFormat::Num;
    // The arguments list numbers before words, so the placeholders are out of order. Entry {2, 1,
    // 5, 0, 30, 0} gives "5攻击 血量30%以下": weight, action, label, then the condition. The duration at
    // position 3 is not shown.
    switch (kind) {
        case 0:
            return TextFormat::Format("{0}{1} {2}", {Num(at(2)), action, label});
        case 1:
            return TextFormat::Format(
                "{0}{3} {4}{1}%{2}", {Num(at(2)), Num(at(4)),
                                      CheckedLabel(EventConst::DownUpValue, at(5)), action, label});
        case 2:
            // The range kind names the rectangle after the label, as the
            // other kinds put their details there.
            return TextFormat::Format(
                "{0}{5} {6}[{1},{2},{3},{4}]",
                {Num(at(2)), Num(at(4)), Num(at(5)), Num(at(6)), Num(at(7)), action, label});
        case 3:
            return TextFormat::Format("{0}{2} {3}[{1}]",
                                      {Num(at(2)), SingleData::SwitchName(at(4)), action, label});
        default:
            return "";
    }
}

void WeaponListModel::CheckData() {
    if (weapons.empty()) weapons.emplace_back();
}

void EnemyListModel::CheckData() {
    if (enemies.empty()) enemies.emplace_back();
}

void BulletListModel::CheckData() {
    if (bullets.empty()) bullets.emplace_back();
    for (auto& bullet : bullets) bullet.CheckData();
}

void BulletModel::CheckData() {
    if (para.size() > 8) return;
    std::vector<int> completed = DefaultPara();
    // At most 8 values reach this loop, so the index stays inside the 9 defaults. {3, 2} becomes
    // {3, 2, 5, 5, 0, 0, -1, 0, -1}.
    for (std::size_t i = 0; i < para.size(); ++i) completed[i] = para[i];
    para = std::move(completed);
}

void AnimationModel::CheckDate() {
    if (frames.empty()) frames.emplace_back();
}
