// The numeric widgets under injected touches and typed text: the slider's drag
// and its typed commit, the number field, the stepper.
#include <gtest/gtest.h>

#include <cmath>

#include "frame/FrameUiSupport.h"
#include "frame/views/EventEditorViews.h"
#include "frame/views/widgets/NumberText.h"

namespace {

using namespace EventEditor;

class NumericWidgetsTest : public FrameUiTest {
  protected:
    template <class T>
    std::shared_ptr<T> Place(float x = 200, float y = 400) {
        auto v = T::CreateInstance();
        EXPECT_NE(v, nullptr) << ui::Package::LastError();
        if (!v) return v;
        v->SetXY(x, y);
        root().NormalLayer()->AddChild(v);
        return v;
    }
    void Touch(ui::InputEvent::Type type, float x, float y) {
        ui::InputEvent e;
        e.type = type;
        e.screen = {x, y};
        e.touchId = 1;
        root().HandleInput(e);
    }
    // Types the text into the input and takes the focus away, as leaving the field does.
    void Type(ui::TextInput* input, const std::string& text) {
        input->RequestFocus();
        input->SetText(text);
        root().SetFocus(nullptr);
    }
    // Counts the "valuechang" events a listener added now sees.
    static std::shared_ptr<int> Count(ui::EventListener& event) {
        auto n = std::make_shared<int>(0);
        event.Add([n](ui::EventContext&) { ++*n; });
        return n;
    }
};

TEST_F(NumericWidgetsTest, SliderDragsATenthAPixelPastTheThresholdAndShowsTheIntegerPart) {
    auto s = Place<UI_SliderInput>();
    ASSERT_NE(s, nullptr);
    s->Init(1, 100);
    s->SetValue(50);
    auto fired = Count(s->ValueChange);
    const float y = 436;
    Touch(ui::InputEvent::Type::TouchBegin, 300, y);
    Touch(ui::InputEvent::Type::TouchMove, 320, y);  // past the threshold: the drag starts
    EXPECT_EQ(s->text(), "50");
    EXPECT_EQ(*fired, 0);
    Touch(ui::InputEvent::Type::TouchMove, 355, y);  // 35 pixels further right
    EXPECT_EQ(s->text(), "53");
    EXPECT_NEAR(s->value, 53.5f, 1e-4);
    EXPECT_EQ(*fired, 1);
    Touch(ui::InputEvent::Type::TouchMove, 355, y + 40);  // no horizontal step: no change, no event
    EXPECT_EQ(*fired, 1);
    Touch(ui::InputEvent::Type::TouchMove, -3000, y);  // far left stops at the minimum
    EXPECT_EQ(s->text(), "1");
    EXPECT_EQ(s->value, 1);
    Touch(ui::InputEvent::Type::TouchMove, 3000, y);  // far right reaches the maximum
    EXPECT_EQ(s->text(), "100");
    Touch(ui::InputEvent::Type::TouchEnd, 3000, y);
    EXPECT_FALSE(s->m_title->Focused());  // the end of a drag opens no keyboard
}

TEST_F(NumericWidgetsTest, SliderAndNumberFieldClampTypedValuesAndFireOnlyForAChange) {
    struct Case {
        const char* typed;
        const char* shown;
        float held;
        int events;
    } cases[] = {
        {"250", "200", 200, 1},  // clamped, fires once
        {"250", "200", 200, 0},  // the same value again: nothing changed
        {"abc", "200", 200, 0},  // letters bring the old value back
        {"", "200", 200, 0},    {"1e999", "200", 200, 0}, {" 12.7 ", "12", 12.7f, 1},
        {"-5", "0", 0, 1},      {"nan", "0", 0, 0},
    };
    auto slider = Place<UI_SliderInput>(100, 300);
    auto field = Place<UI_NumInput>(100, 500);
    ASSERT_TRUE(slider && field);
    slider->Init(0, 200);
    field->Init(0, 200);
    auto sliderEvents = Count(slider->ValueChange);
    auto fieldEvents = Count(field->ValueChange);
    for (const Case& c : cases) {
        *sliderEvents = *fieldEvents = 0;
        Type(slider->m_title, c.typed);
        EXPECT_EQ(slider->text(), c.shown) << c.typed;
        EXPECT_FLOAT_EQ(slider->value, c.held) << c.typed;
        EXPECT_EQ(*sliderEvents, c.events) << c.typed;
        Type(field->m_title, c.typed);
        EXPECT_EQ(field->text(), NumberText::Shortest(c.held)) << c.typed;
        EXPECT_FLOAT_EQ(field->value, c.held) << c.typed;
        EXPECT_EQ(*fieldEvents, c.events) << c.typed;
    }
}

TEST_F(NumericWidgetsTest, AHandlerAddedBeforeInitNeverFiresAndNothingFiresBeforeInit) {
    auto slider = Place<UI_SliderInput>(100, 300);
    auto field = Place<UI_NumInput>(100, 500);
    ASSERT_TRUE(slider && field);
    auto early = Count(slider->ValueChange);
    auto earlyField = Count(field->ValueChange);
    // Not yet initialised: neither typing nor dragging reaches a handler.
    Type(slider->m_title, "40");
    Type(field->m_title, "40");
    Touch(ui::InputEvent::Type::TouchBegin, 150, 330);
    Touch(ui::InputEvent::Type::TouchMove, 190, 330);
    Touch(ui::InputEvent::Type::TouchMove, 230, 330);
    Touch(ui::InputEvent::Type::TouchEnd, 230, 330);
    EXPECT_EQ(*early, 0);
    EXPECT_EQ(*earlyField, 0);

    slider->Init(0, 100);
    slider->Init(0, 100);  // a second Init doubles nothing
    field->Init(0, 100);
    auto late = Count(slider->ValueChange);
    auto lateField = Count(field->ValueChange);
    Type(slider->m_title, "30");
    Type(field->m_title, "30");
    EXPECT_EQ(*early, 0);
    EXPECT_EQ(*earlyField, 0);
    EXPECT_EQ(*late, 1);
    EXPECT_EQ(*lateField, 1);
}

TEST_F(NumericWidgetsTest, SliderSetValueClampsSilentlyAndWritingTheValueLeavesTheText) {
    auto s = Place<UI_SliderInput>();
    ASSERT_NE(s, nullptr);
    s->Init(0.5f, 10);
    EXPECT_EQ(s->text(), "0.5");  // Init shows the minimum in its shortest form
    auto fired = Count(s->ValueChange);
    s->SetValue(99);
    EXPECT_EQ(s->value, 10);
    EXPECT_EQ(s->text(), "10");
    s->value = 3.75f;
    EXPECT_EQ(s->text(), "10");
    s->SetLimit(0, 2);
    EXPECT_EQ(s->value, 3.75f);  // the bounds alone change nothing
    s->SetValue(-0.5f);
    EXPECT_EQ(s->text(), "0");
    EXPECT_EQ(*fired, 0);
}

TEST_F(NumericWidgetsTest, SliderTapOpensTheNumericKeyboardOnTheText) {
    struct Opened {
        bool open = false, multiline = true;
        std::string text;
        int type = -1;
    };
    auto opened = std::make_shared<Opened>();
    root().keyboard = [opened](bool open, const std::string& text, bool multiline, int type) {
        if (open) *opened = {open, multiline, text, type};
    };
    auto s = Place<UI_SliderInput>(200, 400);
    ASSERT_NE(s, nullptr);
    s->Init(0, 100);
    s->SetValue(42);
    Touch(ui::InputEvent::Type::TouchBegin, 300, 436);
    Touch(ui::InputEvent::Type::TouchEnd, 302, 436);  // within the threshold: a tap
    EXPECT_TRUE(opened->open);
    EXPECT_EQ(opened->text, "42");
    EXPECT_FALSE(opened->multiline);
    EXPECT_EQ(opened->type, 2);
    EXPECT_TRUE(s->m_title->Focused());
    auto fired = Count(s->ValueChange);
    s->m_title->SetText("64");
    root().SetFocus(nullptr);  // typed and left: committed
    EXPECT_EQ(s->value, 64);
    EXPECT_EQ(*fired, 1);
    EXPECT_FALSE(s->m_title->keyboardInput);
}

TEST_F(NumericWidgetsTest, StepperStaysWithinItsBoundsAndRestoresAnUnreadableNumber) {
    auto a = Place<UI_AddSubInput>();
    ASSERT_NE(a, nullptr);
    a->Init(2, 4);
    a->Init(2, 4);  // a second Init adds no second step
    EXPECT_EQ(a->text(), "2");
    a->m_subBtn->FireClick();
    EXPECT_EQ(a->value, 2);
    a->m_addBtn->FireClick();
    EXPECT_EQ(a->value, 3);
    a->m_addBtn->FireClick();
    a->m_addBtn->FireClick();
    EXPECT_EQ(a->value, 4);
    EXPECT_EQ(a->text(), "4");
    struct Case {
        const char* typed;
        int held;
    } cases[] = {{"3", 3}, {"3.5", 3}, {"x", 3}, {"99", 4}, {"-99", 2}, {"99999999999", 2}};
    for (const Case& c : cases) {
        Type(a->m_title, c.typed);
        EXPECT_EQ(a->value, c.held) << c.typed;
        EXPECT_EQ(a->text(), std::to_string(c.held)) << c.typed;
    }
}

}  // namespace
