/*
 * Moves a page's settings between the EventPageModel and the panel's pop-ups, and draws the page's
 * graphic. Wire hooks up the controls, RefreshPopView copies a page into them, and a change of the
 * panel's page switch runs RefreshPopData, which writes the pop-up being left back into the page.
 * lastPopIndex ties these together: it names the pop-up still to be stored and moves to the
 * switch's new index only after the store. The movement drop-downs can also be written on request
 * through StoreMovement.
 */
#include "editor/events/EventPagePops.h"

#include <cstdlib>

#include "data/CheckedAccess.h"
#include "data/Config.h"
#include "data/EventConst.h"
#include "data/SingleData.h"
#include "editor/events/ValueSource.h"
#include "editor/pickers/ValueUIController.h"
#include "services/images/TilesetImages.h"
#include "ui/Event.h"
#include "ui/Loader.h"
#include "ui/Texture.h"

namespace {

int Count(const std::shared_ptr<std::vector<std::string>>& list) {
    return list ? static_cast<int>(list->size()) : 0;
}

bool On(const ui::Button* box) {
    return box && box->Selected();
}
void SetOn(ui::Button* box, bool on) {
    if (box) box->SetSelected(on);
}

// A drop-down's value as an integer; fallback when nothing is selected.
int ComboInt(const ui::ComboBox* combo, int fallback) {
    if (!combo) return fallback;
    const auto value = combo->Value();
    if (!value || value->empty()) return fallback;
    char* end = nullptr;
    const long v = std::strtol(value->c_str(), &end, 10);
    // strtol leaves end at the start when it reads no digits, so "abc" gives the fallback while
    // "3" gives 3.
    return end == value->c_str() ? fallback : static_cast<int>(v);
}

const std::string& ExecuteText(int execute) {
    return CheckedLabel(EventConst::ExecuteString, execute);
}

}  // namespace

// Run and idle add text only when they are on; the other three options add one label of their pair
// either way. A page with run 1, Pass 1 and the rest 0 gives labels 0, 2, 4 and 6.
std::string EventPagePops::OptionsText(const EventPageModel& page) {
    const auto& t = EventConst::EventOption;
    std::string text;
    if (page.run == 1) text += CheckedLabel(t, 0);
    if (page.idle == 1) text += CheckedLabel(t, 1);
    text += CheckedLabel(t, page.Pass == 1 ? 2 : 3);
    text += CheckedLabel(t, page.FreezeDir != 0 ? 5 : 4);
    text += CheckedLabel(t, page.TopLayer != 0 ? 7 : 6);
    return text;
}

std::string EventPagePops::HeadUrl(const std::string& path, int index) {
    // The path is joined straight to the folder, so any separator must already be in one of the
    // two. The cell index goes last: index 3 ends the URL with "][3]".
    return "[cutqtr://][file:///" + Config::CharacterLibFolder() + path + "][" + kEmptyHead + "][" +
           std::to_string(index) + "]";
}

void EventPagePops::Wire(EventEditor::UI_EventPanel* panel, Hooks hooks) {
    // Handlers from an earlier call go first, so wiring again never makes one click run two of
    // them.
    Unwire();
    panel_ = panel;
    hooks_ = std::move(hooks);
    if (!panel_) return;
    wiring_.Listen(panel_->m_c1, ui::Events::kChanged,
                   ui::EventCallback::Method(this, &EventPagePops::OnPageSwitch));
    auto* appear = panel_->m_appearOption;
    wiring_.Listen(appear->m_switchID, ui::Events::kClick,
                   [b = appear->m_switchID](ui::EventContext&) {
                       ValueUIController::AddUI(b, SingleData::switches, EventConst::selectSwitch);
                   });
    wiring_.Listen(appear->m_valueID, ui::Events::kClick,
                   [b = appear->m_valueID](ui::EventContext&) {
                       ValueUIController::AddUI(b, SingleData::variables, EventConst::selectVarate);
                   });
    appear->m_value->Init(-9999999, 9999999);
    appear->m_value->SetValue(0);
    auto* move = panel_->m_moveOpeate;
    wiring_.Listen(move->m_type, ui::Events::kChanged,
                   ui::EventCallback::Method(this, &EventPagePops::OnMoveType));
    wiring_.Listen(move->m_custom, ui::Events::kClick, [this](ui::EventContext&) {
        if (hooks_.customRoute) hooks_.customRoute();
    });
    wiring_.Listen(panel_->m_roleimg, ui::Events::kClick, [this](ui::EventContext&) {
        if (hooks_.graphic) hooks_.graphic();
    });
}

