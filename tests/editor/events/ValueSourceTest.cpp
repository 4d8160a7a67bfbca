/*
 * Checks how ValueSource shows, reads back and refuses a value that is either a typed number or a
 * chosen variable. Kinds() wraps several widget classes in one Kind record of callbacks, so one
 * loop can put them all through the same steps. A test builds the widget with make, loads an
 * integer record with show and gets it back with read, while ValueSlots says which record
 * positions hold the source flag, the value and the extra fields. A refusal shows as a false
 * result plus a toast collected by the fixture.
 */
#include "editor/events/ValueSource.h"

#include <gtest/gtest.h>

#include <functional>

#include "editor/EditorTestSupport.h"
#include "editor/pickers/ValueUIController.h"

namespace {

using namespace editortest;
using namespace EventEditor;
using Parm = std::vector<int>;

class ValueSourceTest : public EditorScreenTest {
  protected:
    void SetUp() override {
        EditorScreenTest::SetUp();
        // The names sit at indexes 0 to 7 while their numbers start at 1, so a stored index 5 is
        // shown as var6, and an index of 8 or more names no variable.
        for (int i = 1; i <= 8; ++i) SingleData::variables->push_back("var" + std::to_string(i));
    }
    // One widget kind: builds it with its range, shows a record, reads a record.
    struct Kind {
        const char* name;
        ValueSlots at;
        float min, max;
        std::function<void(float, float)> make;
        std::function<void(const Parm&)> show;
        std::function<bool(Parm&)> read;
        std::function<UI_SliderInput*()> input;
        std::function<ui::Controller*()> page;
        std::function<ui::Object*()> variable;
    };
    template <class W>
    Kind Make(const char* name, ValueSlots at, float min, float max,
              std::function<UI_SliderInput*(W&)> input, std::function<ui::Object*(W&)> variable,
              std::function<void(W&)> extra = {}) {
        // The callbacks share this outer pointer, and make puts a new widget into it. The others
        // dereference it when called, so make must run first, and a second make swaps the widget
        // for all of them at once.
        auto holder = std::make_shared<std::shared_ptr<W>>();
        Kind k;
        k.name = name;
        k.at = at;
        k.min = min;
        k.max = max;
        k.make = [holder, extra](float lo, float hi) {
            *holder = W::CreateInstance();
            ASSERT_NE(*holder, nullptr);
            if (extra) extra(**holder);
            ValueSource::Setup(**holder, lo, hi);
        };
        k.show = [holder, at](const Parm& p) { ValueSource::Show(**holder, p, at); };
        k.read = [holder, at](Parm& p) { return ValueSource::Read(**holder, p, at); };
        k.input = [holder, input] { return input(**holder); };
        k.page = [holder] { return (*holder)->m_c1; };
        k.variable = [holder, variable] { return variable(**holder); };
        return k;
    }
    std::vector<Kind> Kinds() {
        namespace at = ValueSlotsOf;
        std::vector<Kind> kinds;
        kinds.push_back(Make<UI_ASCV>(
            "ASCV items", at::kVariableItems, 1, 9999, [](UI_ASCV& w) { return w.m_valueInput; },
            [](UI_ASCV& w) { return w.m_valueBtn; }));
        kinds.push_back(Make<UI_ASCV>(
            "ASCV attribute", at::kAttribute, 1, 9999, [](UI_ASCV& w) { return w.m_valueInput; },
            [](UI_ASCV& w) { return w.m_valueBtn; }));
        kinds.push_back(Make<UI_SSCV>(
            "SSCV timer", at::kVariableTimer, 1, 9999, [](UI_SSCV& w) { return w.m_valueInput; },
            [](UI_SSCV& w) { return w.m_valueBtn; }));
        kinds.push_back(Make<UI_ESCV>(
            "ESCV gold", at::kBranchTimerGold, 0, 99999, [](UI_ESCV& w) { return w.m_valueInput; },
            [](UI_ESCV& w) { return w.m_valueBtn; }));
        kinds.push_back(Make<UI_ISCV>(
            "ISCV items", at::kBranchItems, 0, 9999, [](UI_ISCV& w) { return w.m_valueInput; },
            [](UI_ISCV& w) { return w.m_valueBtn; },
            [](UI_ISCV& w) {
                // The ids 3 and 7 differ from the row numbers 0 and 1, so a record that stored the
                // row instead of the id would not read back as 7.
                ComboItems goods;
                goods.Add("Potion", "3");
                goods.Add("Ether", "7");
                w.m_typeDrop->Fill(goods);
            }));
        kinds.push_back(Make<UI_Component2>(
            "Component2 variable", at::kBranchVariable, -9999999, 9999999,
            [](UI_Component2& w) { return w.m_input; }, [](UI_Component2& w) { return w.m_btn2; }));
        kinds.push_back(Make<UI_Component3>(
            "Component3 count", at::kCount, 1, 10000,
            [](UI_Component3& w) { return w.m_valueInput; },
            [](UI_Component3& w) { return w.m_valueBtn; }));
        return kinds;
    }
    static int At(const Parm& p, int i) { return i >= 0 && i < int(p.size()) ? p[i] : -12345; }
};

// A stored record shown and read back comes out as it went in, on both pages.
TEST_F(ValueSourceTest, EachKindReadsBackWhatItShowed) {
    for (Kind& k : Kinds()) {
        for (const int flag : {0, 1}) {
            SCOPED_TRACE(std::string(k.name) + (flag ? " variable" : " number"));
            k.make(k.min, k.max);
            Parm stored(8, 0);
            if (k.at.extra >= 0) stored[k.at.extra] = 1;
            if (std::string(k.name).rfind("ISCV", 0) == 0) stored[k.at.extra] = 7;
            if (std::string(k.name).rfind("Component2", 0) == 0) stored[k.at.extra] = 4;
            if (k.at.extra2 >= 0) stored[k.at.extra2] = 2;
            stored[k.at.flag] = flag;
            // 5 is an index into the variable list; 42 is a plain number that lies inside the
            // range of every kind, so no bound changes it.
            stored[k.at.value] = flag ? 5 : 42;
            k.show(stored);
            EXPECT_EQ(k.page()->SelectedIndex(), flag);
            if (flag) {
                EXPECT_EQ(k.variable()->Text(), "var6");
            }
            // Filled with -1, which no stored field holds here, so a position that Read leaves
            // unwritten shows up as a mismatch.
            Parm out(8, -1);
            ASSERT_TRUE(k.read(out));
            for (int i : {k.at.extra, k.at.extra2, k.at.flag, k.at.value})
                if (i >= 0) {
                    EXPECT_EQ(At(out, i), At(stored, i)) << "position " << i;
                }
            EXPECT_TRUE(toasts_.empty());
        }
    }
}

TEST_F(ValueSourceTest, NumbersAreStoredTruncatedTowardZero) {
    struct Case {
        float typed;
        int stored;
    };
    // -0.9 tells truncation from rounding down, which would give -1, and 12.7 tells it from
    // rounding to nearest, which would give 13. 9999999 is the upper bound of the range, and a
    // float holds it exactly.
    const Case cases[] = {{12.7f, 12}, {-3.5f, -3}, {-0.9f, 0}, {9999999.f, 9999999}};
    for (Kind& k : Kinds()) {
        // Only this kind has a range that goes below zero, which the negative cases need; the
        // others start at 0 or 1.
        if (std::string(k.name).rfind("Component2", 0) != 0) continue;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            k.make(k.min, k.max);
            Parm stored(8, 0);
            stored[k.at.extra] = 0;
            k.show(stored);
            k.input()->SetValue(c.typed);
            Parm out(8, 0);
            ASSERT_TRUE(k.read(out));
            EXPECT_EQ(out[k.at.value], c.stored);
        }
    }
    EXPECT_EQ(ValueSource::Stored(12.7f), 12);
    EXPECT_EQ(ValueSource::Stored(-3.5f), -3);
}

