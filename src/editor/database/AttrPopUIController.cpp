/*
 * Edits a career's stat curves, one list of values by level for each stat, in a pop-up with a
 * drawing canvas, two sliders and a quick-set list. OnEnter copies the curves into careerdata_,
 * ChangeView shows one of them, and the sliders, touches and quick-set then work on that list in
 * place. Nothing reaches the caller until ClickConfirm puts the copy into data. The level slider
 * says which entry the value slider shows and writes, so the level has to be set before the value.
 */
#include "editor/database/AttrPopUIController.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <string>

#include "data/Config.h"
#include "ui/Event.h"
#include "ui/Image.h"
#include "ui/List.h"

namespace {
// The upper ends of the value range: page 0 goes up to 9999, the other pages up to 999.
constexpr int kHpMax = 9999;
constexpr int kStatMax = 999;

int MaxOfPage(int page) {
    return page == 0 ? kHpMax : kStatMax;
}
}  // namespace

AttrPopUIController* AttrPopUIController::Open(UState* owner, Info info, Callback callback) {
    auto* pop = CreateK<AttrPopUIController>(std::move(info), std::move(callback));
    // The pop-up is hung under the given owner, else under the current state, and only with
    // neither under the state manager itself.
    if (owner)
        owner->AddChild(pop);
    else if (UState* current = statemanager()->CurState())
        current->AddChild(pop);
    else
        statemanager()->AddChild(pop);
    return pop;
}

void AttrPopUIController::OnInit() {
    uiType = UIType::Pop;
    view_ = EventEditor::UI_AbilityPopup::CreateInstance();
    mview =
        view_ ? std::static_pointer_cast<ui::Component>(view_) : std::make_shared<ui::Component>();
    BaseController::OnInit();
    if (!view_) return;
    // The drawing surface takes its size from the image once, here. The image only displays it;
    // touches arrive at m_touch instead.
    drawdata_ = std::make_unique<DrawData>(static_cast<int>(view_->m_img->Width()),
                                           static_cast<int>(view_->m_img->Height()));
    view_->m_img->SetHostedTexture(drawdata_->Region());
    view_->m_touch->AddListener(
        ui::Events::kTouchBegin,
        ui::EventCallback::Method(this, &AttrPopUIController::OnTouchDown));
    view_->m_touch->AddListener(ui::Events::kTouchMove,
                                ui::EventCallback::Method(this, &AttrPopUIController::OnTouch));
    view_->m_c1->OnChanged(ui::EventCallback::Method(this, &AttrPopUIController::PageChange));
    view_->m_n1->AddListener(ui::Events::kClickItem,
                             ui::EventCallback::Method(this, &AttrPopUIController::OnTab));
    view_->m_confirmBtn->AddListener(
        ui::Events::kClick,
        ui::EventCallback::Method(this, &AttrPopUIController::ClickConfirm));
    view_->m_fast->AddListener(ui::Events::kChanged,
                               ui::EventCallback::Method(this, &AttrPopUIController::OnFast));
    view_->m_level->Init(1, kLevels);
    view_->m_level->ValueChange.Add(
        ui::EventCallback::Method(this, &AttrPopUIController::OnLevelChange));
    view_->m_value->Init(1, kStatMax);
    view_->m_value->ValueChange.Add(
        ui::EventCallback::Method(this, &AttrPopUIController::OnValueChange));
}

void AttrPopUIController::OnEnter() {
    int select = 0;
    if (const Info* info = data.Get<Info>("AttrPopUIController")) {
        // Edits go to this copy, so the caller's lists stay untouched if the pop-up is closed
        // without confirming.
        careerdata_ = info->data;
        select = info->select;
    }
    // The pop-up always edits five full curves: a list that is missing or
    // short (read so from a file) gets the lowest value for the levels it
    // lacks, which is also what the career page shows for them.
    // Lists beyond the five stats are kept as they are and handed back.
    if (careerdata_.size() < factor.size()) careerdata_.resize(factor.size());
    // All lists get their full length before ChangeView runs, because it hands the drawing a
    // pointer to one of them. Resizing them later could leave that pointer dangling.
    for (std::size_t stat = 0; stat < factor.size(); ++stat)
        if (careerdata_[stat].size() < static_cast<std::size_t>(kLevels))
            careerdata_[stat].resize(static_cast<std::size_t>(kLevels), DrawData::kPadValue);
    select = std::clamp(select, 0, static_cast<int>(factor.size()) - 1);
    // The page is set silently and ChangeView is called directly, so the view is also filled when
    // the index was already the right one.
    if (view_) view_->m_c1->SetSelectedIndexSilently(select);
    ChangeView(select);
    BaseController::OnEnter();
}

int AttrPopUIController::Page() const {
    if (!view_) return 0;
    return std::clamp(view_->m_c1->SelectedIndex(), 0, static_cast<int>(factor.size()) - 1);
}

std::vector<int>* AttrPopUIController::CurrentList() {
    const auto page = static_cast<std::size_t>(Page());
    return page < careerdata_.size() ? &careerdata_[page] : nullptr;
}

int AttrPopUIController::Level() const {
    if (!view_) return 1;
    // The clamp makes Level() - 1 a valid index into a full curve, whatever the slider holds.
    return std::clamp(static_cast<int>(view_->m_level->value), 1, kLevels);
}

void AttrPopUIController::ShowLevelValue() {
    std::vector<int>* list = CurrentList();
    if (!list || !view_) return;
    const auto level = static_cast<std::size_t>(Level());
    if (level <= list->size()) view_->m_value->SetValue(static_cast<float>((*list)[level - 1]));
}