void EventPagePops::Unwire() {
    // The handlers hold this object, so they must come off the panel, which lives on after the
    // editor.
    wiring_.Release();
    panel_ = nullptr;
    hooks_ = {};
}

void EventPagePops::OnPageSwitch(ui::EventContext&) {
    EventPageModel* page = hooks_.page ? hooks_.page() : nullptr;
    if (page) {
        RefreshPopData(*page);
    } else if (panel_) {
        // With no page there is nothing to store, but the index must still follow the switch, or
        // the next store would read a pop-up the user left earlier.
        lastPopIndex = panel_->m_c1->SelectedIndex();
    }
}

void EventPagePops::OnMoveType(ui::EventContext&) {
    if (!panel_) return;
    auto* move = panel_->m_moveOpeate;
    // The route button shows only for movement type 3, the same test RefreshPopView makes. The
    // fallback -1 hides it when nothing is selected.
    move->m_custom->SetVisible(ComboInt(move->m_type, -1) == 3);
}

// Fills all the pop-ups at once, whichever is open, because RefreshPopData later reads the page
// back from these controls. A negative trigger index means that the condition is off.
void EventPagePops::RefreshPopView(const EventPageModel& page) {
    if (!panel_) return;
    bool anyCondition = false;
    auto* appear = panel_->m_appearOption;
    const auto& switches = SingleData::switches;
    if (page.TriggerSwitch < 0) {
        SetOn(appear->m_switchCheck, false);
        appear->m_switchID->SetText(EventConst::selectSwitch);
    } else {
        SetOn(appear->m_switchCheck, true);
        anyCondition = true;
        if (page.TriggerSwitch < Count(switches))
            ValueUIController::Bind(appear->m_switchID, switches, page.TriggerSwitch);
    }
    const auto& variables = SingleData::variables;
    // The slider shows the page's own number whether the condition is on
    // or not: leaving the pop-up stores it back, so another page's number
    // never moves into this one.
    appear->m_value->SetValue(static_cast<float>(page.Value));
    if (page.TriggerVarate < 0) {
        SetOn(appear->m_valueCheck, false);
        appear->m_valueID->SetText(EventConst::selectVarate);
    } else {
        SetOn(appear->m_valueCheck, true);
        anyCondition = true;
        if (page.TriggerVarate < Count(variables))
            ValueUIController::Bind(appear->m_valueID, variables, page.TriggerVarate);
    }
    if (page.TriggerInward < 0) {
        SetOn(appear->m_singleCheck, false);
    } else {
        SetOn(appear->m_singleCheck, true);
        anyCondition = true;
        appear->m_singleSelect->SelectId(page.TriggerInward);
    }
    // Label 0 says that at least one condition is on, label 1 that there is none; RefreshPopData
    // picks the label the same way.
    panel_->m_appearBtn->SetText(CheckedLabel(EventConst::AppearString, anyCondition ? 0 : 1));
    auto* more = panel_->m_moreOption;
    SetOn(more->m_passbtn, page.Pass == 1);
    SetOn(more->m_freezebtn, page.FreezeDir == 1);
    SetOn(more->m_topbtn, page.TopLayer == 1);
    SetOn(more->m_runbtn, page.run == 1);
    SetOn(more->m_idlebtn, page.idle == 1);
    panel_->m_morebtn->SetText(OptionsText(page));
    if (ui::Controller* execute = panel_->m_colliderOption->m_c1;
        page.Execute >= 0 && page.Execute < execute->PageCount())
        execute->SetSelectedIndex(page.Execute);
    panel_->m_doEventBtn->SetText(ExecuteText(page.Execute));
    auto* move = panel_->m_moveOpeate;
    move->m_frequency->SelectId(page.MoveFrequency);
    move->m_speed->SelectId(page.MoveSpeed);
    move->m_type->SelectId(page.MoveType);
    move->m_custom->SetVisible(page.MoveType == 3);
}

void EventPagePops::StoreMovement(EventPageModel& page) const {
    if (!panel_) return;
    auto* move = panel_->m_moveOpeate;
    // Each field is its own fallback, so a drop-down with nothing selected leaves the page's value
    // as it was.
    page.MoveFrequency = ComboInt(move->m_frequency, page.MoveFrequency);
    page.MoveSpeed = ComboInt(move->m_speed, page.MoveSpeed);
    page.MoveType = ComboInt(move->m_type, page.MoveType);
}