TEST_F(ValueSourceTest, AVariableSourceWithoutAVariableIsRefused) {
    for (Kind& k : Kinds()) {
        SCOPED_TRACE(k.name);
        toasts_.clear();
        k.make(k.min, k.max);
        Parm stored(8, 0);
        if (std::string(k.name).rfind("Component2", 0) == 0) stored[k.at.extra] = 0;
        stored[k.at.value] = 77;  // outside the variable list: the button stays unbound
        stored[k.at.flag] = 1;
        k.show(stored);
        // Starts as a copy of the record, so the last check can tell that a refused read leaves
        // the old 77 in place.
        Parm out = stored;
        EXPECT_FALSE(k.read(out));
        EXPECT_EQ(toasts_, Names({"请选择变量ID"}));
        EXPECT_EQ(out[k.at.value], 77) << "no index outside the list is stored";
    }
}

TEST_F(ValueSourceTest, ANumberBelowTheRangeShowsTheLowerBound) {
    // A fresh goods row of the variable dialog: count 1, add, number.
    Kind k = Kinds()[0];
    k.make(k.min, k.max);
    // The value 0 is below this kind's minimum of 1, so the input shows 1 and Read stores that at
    // position 3. The zeros at positions 1 and 4 come back unchanged.
    Parm fresh(6, 0);
    k.show(fresh);
    Parm out(6, 0);
    ASSERT_TRUE(k.read(out));
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[4], 0);
    EXPECT_EQ(out[3], 1);
}

