/*
 * Moves a command's list of integers between the record and one page of controls per kind.
 * BindControls sets up ranges and choosers, ShowRecord fills the page of the stored kind, and
 * WriteRecord reads whichever page is selected at confirm. The kind number doubles as the page
 * index, so the pages and the kinds must keep the same order. A false result from WriteRecord
 * refuses the confirm.
 */
#include "editor/events/dialogs/SleepUIController.h"

#include "data/CommandParams.h"
#include "data/EventConst.h"
#include "data/SingleData.h"
#include "editor/events/ValueSource.h"
#include "editor/events/dialogs/DialogParts.h"
#include "editor/pickers/ValueUIController.h"
#include "frame/PopupManager.h"

namespace {

// Valid kinds are 0 to 7; a stored 8 or -1 fails the range test in ShowRecord and leaves the page
// selection alone.
constexpr int kKinds = 8;
// The id source's third page: the id the run started with.
constexpr int kOriginalIdPage = 2;

}  // namespace

void SleepUIController::BindControls() {
    if (!view) return;
    view->m_sleepTimeInput->Init(kMinFrames, kMaxFrames);
    ComboItems items;
    SingleData::InitComDropBox(items, false);
    DialogParts::Fill(view->m_combtn, items);
    items = {};
    SingleData::InitAniDropBox(items, false);
    DialogParts::Fill(view->m_anidrop, items);
    // Emptied before each chooser so that entries of the previous list cannot turn up in the next
    // one.
    items = {};
    SingleData::InitEventDropBox(items, true);
    DialogParts::Fill(view->m_eventdrop, items);
    DialogParts::FillTexts(view->m_toudrop, EventConst::touch);
    DialogParts::WireVariableButton(view->m_valueBtn);
    DialogParts::WireVariableButton(view->m_touBtn);
    ValueSource::Setup(*view->m_dele, kMinEventId, kMaxEventId);
}

void SleepUIController::ShowRecord() {
    using namespace MoreParm;
    // The positions are indexed below without a bounds check, so a short stored list has to be
    // filled up first.
    DialogParts::Pad(record.parm, 3);
    if (!view) return;
    auto& parm = record.parm;
    const int kind = parm[kKind];
    if (kind >= 0 && kind < kKinds) view->m_c1->SetSelectedIndex(kind);
    switch (kind) {
        case Wait:
            view->m_sleepTimeInput->SetValue(static_cast<float>(parm[kFrames]));
            break;
        case CommonEvent:
            DialogParts::Select(view->m_combtn, parm[kCommonEvent]);
            break;
        case Animation:
            // An actor no longer on the map selects nothing, and is kept.
            view->m_eventdrop->SelectId(parm[kTarget]);
            DialogParts::Select(view->m_anidrop, parm[kAnimation]);
            break;
        case NumberInput:
            DialogParts::ShowVariable(view->m_valueBtn, parm[kVariable], false);
            break;
        case SetEventId:
            ValueSource::Show(*view->m_dele, parm, ValueSlotsOf::kCount);
            // Page 2 is handled by this dialog itself; selecting it after Show keeps Show from
            // having the last word on the page.
            if (parm[kIdSource] == IdOriginal)
                view->m_dele->m_c1->SetSelectedIndex(kOriginalIdPage);
            break;
        case Tap:
            DialogParts::ShowVariable(view->m_touBtn, parm[kVariable], false);
            view->m_toudrop->SelectId(parm[kTapPart]);
            break;
        default:
            break;
    }
}

bool SleepUIController::WriteRecord(MoreModel& out) {
    using namespace MoreParm;
    if (!view) return false;
    // Written into a copy: a refusal leaves the record as it was.
    std::vector<int> parm = out.parm;
    DialogParts::Pad(parm, 3);
    const int kind = view->m_c1->SelectedIndex();
    parm[kKind] = kind;
    switch (kind) {
        case Wait:
            parm[kFrames] = view->m_sleepTimeInput
                                ? ValueSource::Stored(view->m_sleepTimeInput->value)
                                : kMinFrames;
            break;
        case CommonEvent: {
            const auto id = DialogParts::ReadChoice(view->m_combtn);
            if (!id) return false;
            parm[kCommonEvent] = *id;
            break;
        }
        case Animation: {
            const auto target = DialogParts::Chosen(view->m_eventdrop);
            const auto animation = DialogParts::ReadChoice(view->m_anidrop);
            // A missing animation refuses the confirm, while a missing target does not.
            if (!animation) return false;
            // An event no longer on the map selects nothing: the stored one stays.
            if (target) parm[kTarget] = *target;
            parm[kAnimation] = *animation;
            break;
        }
        case NumberInput: {
            const auto variable = DialogParts::ReadVariable(view->m_valueBtn);
            if (!variable) return false;
            parm[kVariable] = *variable;
            break;
        }
        case SetEventId: {
            auto* source = view->m_dele->m_c1;
            // Tested before ValueSource::Read because this page has no value to read: the source
            // alone is written and the other positions keep their numbers.
            if (source->SelectedIndex() == kOriginalIdPage) {
                parm[kIdSource] = IdOriginal;
                break;
            }
            if (!ValueSource::Read(*view->m_dele, parm, ValueSlotsOf::kCount))
                return false;
            break;
        }
        case Tap: {
            const auto variable = DialogParts::ReadVariable(view->m_touBtn);
            if (!variable) return false;
            parm[kVariable] = *variable;
            // Without a chosen part 0 is stored, so only the variable can refuse here.
            parm[kTapPart] = DialogParts::Chosen(view->m_toudrop).value_or(0);
            break;
        }
        // Kinds without parameters change nothing but the kind position.
        default:
            break;
    }
    // Reached only when every needed choice was made, so the new list replaces the old one as a
    // whole.
    out.parm = std::move(parm);
    return true;
}
