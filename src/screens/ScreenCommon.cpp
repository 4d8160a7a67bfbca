/*
 * Stateless helpers shared by game screens, in which a missing object yields a plain default: an
 * empty string, false, 0, null or -1. The row helpers form a chain: ClickedRow takes the row out
 * of a click event, RowIndex reads the position stored in its data, and RowAt goes from a position
 * back to a row object whose mark SetFocusMark can switch.
 */
#include "screens/ScreenCommon.h"

#include <algorithm>

#include "data/CheckedAccess.h"
#include "data/Config.h"
#include "data/SingleData.h"
#include "data/SystemModels.h"
#include "engine/App.h"
#include "frame/PopupManager.h"
#include "screens/input/GameInputUICtrl.h"
#include "ui/Event.h"
#include "ui/List.h"
#include "ui/Object.h"

namespace screens {

std::string Term(int index) {
    if (!SingleData::system) return {};
    const std::string* term = CheckedAt(SingleData::system->nlist, index);
    return term ? *term : std::string();
}

bool MenuSwitchOn(int n) {
    return SingleData::system && SingleData::system->MenuSwitch(n);
}

double Now() {
    engine::App* app = engine::App::Current();
    return app ? app->GetClock().Time() : 0.0;
}

void Toast(const std::string& text) {
    PopupManager::ShowMessage(text, true);
}

bool IsDecimalInteger(std::string_view text) {
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    // Tested after the sign is removed, so an empty text and a lone "-" are both refused here.
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

void SetFocusMark(ui::Object* row, bool on) {
    auto* component = dynamic_cast<ui::Component*>(row);
    if (!component) return;
    if (ui::Controller* mark = component->GetControllerAt(0)) mark->SetSelectedIndex(on ? 1 : 0);
}

ui::Object* RowAt(ui::List* list, int index) {
    if (!list || index < 0 || index >= list->NumItems()) return nullptr;
    // In a virtual list a position and a child index can differ: once scrolled, position 20 may be
    // child 0.
    const int child = list->IsVirtual() ? list->ItemIndexToChildIndex(index) : index;
    if (child < 0 || child >= list->NumChildren()) return nullptr;
    return list->GetChildAt(child);
}

ui::Object* ClickedRow(const ui::EventContext& ctx) {
    auto* const* row = std::any_cast<ui::Object*>(&ctx.data);
    return row ? *row : nullptr;
}

int RowIndex(const ui::Object* row) {
    if (!row) return -1;
    // The cast matches a stored int exactly, so a renderer has to assign the index as an int;
    // another type reads as -1.
    const int* index = std::any_cast<int>(&row->data);
    return index ? *index : -1;
}

int LinesOf(const ui::List* list) {
    if (!list) return 1;
    if (list->lineCount > 0) return list->lineCount;
    return std::max(1, list->NumItems());
}

void ShiftForController(ui::Component* view) {
    if (!view || !Config::isLand) return;
    GameInputUICtrl* input = GameInputUICtrl::Existing();
    if (!input || !input->view) return;
    if (!input->view->m_triBtn->Visible()) view->SetX(view->X() + 30);
}

}  // namespace screens
