#pragma once
// What the database form tests share: typing a number into a number input as
// the numeric keyboard does (the text, then the focus leaving it), and small
// named records for the lists a form refers to.
#include <memory>
#include <string>
#include <vector>

#include "data/SingleData.h"
#include "frame/views/widgets/UI_SliderInput.h"
#include "ui/Event.h"
#include "ui/TextField.h"

namespace formtest {

inline void Type(EventEditor::UI_SliderInput* input, const std::string& text) {
    ASSERT_NE(input, nullptr);
    ASSERT_NE(input->m_title, nullptr);
    input->m_title->SetText(text);
    input->m_title->DispatchEvent(ui::Events::kFocusOut);
}

// Records 0..n-1 named by the prefix and their position ("Anim0", "Anim1", ...).
template <class T>
std::shared_ptr<RecordList<T>> Named(const std::string& prefix, int n) {
    auto list = std::make_shared<RecordList<T>>();
    for (int i = 0; i < n; ++i) {
        T record{};
        record.id = i;
        record.name = prefix + std::to_string(i);
        list->push_back(std::move(record));
    }
    return list;
}

}  // namespace formtest
