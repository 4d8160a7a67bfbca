/*
 * Ties the common-event form to the selected record and to a command list view. InitForm hands the
 * panel's parts to listView and hooks the two inputs, and ShowRecord fills the form from a record.
 * Edits go back by two routes: a new trigger enters the record at once, while the condition stays
 * on its button until StoreRecord collects it. Disposal therefore lets the base page finish before
 * the list view is unbound.
 */
#include "editor/database/pages/ComEventUIController.h"

#include "data/EventConst.h"
#include "data/SingleData.h"
#include "editor/pickers/ValueUIController.h"
#include "ui/Event.h"

void ComEventUIController::InitForm(EventEditor::UI_ComEventPanel& panel) {
    CommandListView::Parts parts;
    parts.list = panel.m_commandList;
    parts.dummy = panel.m_dummy;
    parts.multChange = panel.m_MultChange;
    parts.optionPop = panel.m_optionPop;
    parts.pageSwitch = panel.m_c1;
    parts.menuPage = kMenuPage;
    parts.dragSwitch = panel.m_c2;
    parts.owner = this;
    parts.menuPasteNeedsClipboard = false;
    listView.Bind(parts);
    wiring.Listen(panel.m_eventCondition, ui::Events::kClick,
                  ui::EventCallback::Method(this, &ComEventUIController::OnCondition));
    wiring.Listen(panel.m_eventTrigger, ui::Events::kChanged,
                  ui::EventCallback::Method(this, &ComEventUIController::OnTrigger));
}

// Nothing is written to the record here: the picker is given the button, and StoreRecord later
// asks for the index held on that same button.
void ComEventUIController::OnCondition(ui::EventContext&) {
    if (view)
        ValueUIController::AddUI(view->m_eventCondition, SingleData::switches,
                                 EventConst::selectSwitch);
}

void ComEventUIController::OnTrigger(ui::EventContext&) {
    CommonEvModel* event = currentModel();
    if (!event || !view) return;
    const int trigger = view->m_eventTrigger->SelectedId();
    // A negative id means no usable selection, so the record keeps the trigger it had.
    if (trigger >= 0) event->execute = trigger;
}

void ComEventUIController::StoreCondition() {
    if (CommonEvModel* event = currentModel(); event && view) StoreRecord(*view, *event);
}

void ComEventUIController::StoreRecord(EventEditor::UI_ComEventPanel& panel, CommonEvModel& event) {
    // The test is for a held value, not for its size: index 0 is stored like any other, and with
    // none held the record keeps its switch.
    if (const auto held = ValueUIController::HeldIndex(panel.m_eventCondition))
        event.triggerSwitch = *held;
}

void ComEventUIController::ClearForm(EventEditor::UI_ComEventPanel& panel) {
    panel.m_eventTrigger->SetValue("0");
    panel.m_eventCondition->data = 0;
    panel.m_eventCondition->SetText(EventConst::PleaseChoice);
    panel.m_commandList->SetNumItems(0);
}

void ComEventUIController::ShowRecord(EventEditor::UI_ComEventPanel& panel, CommonEvModel& event) {
    listView.ShowList(event.commandList, CommandDataServer::EventType::Global,
                      records ? records->ShareOf(&event) : nullptr);
    panel.m_eventTrigger->SelectId(event.execute);
    // The index and its caption are set together. A negative index such as -1 shows the prompt,
    // while 0 already names a switch.
    panel.m_eventCondition->data = event.triggerSwitch;
    panel.m_eventCondition->SetText(event.triggerSwitch < 0
                                        ? EventConst::PleaseChoice
                                        : SingleData::SwitchName(event.triggerSwitch));
}

void ComEventUIController::OnEnter() {
    DatabasePage::OnEnter();
    // Dialog results show at once; the engine stays the one registered last.
    if (currentModel())
        listView.Redraw();
    else if (view)
        view->m_commandList->SetNumItems(0);
}

void ComEventUIController::OnExit() {
    listView.CancelDrag();
    DatabasePage::OnExit();
}

void ComEventUIController::ClickReturn() {
    // An open command menu uses up the return press; the base page gets the next one, once the
    // menu is closed.
    if (listView.MenuOpen()) {
        listView.CloseMenu();
        return;
    }
    DatabasePage::ClickReturn();
}

void ComEventUIController::OnDispose() {
    // A condition picked and the page closed at once is kept: the frame takes
    // it from its button (StoreRecord) before the file is written.
    DatabasePage::OnDispose();
    listView.Unbind();
}
