#include "editor/events/dialogs/DialogUIController.h"

#include <algorithm>

#include "data/CheckedAccess.h"
#include "data/EventConst.h"
#include "data/SingleData.h"
#include "editor/events/ValueSource.h"
#include "editor/events/dialogs/DialogParts.h"
#include "frame/PopupManager.h"

namespace {

// A place is the box's position, plus this when it closes by itself.
constexpr int kClosesByItself = 4;
enum Position { kBubble = 0, kTop = 1, kMiddle = 2, kBottom = 3 };
enum Page { kWindowPage = 0, kBubblePage = 1 };

}  // namespace

void DialogUIController::BindControls() {
    if (!view) return;
    ComboItems actors;
    SingleData::InitEventDropBox(actors, true);
    DialogParts::Fill(view->m_eventID, actors);
    // The window's positions only: the bubble is the mode switch's.
    ComboItems positions;
    for (int p = kTop; p <= kBottom; ++p)
        positions.Add(CheckedLabel(EventConst::DialogString, p), std::to_string(p));
    DialogParts::Fill(view->m_showPos, positions);
    view->m_speed->Init(0, kMaxSpeed);
}

void DialogUIController::ShowRecord() {
    if (!view) return;
    view->m_eventID->SelectId(record.targetID);
    DialogParts::SetOn(view->m_pass, record.place < kClosesByItself);
    // A place from a damaged file outside 0 to 7 shows as the bubble, the
    // running game's reading of it too.
    const int position = record.place >= 0 ? record.place % kClosesByItself : kBubble;
    const bool window = position != kBubble;
    view->m_c1->SetSelectedIndex(window ? kWindowPage : kBubblePage);
    DialogParts::SetOn(view->m_miniCheck, !window);
    // A bubble shows the window's bottom, where a switch to the window starts.
    view->m_showPos->SelectId(window ? position : kBottom);
    view->m_speed->SetValue(static_cast<float>(record.speed));
    DialogParts::SetOn(view->m_bgCheck, record.showBg != 0);
    view->m_content->setText(record.content.value_or(""));
}

bool DialogUIController::WriteRecord(DialogModel& out) {
    if (!view) return false;
    std::string text = view->m_content->text();
    // Stored on one line: the breaks go without a space in their place.
    text.erase(
        std::remove_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }),
        text.end());
    if (text.empty()) {
        PopupManager::ShowMessage(EventConst::EmptyNoSave, true);
        return false;
    }
    const bool waits = DialogParts::OnValue(view->m_pass) == 1;
    if (DialogParts::OnValue(view->m_miniCheck) == 1) {
        // An actor no longer on the map selects nothing: the stored one stays.
        if (view->m_eventID->Value())
            out.targetID = view->m_eventID->SelectedId();
        out.place = kBubble + (waits ? 0 : kClosesByItself);
    } else {
        const auto position = DialogParts::Chosen(view->m_showPos);
        out.place = position.value_or(kBottom) + (waits ? 0 : kClosesByItself);
        out.showBg = DialogParts::OnValue(view->m_bgCheck);
    }
    out.speed = ValueSource::Stored(view->m_speed->value);
    out.content = text;
    return true;
}
