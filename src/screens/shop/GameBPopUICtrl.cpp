/*
 * Asks how many of one item to buy or sell and applies the answer to the running game's record.
 * Each entry reads a fresh question from the screen data and opens a deal from it; the number
 * field takes its range from that deal, and confirming applies the field's value. Every way out
 * ends in Close, and OnExit then settles the item and drops the question.
 */
#include "screens/shop/GameBPopUICtrl.h"

#include "data/SaveModels.h"
#include "data/SingleData.h"
#include "engine/Log.h"
#include "runtime/launch/GameLaunch.h"
#include "screens/ScreenCommon.h"
#include "screens/views/RunUIViews.h"
#include "screens/views/widgets/UI_InputText.h"
#include "services/images/SpriteExtend.h"

namespace {
constexpr int kCurrencyTerm = 4;
constexpr int kUnitPriceTerm = 30;
constexpr int kBuyTerm = 24;
constexpr int kSellTerm = 25;
}  // namespace

void GameBPopUICtrl::OnInit() {
    uiType = UIType::Normal;
    view = RunUI::UI_CountPop::CreateInstance();
    mview = view;
    GameBaseUICtrl::OnInit();
    if (!view) return;
    view->m_confirm->AddListener(
        ui::Events::kClick,
        ui::EventCallback::Keyed(this, 1, [this](ui::EventContext&) { FireClick(); }));
    view->m_n44->SetText(screens::Term(kCurrencyTerm));
    view->m_n45->SetText(screens::Term(kUnitPriceTerm));
}

void GameBPopUICtrl::OnEnter() {
    const Info* info = data.Get<Info>("GameBPopUICtrl");
    model = info ? std::optional<Info>(*info) : std::nullopt;
    GameBaseUICtrl::OnEnter();
    // Cleared before the early return, so a deal from the last question can never be confirmed
    // under this one.
    deal.reset();
    if (!model || !view) return;
    engine::Log::Info("pop at " + std::to_string(model->x) + "," + std::to_string(model->y));
    view->SetXY(model->x, model->y);
    const auto record = SingleData::GetItemInfo(model->type, model->id);
    IconSelect::SetIcon(*view->m_icon, record ? record->icon : -1);
    view->m_name->SetText(record && record->name ? *record->name : "");
    if (SingleData::archve) deal = shop::Quantity::Open(*SingleData::archve, *model);
    prince = deal ? deal->unitPrice : 0;
    view->m_prince->SetText(std::to_string(prince));
    const bool buying = model->buy == 1;
    view->m_confirm->SetText(screens::Term(buying ? kBuyTerm : kSellTerm));
    // Without a deal the field is held to the single value 1.
    if (auto* field = dynamic_cast<RunUI::UI_InputText*>(view->m_input))
        field->Init(deal ? deal->min : 1, deal ? deal->max : 1);
}

void GameBPopUICtrl::FireClick() {
    auto* field = view ? dynamic_cast<RunUI::UI_InputText*>(view->m_input) : nullptr;
    if (deal && field && SingleData::archve) {
        shop::Quantity::Apply(*SingleData::archve, *deal, field->value);
    } else if (!deal) {
        // The shop refuses such questions before asking; one that arrives
        // anyway changes nothing.
        screens::Toast(shop::kRefused);
    }
    // Confirming leaves by the same path as cancelling, so the cancel sound plays here too.
    MenuClick();
}

void GameBPopUICtrl::MenuClick() {
    GameLaunch::PlayCancel();
    Close();
}

void GameBPopUICtrl::HidePanel() {
    engine::Log::Info("hide panel");
    Close();
}

void GameBPopUICtrl::Close() {
    // The false keeps this object for the next question; the shop releases it when it is itself
    // disposed.
    RemoveFromParent(false);
}

void GameBPopUICtrl::MoveInput(InputType dir) {
    GameLaunch::PlayCursor();
    auto* field = view ? dynamic_cast<RunUI::UI_InputText*>(view->m_input) : nullptr;
    if (!field) return;
    // Up and left raise the number by one, down and right lower it.
    if (dir == InputType::UP || dir == InputType::LEFT)
        field->SetValue(field->value + 1);
    else if (dir == InputType::DOWN || dir == InputType::RIGHT)
        field->SetValue(field->value - 1);
}

void GameBPopUICtrl::SaveDate() {
    if (model && SingleData::archve)
        shop::Quantity::Settle(*SingleData::archve, model->type, model->id);
}

void GameBPopUICtrl::OnExit() {
    SaveDate();
    // Overwrites the question, so entering again without a new SetData finds no Info and leaves
    // model empty.
    data = 1;
    GameBaseUICtrl::OnExit();
}
