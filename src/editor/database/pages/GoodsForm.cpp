/*
 * Fills the goods form from a record and reads it back, keeping no state of its own. FillEvents
 * has to run before Show, because an event can be selected only once the combo lists it. A
 * negative price is a state of its own: Show turns it into a ticked m_shopCheck and another page
 * of m_c1, and Read turns the tick back into -1.
 */
#include "editor/database/pages/GoodsForm.h"

#include "data/SingleData.h"
#include "editor/database/FormFields.h"
#include "frame/views/widgets/UI_textBGLBtn.h"
#include "ui/Object.h"

namespace GoodsForm {

namespace {
constexpr int kPriceMin = 1, kPriceMax = 999999, kPercentMax = 100, kCountMax = 9999;
constexpr int kNoPrice = -1, kNoEvent = -1, kNoStat = 0;
constexpr int kPricedPage = 0, kNoPricePage = 1;
}  // namespace

void SetBounds(EventEditor::UI_GoodsPanel& view) {
    FormFields::Bounds(view.m_price, kPriceMin, kPriceMax);
    FormFields::Bounds(view.m_HPPercent, 0, kPercentMax);
    FormFields::Bounds(view.m_HPCount, 0, kCountMax);
    FormFields::Bounds(view.m_upCount, 0, kCountMax);
}

void FillEvents(EventEditor::UI_GoodsPanel& view) {
    ComboItems items;
    SingleData::InitComDropBox(items, true);
    view.m_eventid->Fill(items);
}

void ShowEvent(EventEditor::UI_GoodsPanel& view, int eventid) {
    view.m_eventid->SelectId(eventid);
    // An event the combo does not list falls back to the none entry, and a later Read then stores
    // -1.
    if (!view.m_eventid->Value()) view.m_eventid->SelectId(kNoEvent);
}

void ShowPriceState(EventEditor::UI_GoodsPanel& view) {
    // The page follows the check box alone, not the record, so this also works after a tick that
    // has not been stored yet.
    view.m_c1->SetSelectedIndex(view.m_shopCheck->Selected() ? kNoPricePage : kPricedPage);
}

void Show(EventEditor::UI_GoodsPanel& view, const GoodsModel& goods) {
    view.m_audio->setApath(goods.audio);
    view.m_descript->setText(goods.describe.value_or(""));
    ShowEvent(view, goods.eventid);
    view.m_useupCheck->SetSelected(goods.useup == 1);
    // Every negative price ticks the box: -1 and -5 look alike, and Read stores both as -1.
    view.m_shopCheck->SetSelected(goods.prince < 0);
    FormFields::Show(view.m_price, goods.prince);
    FormFields::ShowCombo(view.m_upType, goods.up);
    FormFields::Show(view.m_upCount, goods.upcount);
    FormFields::Show(view.m_HPPercent, goods.hpper);
    FormFields::Show(view.m_HPCount, goods.hpcount);
    // Comes after the check box is set, since the page is chosen from its state.
    ShowPriceState(view);
}

void Read(const EventEditor::UI_GoodsPanel& view, GoodsModel& goods) {
    goods.describe = view.m_descript->text();
    goods.useup = view.m_useupCheck->Selected() ? 1 : 0;
    if (view.m_shopCheck->Selected())
        goods.prince = kNoPrice;
    else
        goods.prince = FormFields::IntegerOf(view.m_price, goods.prince);
    goods.hpper = FormFields::IntegerOf(view.m_HPPercent, goods.hpper);
    goods.hpcount = FormFields::IntegerOf(view.m_HPCount, goods.hpcount);
    goods.audio = view.m_audio->apath();
    // Each combo answers for its own field: a stat the combo cannot show must
    // not also drop the common event, nor the other way round.
    goods.up = FormFields::ComboInt(view.m_upType).value_or(kNoStat);
    goods.eventid = FormFields::ComboInt(view.m_eventid).value_or(kNoEvent);
    goods.upcount = FormFields::IntegerOf(view.m_upCount, goods.upcount);
}

}  // namespace GoodsForm
