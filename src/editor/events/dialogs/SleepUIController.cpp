#include "editor/events/dialogs/SleepUIController.h"

#include "data/CommandParams.h"
#include "data/EventConst.h"
#include "data/SingleData.h"
#include "editor/events/ValueSource.h"
#include "editor/events/dialogs/DialogControls.h"
#include "editor/pickers/ValueUIController.h"
#include "frame/PopupManager.h"

namespace {

constexpr int kKinds = 8;
// The id source's third page: the id the run started with.
constexpr int kOriginalIdPage = 2;

void WireVariableButton(ui::Object* button) {
    if (!button) return;
    button->OnClick(ui::EventCallback::Keyed(button, 0x736c70, [button](ui::EventContext&) {
        ValueUIController::AddUI(button, SingleData::variables, EventConst::selectVarate);
    }));
}

void ShowVariable(ui::Object* button, int index) {
    const auto& names = SingleData::variables;
    if (button && names && index >= 0 && index < static_cast<int>(names->size()))
        ValueUIController::Bind(button, names, index);
}

// The variable a button holds; none (and the user told) when it holds none.
std::optional<int> ReadVariable(const ui::Object* button) {
    const auto held = ValueUIController::HeldIndex(button);
    const auto& names = SingleData::variables;
    if (!held || !names || *held < 0 || *held >= static_cast<int>(names->size())) {
        PopupManager::ShowMessage(EventConst::PleaseSelectValueId, true);
        return std::nullopt;
    }
    return held;
}

// A chooser over a list that may be empty: its value, or the refusal.
std::optional<int> ReadChoice(const ui::ComboBox* list) {
    auto value = DialogControls::SelectedValue(list);
    if (!value) DialogControls::RefuseEmptyChoice();
    return value;
}

}  // namespace

void SleepUIController::BindControls() {
    if (!view) return;
    if (view->m_sleepTimeInput) view->m_sleepTimeInput->Init(kMinFrames, kMaxFrames);
    ComboItems items;
    SingleData::InitComDropBox(items, false);
    DialogControls::Fill(view->m_combtn, items);
    items = {};
    SingleData::InitAniDropBox(items, false);
    DialogControls::Fill(view->m_anidrop, items);
    items = {};
    SingleData::InitEventDropBox(items, true);
    DialogControls::Fill(view->m_eventdrop, items);
    DialogControls::FillLabels(view->m_toudrop, EventConst::touch, 0);
    WireVariableButton(view->m_valueBtn);
    WireVariableButton(view->m_touBtn);
    if (view->m_dele) ValueSource::Setup(*view->m_dele, kMinEventId, kMaxEventId);
}

void SleepUIController::ShowRecord() {
    using namespace MoreParm;
    DialogControls::PadTo(record.parm, 3);
    if (!view) return;
    auto& parm = record.parm;
    const int kind = parm[kKind];
    if (view->m_c1 && kind >= 0 && kind < kKinds) view->m_c1->SetSelectedIndex(kind);
    switch (kind) {
        case Wait:
            if (view->m_sleepTimeInput)
                view->m_sleepTimeInput->SetValue(static_cast<float>(parm[kFrames]));
            break;
        case CommonEvent:
            DialogControls::SelectIdOrKeep(view->m_combtn, parm[kCommonEvent]);
            break;
        case Animation:
            // An actor no longer on the map selects nothing, and is kept.
            if (view->m_eventdrop) view->m_eventdrop->SelectId(parm[kTarget]);
            DialogControls::SelectIdOrKeep(view->m_anidrop, parm[kAnimation]);
            break;
        case NumberInput:
            ShowVariable(view->m_valueBtn, parm[kVariable]);
            break;
        case SetEventId:
            if (!view->m_dele) break;
            ValueSource::Show(*view->m_dele, parm, ValueSlotsOf::kCount);
            if (parm[kIdSource] == IdOriginal && view->m_dele->m_c1)
                view->m_dele->m_c1->SetSelectedIndex(kOriginalIdPage);
            break;
        case Tap:
            ShowVariable(view->m_touBtn, parm[kVariable]);
            if (view->m_toudrop) view->m_toudrop->SelectId(parm[kTapPart]);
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
    DialogControls::PadTo(parm, 3);
    const int kind = view->m_c1 ? view->m_c1->SelectedIndex() : Wait;
    parm[kKind] = kind;
    switch (kind) {
        case Wait:
            parm[kFrames] = view->m_sleepTimeInput
                                ? ValueSource::Stored(view->m_sleepTimeInput->value)
                                : kMinFrames;
            break;
        case CommonEvent: {
            const auto id = ReadChoice(view->m_combtn);
            if (!id) return false;
            parm[kCommonEvent] = *id;
            break;
        }
        case Animation: {
            const auto target = DialogControls::SelectedValue(view->m_eventdrop);
            const auto animation = ReadChoice(view->m_anidrop);
            if (!animation) return false;
            // An event no longer on the map selects nothing: the stored one stays.
            if (target) parm[kTarget] = *target;
            parm[kAnimation] = *animation;
            break;
        }
        case NumberInput: {
            const auto variable = ReadVariable(view->m_valueBtn);
            if (!variable) return false;
            parm[kVariable] = *variable;
            break;
        }
        case SetEventId: {
            auto* source = view->m_dele ? view->m_dele->m_c1 : nullptr;
            if (source && source->SelectedIndex() == kOriginalIdPage) {
                parm[kIdSource] = IdOriginal;
                break;
            }
            if (view->m_dele && !ValueSource::Read(*view->m_dele, parm, ValueSlotsOf::kCount))
                return false;
            break;
        }
        case Tap: {
            const auto variable = ReadVariable(view->m_touBtn);
            if (!variable) return false;
            parm[kVariable] = *variable;
            parm[kTapPart] = DialogControls::SelectedValue(view->m_toudrop).value_or(0);
            break;
        }
        default:
            break;
    }
    out.parm = std::move(parm);
    return true;
}
