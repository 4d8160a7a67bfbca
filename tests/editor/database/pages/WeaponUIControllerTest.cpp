/*
 * Drives the weapon page of the database editor through its widgets and checks what ends up in the
 * weapon records. A test opens the page, types or taps in the panel, then closes the page or
 * changes the row so that the edit is written, and compares the file or the lists in memory. The
 * last test carries the saved files on into play and measures the damage of two blows. Open must
 * come before View, which dereferences the page pointer that Open stores.
 */
#include "editor/database/pages/WeaponUIController.h"

#include <gtest/gtest.h>

#include <functional>

#include "data/DatabaseStores.h"
#include "editor/database/DatabasePageTestSupport.h"
#include "editor/database/pages/FormTestSupport.h"
#include "editor/pickers/SelectListUIController.h"
#include "engine/Random.h"
#include "frame/views/widgets/UI_textBGLBtn.h"
#include "runtime/actors/Combat.h"
#include "runtime/actors/FighterFactory.h"
#include "runtime/actors/PlayerController.h"

namespace {

using namespace editortest;
using formtest::Type;
using Panel = EventEditor::UI_WeaponPanel;

constexpr int kWeaponPage = 6;

class WeaponPageTest : public DatabasePageTest {
  protected:
    WeaponUIController* Open() {
        // The cast gives null when page 6 is another kind of screen, so a test that asserts on the
        // result stops before View uses it.
        page_ = dynamic_cast<WeaponUIController*>(OpenPage(kWeaponPage));
        return page_;
    }
    Panel& View() { return *page_->view; }
    RecordList<WeaponModel> Saved() {
        auto store = Reread<WeaponDataServer>(Config::WeaponPath());
        // A model that did not load counts as an empty list, so the caller's size check fails
        // instead of a null pointer being followed.
        return store.model ? store.model->weapons : RecordList<WeaponModel>{};
    }
    WeaponUIController* page_ = nullptr;
};

TEST_F(WeaponPageTest, EditsReachTheFileThroughTheStore) {
    struct Case {
        const char* what;
        int row;
        std::function<void(Panel&)> edit;
        std::function<void(const WeaponModel&)> check;
    };
    // Each case has its own row, because the loop runs in one fixture and the edits of earlier
    // cases stay in the file. The numbers show the bounds: attack 1500 is stored as 999, price 0
    // as 1, distance 8 as 5 and width -2 as 1.
    const Case cases[] = {
        {"attack typed past its bound", 0, [](Panel& p) { Type(p.m_attack, "1500"); },
         [](const WeaponModel& w) { EXPECT_EQ(w.parm[1], 999); }},
        {"made ranged without a pick", 1, [](Panel& p) { p.m_type->SetValue("1"); },
         [](const WeaponModel& w) {
             EXPECT_EQ(w.parm[5], 1);
             EXPECT_EQ(w.parm[6], -1);
             EXPECT_EQ(w.fa, std::nullopt);
         }},
        {"description and price", 2,
         [](Panel& p) {
             p.m_describe->setText("Sharp");
             Type(p.m_price, "0");
         },
         [](const WeaponModel& w) {
             EXPECT_EQ(w.describe, "Sharp");
             EXPECT_EQ(w.prince, 1);
         }},
        {"reach and width clamp", 3,
         [](Panel& p) {
             Type(p.m_distance, "8");
             Type(p.m_width, "-2");
         },
         [](const WeaponModel& w) {
             EXPECT_EQ(w.parm[9], 5);
             EXPECT_EQ(w.parm[12], 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(Open(), nullptr);
        TapRow(View().m_list, c.row);
        ASSERT_EQ(page_->lastIndex, c.row);
        c.edit(View());
        // Closing comes before Saved, which reads the file and not the lists in memory.
        ClosePage();
        const auto saved = Saved();
        ASSERT_GT(saved.size(), std::size_t(c.row));
        c.check(saved[std::size_t(c.row)]);
    }
}

TEST_F(WeaponPageTest, APickedAnimationIsStoredWhenTheRowChanges) {
    AnimationModel spin;
    spin.id = 1;
    spin.name = "Spin";
    SingleData::animations->push_back(spin);
    Open();
    Click(View().m_aniUp);
    auto* picker = dynamic_cast<SelectListUIController*>(page_->children().back());
    ASSERT_NE(picker, nullptr);
    app_.Step(3);
    // Two rows with nothing put in front of them mean that row 1 is Spin, whose id 1 is the value
    // expected in parm[8] below.
    EXPECT_EQ(picker->model().size(), 2u) << "no none row";
    TapRow(picker->View()->m_imageList, 1);
    app_.Step(3);
    EXPECT_EQ(View().m_aniUp->Text(), "Spin");
    EXPECT_EQ((*SingleData::weapons)[0].parm[8], 0) << "the record waits for the write-back";
    TapRow(View().m_list, 1);
    EXPECT_EQ((*SingleData::weapons)[0].parm[8], 1);
}

// A fighter standing for the enemy hit: only its defence matters to the blow.
struct Target : FighterValues {
    int defence = 0;
    int Hp() const override { return 100; }
    int MaxHp() const override { return 100; }
    int Attack() const override { return 0; }
    int Defence() const override { return defence; }
    int Agility() const override { return 0; }
    int Luck() const override { return 0; }
    int Camp() const override { return 1; }
    void AddSubHp(int) override {}
    void FullHp() override {}
};

// The hero of the template project with weapon 0 in hand, as the game makes
// it from the saved files, strikes the template's first enemy.
class WeaponInPlayTest : public WeaponPageTest {
  protected:
    int Blow() {
        SingleData::Load();  // the files as the page left them
        PlayerController* hero = nullptr;
        auto hold = FighterFactory::MakeHero(hero);
        // ASSERT_NE cannot be used in a function that returns a value, hence the separate return.
        // Its -1 fails the caller's test for positive damage.
        EXPECT_NE(hero, nullptr);
        if (!hero) return -1;
        SingleData::career = std::make_shared<CareerModel>(SingleData::careers->at(0));
        auto actor = std::make_shared<ActorModel>();
        actor->equis = {0, -1, -1, -1, -1};
        SingleData::actor = actor;
        hero->RefreshData();
        Target slime;
        slime.defence = SingleData::enemys->at(0).parm.at(2);
        // The same seed for each blow gives both the same random sequence, so the difference comes
        // from the weapon.
        engine::Random random(11);
        const int damage = Combat::MakeDamageValue(slime, Combat::StatsOf(*hero), random);
        // Both are shared state, so they are cleared before the page is opened again.
        SingleData::actor.reset();
        SingleData::career.reset();
        return damage;
    }
};

TEST_F(WeaponInPlayTest, RaisingAWeaponsAttackOnThePageRaisesTheDamageDealt) {
    // No spread, so that one blow tells the whole story.
    Open();
    Type(View().m_variance, "0");
    ClosePage();
    const int before = Blow();
    ASSERT_GT(before, 0);

    Open();
    const int attack = (*SingleData::weapons)[0].parm[1];
    // The sum has to stay within the 999 bound, or the clamp would make the gain smaller than 45
    // and the expected 180 would not be reached.
    Type(View().m_attack, std::to_string(attack + 45));
    ClosePage();
    const int after = Blow();
    EXPECT_EQ(after - before, 4 * 45) << "four damage a point of attack";
}

}  // namespace
