// The widgets that show what they refer to: the reference button's slot forms,
// the drop-down filled by value, the multi-line input's emoji.
#include <gtest/gtest.h>

#include "data/SingleData.h"
#include "frame/FrameUiSupport.h"
#include "frame/views/EventEditorViews.h"

namespace {

using namespace EventEditor;

// Each test fills the static lists in SingleData, creates a widget from the UI package and checks
// that what it shows agrees with what it holds. The reference button turns a position into a name
// from those lists, the drop-down maps item values to rows, and the multi-line input picks up the
// shared emoji table. The shared data has to be in place before the widget is given its position
// or text.
class ReferenceWidgetsTest : public FrameUiTest {
  protected:
    // SingleData is static, so lists left behind would still be there for the next test.
    void TearDown() override {
        SingleData::Reset();
        FrameUiTest::TearDown();
    }
    // Ids count up from 0 in list order, so a record's id equals its position: {"火焰", "冰冻"} gives
    // ids 0 and 1.
    template <class T>
    static std::shared_ptr<RecordList<T>> Named(std::initializer_list<const char*> names) {
        auto list = std::make_shared<RecordList<T>>();
        int id = 0;
        for (const char* n : names) {
            T r;
            r.id = id++;
            r.name = n;
            list->push_back(r);
        }
        return list;
    }
};

TEST_F(ReferenceWidgetsTest, ReferenceButtonHoldsAPositionInItsListOrNone) {
    SingleData::animations = Named<AnimationModel>({"火焰", "冰冻"});
    SingleData::items = Named<GoodsModel>({"药水"});
    SingleData::bullets = Named<BulletModel>({"箭", "弹", "石"});
    auto b = UI_textBGLBtn::CreateInstance();
    ASSERT_NE(b, nullptr);
    // Setter and getter are member pointers, so one loop covers all three kinds of reference.
    // Position 2 is the first invalid one for the two animations but the last valid one for the
    // three bullets.
    struct Case {
        const char* what;
        void (UI_textBGLBtn::*set)(int);
        int (UI_textBGLBtn::*get)() const;
        int position;
        const char* title;
        int held;
    } cases[] = {
        {"animation 1", &UI_textBGLBtn::setAnidata, &UI_textBGLBtn::anidata, 1, "冰冻", 1},
        {"animation -1", &UI_textBGLBtn::setAnidata, &UI_textBGLBtn::anidata, -1, "无", -1},
        {"animation past the end", &UI_textBGLBtn::setAnidata, &UI_textBGLBtn::anidata, 2, "无",
         -1},
        {"goods 0", &UI_textBGLBtn::setItmdata, &UI_textBGLBtn::itmdata, 0, "药水", 0},
        {"goods past the end", &UI_textBGLBtn::setItmdata, &UI_textBGLBtn::itmdata, 1, "无", -1},
        {"bullet 2", &UI_textBGLBtn::setBuldata, &UI_textBGLBtn::buldata, 2, "石", 2},
        {"bullet far off", &UI_textBGLBtn::setBuldata, &UI_textBGLBtn::buldata, 1 << 30, "无", -1},
    };
    // One button serves all cases in order, so an invalid position must also clear what the case
    // before it stored: -1 follows a held 1.
    for (const Case& c : cases) {
        (b.get()->*c.set)(c.position);
        EXPECT_EQ(b->m_title->Text(), c.title) << c.what;
        EXPECT_EQ((b.get()->*c.get)(), c.held) << c.what;
        EXPECT_EQ(b->data.has_value(), c.held >= 0) << c.what;
    }
    b->setApath("hero.png");
    EXPECT_EQ(b->m_title->Text(), "hero.png");
    EXPECT_EQ(b->apath(), "hero.png");
    EXPECT_EQ(b->anidata(), -1);  // a file name is no position
    // An empty name counts as no reference, just like nullopt below.
    b->setApath("");
    EXPECT_EQ(b->apath(), std::nullopt);
    EXPECT_EQ(b->m_title->Text(), "无");
    b->setApath(std::nullopt);
    EXPECT_FALSE(b->data.has_value());
    // Without an open project every position is none.
    SingleData::Reset();
    b->setAnidata(0);
    EXPECT_EQ(b->anidata(), -1);
}

// The button's own text is what the toolkit redraws its title from.
TEST_F(ReferenceWidgetsTest, ReferenceButtonReportsTheNameItShows) {
    SingleData::animations = Named<AnimationModel>({"火焰", "冰冻"});
    auto b = UI_textBGLBtn::CreateInstance();
    ASSERT_NE(b, nullptr);
    b->setAnidata(1);
    EXPECT_EQ(b->Text(), "冰冻");
    b->setApath(std::nullopt);
    EXPECT_EQ(b->Text(), "无");
}

TEST_F(ReferenceWidgetsTest, DropdownIsFilledWithNamesAndValuesAndSelectedByValue) {
    auto d = UI_DropdownList::CreateInstance();
    ASSERT_NE(d, nullptr);
    // The third item's value is 4 while its row index is 2, so selecting by row could not pass
    // here.
    ComboItems items;
    items.Add("01:勇者", "0");
    items.Add("02:法师", "1");
    items.Add("05:盗贼", "4");
    d->Fill(items);
    d->SelectId(4);
    EXPECT_EQ(d->m_title->Text(), "05:盗贼");
    EXPECT_EQ(d->SelectedId(), 4);
    d->SelectId(7);  // no item has it
    EXPECT_EQ(d->SelectedId(), -1);
    // The pop-up is the package's list with its rows as their view class.
    root().NormalLayer()->AddChild(d);
    d->ShowDropdown();
    ASSERT_NE(d->DropdownList(), nullptr);
    ASSERT_EQ(d->DropdownList()->NumItems(), 3);
    EXPECT_NE(dynamic_cast<UI_BGList_item*>(d->DropdownList()->GetChildAt(0)), nullptr);
    EXPECT_NE(dynamic_cast<UI_BGList_popup*>(d->Dropdown()), nullptr);
    d->HideDropdown();
}

TEST_F(ReferenceWidgetsTest, MultiLineInputTakesTheEmojiTableBeforeItsText) {
    // The key is the code point U+1F600, whose UTF-8 bytes are the F0 9F 98 80 in the text below.
    auto table = std::make_shared<SingleData::EmojiTable>(
        SingleData::EmojiTable{{0x1F600, "ui://glvlvwg8sixe2u"}});
    SingleData::Emojies = table;
    auto m = UI_MultiLineInput::CreateInstance();
    ASSERT_NE(m, nullptr);
    m->setText("好 \xF0\x9F\x98\x80");
    // Comparing the pointers shows that the input shares this very table; an equal copy would
    // fail.
    EXPECT_EQ(m->m_title->Emojies(), table);
    // Reading back gives the typed characters, not the picture's URL.
    EXPECT_EQ(m->text(), "好 \xF0\x9F\x98\x80");
}

}  // namespace
