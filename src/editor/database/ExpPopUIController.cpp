/*
 * Tunes three experience parameters with sliders and shows the resulting curve at once as a bar
 * chart and a level list. The parameters live in expdata_: a slider changes one entry, and
 * RefreshView then recalculates the values and updates both displays. OnInit builds the view and
 * the buffers that OnEnter fills from the list given to Open. Confirming hands the edited list
 * back through `data`.
 */
#include "editor/database/ExpPopUIController.h"

#include <string>

#include "data/DatabaseModels.h"
#include "ui/Event.h"
#include "ui/Image.h"
#include "ui/List.h"

namespace {
constexpr int kParamMin = 10;
constexpr int kParamMax = 50;
constexpr engine::Color kGray{0.5f, 0.5f, 0.5f, 1};
}  // namespace

// The popup becomes a child of the owner if there is one, else of the current state, else of the
// state manager itself.
ExpPopUIController* ExpPopUIController::Open(UState* owner, std::vector<int> exps,
                                             Callback callback) {
    auto* pop = CreateK<ExpPopUIController>(std::move(exps), std::move(callback));
    if (owner)
        owner->AddChild(pop);
    else if (UState* current = statemanager()->CurState())
        current->AddChild(pop);
    else
        statemanager()->AddChild(pop);
    return pop;
}

void ExpPopUIController::OnInit() {
    uiType = UIType::Pop;
    view_ = EventEditor::UI_ExpPopup::CreateInstance();
    // An empty component stands in when the view cannot be created, so the base class still has
    // one to work with.
    mview =
        view_ ? std::static_pointer_cast<ui::Component>(view_) : std::make_shared<ui::Component>();
    BaseController::OnInit();
    // Sized before the early return because RefreshView writes its slots by index even without a
    // view.
    expviewdata_.assign(kLevels, 0);
    if (!view_) return;
    drawdata_ = std::make_unique<DrawData>(static_cast<int>(view_->m_img->Width()),
                                           static_cast<int>(view_->m_img->Height()));
    view_->m_img->SetHostedTexture(drawdata_->Region());
    view_->m_levellist->SetVirtual();
    view_->m_levellist->itemRenderer =
        ui::Delegate<int, ui::Object*>::Method(this, &ExpPopUIController::RenderLevel);
    view_->m_confirmBtn->AddListener(
        ui::Events::kClick, ui::EventCallback::Method(this, &ExpPopUIController::ClickConfirm));
    EventEditor::UI_SliderInput* sliders[] = {view_->m_base, view_->m_adda, view_->m_addb};
    for (int k = 0; k < 3; ++k) {
        if (!sliders[k]) continue;
        sliders[k]->Init(kParamMin, kParamMax);
        // Each slider gets its own key, 100 to 102, and k is captured by value, so every handler
        // keeps its own parameter index.
        sliders[k]->ValueChange.Add(ui::EventCallback::Keyed(
            this, 100 + k, [this, k](ui::EventContext&) { SliderChanged(k); }));
    }
}

void ExpPopUIController::OnEnter() {
    if (const auto* exps = data.Get<std::vector<int>>("ExpPopUIController")) expdata_ = *exps;
    // A short list (a damaged record) edits the defaults of the values it lacks.
    while (expdata_.size() < 3) expdata_.push_back(kParamMin);
    if (view_) {
        EventEditor::UI_SliderInput* sliders[] = {view_->m_base, view_->m_adda, view_->m_addb};
        for (int k = 0; k < 3; ++k)
            if (sliders[k]) sliders[k]->SetValue(static_cast<float>(expdata_[k]));
    }
    // Called directly because SliderChanged ignores a value equal to the stored one, so setting
    // the sliders cannot be relied on to fill the chart.
    RefreshView();
    BaseController::OnEnter();
}

void ExpPopUIController::SliderChanged(int k) {
    if (!view_) return;
    EventEditor::UI_SliderInput* sliders[] = {view_->m_base, view_->m_adda, view_->m_addb};
    if (!sliders[k] || k >= static_cast<int>(expdata_.size())) return;
    // Fractions are cut off, so moving from 12.2 to 12.9 stays at 12 and causes no refresh.
    const int v = static_cast<int>(sliders[k]->value);
    if (v == expdata_[static_cast<std::size_t>(k)]) return;
    expdata_[static_cast<std::size_t>(k)] = v;
    RefreshView();
}

void ExpPopUIController::RefreshView() {
    for (int level = 1; level <= kLevels; ++level)
        expviewdata_[static_cast<std::size_t>(level - 1)] =
            CareerModel::ExpForLevel(expdata_, level);
    // The chart keeps a pointer to expviewdata_, so that vector has to stay alive while the chart
    // uses it.
    if (drawdata_) drawdata_->Init(kLevels, kChartMax, &expviewdata_, kGray);
    if (view_) view_->m_levellist->SetNumItems(kLevels);
}

// Row 0 is level 1. Rows of another type and indices outside the levels are ignored.
void ExpPopUIController::RenderLevel(int index, ui::Object* row) {
    auto* item = dynamic_cast<EventEditor::UI_ExpItem*>(row);
    if (!item || index < 0 || index >= kLevels) return;
    item->m_level->SetText("Lv" + std::to_string(index + 1));
    item->m_value->SetText(std::to_string(CareerModel::ExpForLevel(expdata_, index + 1)));
}

void ExpPopUIController::ClickConfirm() {
    // Stored before the base class handles the click, so the edited list is already in place by
    // then.
    data = expdata_;
    BaseController::ClickConfirm();
}

void ExpPopUIController::OnDispose() {
    if (drawdata_) drawdata_->Dispose();
    // The image lets go of the chart's texture while the view still exists; the pointers are
    // released last.
    if (view_) view_->m_img->SetHostedTexture({});
    BaseController::OnDispose();
    drawdata_.reset();
    view_.reset();
}