void EventPagePops::RefreshPopData(EventPageModel& page) {
    if (!panel_) return;
    // Chosen by the pop-up being left, not the one now showing: going from kAppear to kOptions
    // stores the conditions. kPlain, kPages and kMenu have no fields to store and fall through to
    // the default.
    switch (lastPopIndex) {
        case kTrigger:
            page.Execute = panel_->m_colliderOption->m_c1->SelectedIndex();
            panel_->m_doEventBtn->SetText(ExecuteText(page.Execute));
            break;
        case kAppear: {
                auto* appear = panel_->m_appearOption;
                // An unticked box stores -1, the page's mark for a condition that is off. A ticked
                // box with nothing chosen stores 0, so the condition stays on; the switch and the
                // variable below follow the same rule.
                page.TriggerInward =
                    On(appear->m_singleCheck) ? ComboInt(appear->m_singleSelect, 0) : -1;
                page.TriggerSwitch =
                    On(appear->m_switchCheck)
                        ? ValueUIController::HeldIndex(appear->m_switchID).value_or(0)
                        : -1;
                page.TriggerVarate =
                    On(appear->m_valueCheck)
                        ? ValueUIController::HeldIndex(appear->m_valueID).value_or(0)
                        : -1;
                const bool any =
                    page.TriggerInward >= 0 || page.TriggerSwitch >= 0 || page.TriggerVarate >= 0;
                panel_->m_appearBtn->SetText(
                    CheckedLabel(EventConst::AppearString, any ? 0 : 1));
                // Stored even when the variable condition is off. The fraction is dropped, so 12.7
                // becomes 12 and -3.9 becomes -3.
                page.Value = ValueSource::Stored(appear->m_value->value);
                break;
        }
        case kOptions: {
                auto* more = panel_->m_moreOption;
                page.FreezeDir = On(more->m_freezebtn) ? 1 : 0;
                page.TopLayer = On(more->m_topbtn) ? 1 : 0;
                page.Pass = On(more->m_passbtn) ? 1 : 0;
                page.idle = On(more->m_idlebtn) ? 1 : 0;
                page.run = On(more->m_runbtn) ? 1 : 0;
                panel_->m_morebtn->SetText(OptionsText(page));
                break;
        }
        case kMove:
            StoreMovement(page);
            break;
        default:
            break;
    }
    // Must come after the store: moved earlier, the switch above would read the pop-up just opened
    // instead of the one just left.
    lastPopIndex = panel_->m_c1->SelectedIndex();
}

void EventPagePops::RefreshHeadView(const std::string& path, int index) {
    if (!panel_) return;
    ui::Loader* loader = panel_->m_roleimg->m_icon;
    if (path.empty()) {
        loader->SetUrl(kEmptyHead);
    } else if (path[0] == '[') {
        ShowTileHead(index);
    } else {
        loader->SetUrl(HeadUrl(path, index));
    }
}

void EventPagePops::ShowTileHead(int index) {
    // panel_ is not tested here because RefreshHeadView, the caller, has already done so.
    ui::Loader* loader = panel_->m_roleimg->m_icon;
    const int tilesetId = SingleData::mapdata ? SingleData::mapdata->TileID : 0;
    auto tileset = SingleData::GetTile(tilesetId);
    std::shared_ptr<engine::Texture> image;
    if (tileset) image = TilesetImages::TextureOf(tileset->texture());
    // Cells are 32 pixels square, so an image 256 wide has 8 columns. One narrower than 32 gives 0
    // columns and must take the empty graphic, or the index % columns below would divide by zero.
    const int columns = image ? image->Width() / 32 : 0;
    if (!image || columns <= 0 || index < 0) {
        loader->SetUrl(kEmptyHead);
        return;
    }
    ui::TextureRegion region = ui::TextureRegion::Whole(ui::Texture::FromEngine(image, true));
    // Cells count from left to right, then down: with 8 columns, index 10 is column 2 of row 1, so
    // the region starts at (64, 32).
    region.rect = {static_cast<float>((index % columns) * 32),
                   static_cast<float>((index / columns) * 32), 32, 32};
    loader->SetTexture(std::move(region));
}