TEST_F(ValueSourceTest, TheTestedVariableOfACondition) {
    auto w = UI_Component2::CreateInstance();
    ValueSource::Setup(*w, -9999999, 9999999);
    // The 2 at position 1 is the index of the tested variable, shown as var3 on m_btn1, a
    // different button from the one for the value's variable.
    Parm stored{0, 2, 3, 10, 0, 0};
    ValueSource::Show(*w, stored, ValueSlotsOf::kBranchVariable);
    EXPECT_EQ(w->m_btn1->Text(), "var3");
    Parm out(6, 0);
    ASSERT_TRUE(ValueSource::Read(*w, out, ValueSlotsOf::kBranchVariable));
    EXPECT_EQ(out, stored);
    // Without a tested variable the condition is refused.
    auto fresh = UI_Component2::CreateInstance();
    ValueSource::Setup(*fresh, -9999999, 9999999);
    // This widget was never shown a record, so it has no tested variable. The single toast also
    // proves that the successful read above raised none.
    EXPECT_FALSE(ValueSource::Read(*fresh, out, ValueSlotsOf::kBranchVariable));
    EXPECT_EQ(toasts_, Names({"请选择变量ID"}));
}

TEST_F(ValueSourceTest, TheVariableButtonOpensThePickerOverTheVariables) {
    Host();
    auto w = UI_ASCV::CreateInstance();
    ValueSource::Setup(*w, 1, 9999);
    Click(w->m_valueBtn);
    ASSERT_EQ(host_->children().size(), 1u);
    auto* picker = dynamic_cast<ValueUIController*>(host_->children()[0]);
    ASSERT_NE(picker, nullptr);
    app_.Step(4);
    EXPECT_EQ(picker->model(), SingleData::variables);
    EXPECT_EQ(picker->title(), std::optional<std::string>("选择变量"));
    TapRow(picker->View()->m_valueList, 3);
    Click(picker->View()->m_top->m_com_btn);
    EXPECT_EQ(w->m_valueBtn->Text(), "var4");
    // Index 1 is the variable page. With it selected, Read stores 1 as the flag at position 4 and
    // the index of var4, which is 3, at position 3.
    w->m_c1->SetSelectedIndex(1);
    Parm out(6, 0);
    ASSERT_TRUE(ValueSource::Read(*w, out, ValueSlotsOf::kVariableItems));
    EXPECT_EQ(out[4], 1);
    EXPECT_EQ(out[3], 3);
}

}  // namespace