void AttrPopUIController::ChangeView(int page) {
    // The maximum is set first, since the drawing, the slider's limit and TouchAt all scale by it.
    curentMax_ = MaxOfPage(page);
    std::vector<int>* list =
        page >= 0 && page < static_cast<int>(careerdata_.size()) ? &careerdata_[page] : nullptr;
    if (drawdata_)
        drawdata_->Init(kLevels, curentMax_, list,
                        Config::attrColor[static_cast<std::size_t>(std::clamp(page, 0, 4))]);
    if (!view_) return;
    if (view_->m_n1->SelectedIndex() != page) view_->m_n1->SetSelectedIndex(page);
    // The limit has to be changed before the value is shown: coming from another page, a page 0
    // value such as 5000 would not fit a range that ends at 999.
    view_->m_value->SetLimit(1, static_cast<float>(curentMax_));
    view_->m_level->SetValue(1);
    ShowLevelValue();
}

void AttrPopUIController::PageChange(ui::EventContext&) {
    ChangeView(Page());
}

// The tabs are the stat pages: a tap on one shows its page.
void AttrPopUIController::OnTab(ui::EventContext& ctx) {
    auto* const* row = std::any_cast<ui::Object*>(&ctx.data);
    if (!row || !*row || !view_) return;
    // A row's place among the list's children need not be its item number, so it is converted
    // before it is used as a page. Selecting the page then leads to ChangeView through PageChange.
    const int tab = view_->m_n1->ChildIndexToItemIndex(view_->m_n1->GetChildIndex(*row));
    if (tab >= 0 && tab < static_cast<int>(factor.size())) view_->m_c1->SetSelectedIndex(tab);
}

void AttrPopUIController::TouchAt(ui::Vec2 local, bool press) {
    if (!view_ || !drawdata_) return;
    const float w = view_->m_img->Width(), h = view_->m_img->Height();
    if (w <= 0 || h <= 0) return;
    // The point is turned into fractions of the canvas, with y flipped because UI coordinates grow
    // downwards: 50 down on a canvas 200 high gives 0.75, which is value 749 of 999 or 7499 of
    // 9999.
    const float x = std::clamp(local.x / w, 0.0f, 1.0f);
    const float y = std::clamp(1.0f - local.y / h, 0.0f, 1.0f);
    // The level goes first, as OnValueChange writes to whichever level is set at that moment. At
    // the right edge x is 1 and the sum is one above kLevels, which Level() clamps back.
    view_->m_level->SetValue(static_cast<float>(static_cast<int>(x * kLevels) + 1));
    view_->m_value->SetValue(static_cast<float>(static_cast<int>(y * curentMax_)));
    if (press)
        drawdata_->OnMouseDown({x, y});
    else
        drawdata_->OnMouseMove({x, y});
}

void AttrPopUIController::OnTouchDown(ui::EventContext& ctx) {
    if (!ctx.HasInput() || !view_) return;
    // The drag keeps coming here when the finger leaves the canvas; it is
    // clamped to the canvas's edges.
    ctx.CaptureTouch();
    TouchAt(view_->m_touch->GlobalToLocal(ctx.Input().position), true);
}

void AttrPopUIController::OnTouch(ui::EventContext& ctx) {
    if (!ctx.HasInput() || !view_) return;
    TouchAt(view_->m_touch->GlobalToLocal(ctx.Input().position), false);
}

void AttrPopUIController::OnLevelChange(ui::EventContext&) {
    ShowLevelValue();
}

void AttrPopUIController::OnValueChange(ui::EventContext&) {
    std::vector<int>* list = CurrentList();
    if (!list || !view_) return;
    // The slider's value is written straight into the curve at the current level, and the drawing
    // is refreshed to show it.
    const auto level = static_cast<std::size_t>(Level());
    if (level > list->size()) return;
    (*list)[level - 1] = static_cast<int>(view_->m_value->value);
    if (drawdata_) drawdata_->Refresh();
}

void AttrPopUIController::OnFast(ui::EventContext&) {
    if (!view_) return;
    const std::optional<std::string> value = view_->m_fast->Value();
    if (!value) return;
    char* end = nullptr;
    const long item = std::strtol(value->c_str(), &end, 10);
    // strtol stops where it started when the text has no leading number, and such text sets
    // nothing. It keeps "3" apart from an unreadable value, which would otherwise pass as item 0.
    if (end == value->c_str()) return;
    FastSet(static_cast<int>(item));
}

void AttrPopUIController::FastSet(int item) {
    // The quick-set's items are positions in the slope table; any other value
    // is a broken layout and sets nothing.
    if (item < 0 || item >= static_cast<int>(factor.size())) return;
    std::vector<int>* list = CurrentList();
    if (!list) return;
    // The curve becomes a straight line through the chosen slope: a slope of 5 would give 5, 10,
    // 15 for levels 1, 2 and 3. On page 0 the slope is first multiplied by kHpFactor.
    int f = factor[static_cast<std::size_t>(item)];
    if (Page() == 0) f *= kHpFactor;
    for (std::size_t i = 0; i < list->size(); ++i) (*list)[i] = f * static_cast<int>(i + 1);
    ShowLevelValue();
    if (drawdata_) drawdata_->Refresh();
}

void AttrPopUIController::ClickConfirm() {
    // The curves must replace the Info in data before the base call, so that the edited lists are
    // what data holds when it runs.
    data = careerdata_;
    BaseController::ClickConfirm();
}

void AttrPopUIController::OnDispose() {
    // The image lets go of the drawing's texture before drawdata_ is destroyed, and the view is
    // released last, after the base clean-up.
    if (drawdata_) drawdata_->Dispose();
    if (view_) view_->m_img->SetHostedTexture({});
    BaseController::OnDispose();
    drawdata_.reset();
    view_.reset();
}
