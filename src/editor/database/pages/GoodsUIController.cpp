/*
 * Connects the goods panel to the current goods record. GoodsForm moves the form's fields in both
 * directions, while the icon and sound buttons go to the shared ItemIcon and ItemSound pickers. A
 * chosen icon is written to the record by the picker's callback, without waiting for StoreRecord
 * to read the form.
 */
#include "editor/database/pages/GoodsUIController.h"

#include "editor/database/pages/GoodsForm.h"
#include "editor/database/pages/ItemIcon.h"
#include "ui/Event.h"

void GoodsUIController::InitForm(EventEditor::UI_GoodsPanel& panel) {
    GoodsForm::SetBounds(panel);
    // Listed now too, so the record shown before the first entry shows its event.
    GoodsForm::FillEvents(panel);
    wiring.Listen(panel.m_loader, ui::Events::kClick,
                  ui::EventCallback::Method(this, &GoodsUIController::OnLoader));
    wiring.Listen(panel.m_audio, ui::Events::kClick,
                  ui::EventCallback::Method(this, &GoodsUIController::OnAudio));
    wiring.Listen(panel.m_shopCheck, ui::Events::kClick,
                  ui::EventCallback::Method(this, &GoodsUIController::OnNoPrice));
}

void GoodsUIController::EnterForm(EventEditor::UI_GoodsPanel& panel) {
    // The common events may have changed on their own page since.
    GoodsForm::FillEvents(panel);
    // Selected again after the refill, from the record's event id and not from the box, so an id
    // whose common event is gone shows the none entry.
    if (GoodsModel* goods = currentModel()) GoodsForm::ShowEvent(panel, goods->eventid);
}

void GoodsUIController::ShowRecord(EventEditor::UI_GoodsPanel& panel, GoodsModel& goods) {
    GoodsForm::Show(panel, goods);
    ItemIcon::Show(panel.m_loader, goods.icon);
}

void GoodsUIController::StoreRecord(EventEditor::UI_GoodsPanel& panel, GoodsModel& goods) {
    GoodsForm::Read(panel, goods);
}

void GoodsUIController::OnNoPrice(ui::EventContext&) {
    if (view) GoodsForm::ShowPriceState(*view);
}

void GoodsUIController::ClickLoader() {
    GoodsModel* goods = currentModel();
    if (!goods) return;
    ItemIcon::Pick(this, goods->icon, view ? view->m_loader : nullptr, [this](int icon) {
        if (GoodsModel* shown = currentModel()) shown->icon = icon;
    });
}

void GoodsUIController::ClickAudio() {
    if (view) ItemSound::Pick(view->m_audio);
}
