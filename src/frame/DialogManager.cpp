/*
 * Shows modal dialogs and two overlays over whatever screen is current. The static Show calls pack
 * their arguments into an info struct for the single manager, which picks a controller, hands it
 * the struct with SetData and then attaches it to the screen states. The controller copies the
 * struct into its model in OnEnter, and its buttons run the stored callbacks and remove it.
 * SetData has to come before attaching, because entering is what reads the data. The wait and
 * progress overlays bypass the states: each view is kept by the manager and added to or removed
 * from the pop-up root.
 */
#include "frame/DialogManager.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "data/Utf.h"
#include "engine/AppServices.h"
#include "engine/Log.h"
#include "frame/UIRoot.h"
#include "ui/Event.h"

namespace {

// Made by the first Inst() call and deleted by Reset(). isWait and isProcess test it directly, so
// merely asking does not create a manager.
DialogManager* instance = nullptr;

// Opens a dialog: a child of the current screen (entered at once), or the
// first screen when there is none.
void Open(UState* dialog) {
    StateManager* nav = StateManager::Instance();
    // Without a navigator the dialog is not attached, and neither of its callbacks runs.
    if (!nav) return;
    if (UState* cur = nav->CurState())
        cur->AddChild(dialog);
    else
        nav->Push(dialog);
}

// The first closed dialog of a pool, else a new one appended to it.
template <class T>
T* Take(std::vector<engine::Ref<UState>>& pool) {
    // Only an entry in STATE_PAUSED is reused. If the pool holds one dialog in some other state,
    // the loop falls through and the pool grows to two, so a question asked over another gets its
    // own controller and model.
    for (auto& ref : pool) {
        UState* s = ref.Get();
        if (!s) continue;
        engine::Log::Info(std::string(engine::FullTypeName<T>()) + " state " +
                          std::to_string(int(s->state())));
        // The cast is unchecked, so a pool must hold controllers of a single type T.
        if (s->state() == UState::STATE_PAUSED) return static_cast<T*>(s);
    }
    T* made = BaseController::CreateK<T>();
    pool.emplace_back(made);
    return made;
}

void Listen(ui::Object* o, std::string_view type, std::function<void()> fn) {
    // A null target is skipped. The event context is dropped here, so this suits only handlers
    // that do not need the event's data.
    if (o) o->AddListener(type, [fn = std::move(fn)](ui::EventContext&) { fn(); });
}

}  // namespace

DialogManager& DialogManager::Inst() {
    if (!instance) instance = new DialogManager();
    return *instance;
}

void DialogManager::Reset() {
    delete instance;
    instance = nullptr;
}

void DialogManager::ShowNormal(const std::string& title, std::function<void()> confirm,
                               std::function<void()> cancel) {
    Inst().AddNormal({"", title, std::move(confirm), std::move(cancel)});
}

void DialogManager::ShowInput(const std::string& title, const std::string& content,
                              std::function<bool(const std::string&)> confirm,
                              std::function<void()> cancel) {
    Inst().AddInput({title, content, std::move(confirm), std::move(cancel)});
}

void DialogManager::ShowBbs(const std::string& top, const std::string& title,
                            std::function<void()> confirm, std::function<void()> cancel) {
    Inst().AddBBS({top, title, std::move(confirm), std::move(cancel)});
}

void DialogManager::ShowWait(const std::string& content) {
    Inst().AppearWait(content);
}
void DialogManager::HideWait() {
    Inst().DisappearWait();
}
bool DialogManager::isWait() {
    // The view is kept after hiding, so having a parent, not existing, is what counts as shown.
    return instance && instance->wait_ && instance->wait_->Parent() != nullptr;
}
void DialogManager::ShowProgress(const std::string& content, double value) {
    Inst().AddProgress(content, value);
}
void DialogManager::HideProgress() {
    Inst().RemoveProcess();
}
bool DialogManager::isProcess() {
    return instance && instance->progress_ && instance->progress_->Parent() != nullptr;
}

std::string DialogManager::ProgressText(double value) {
    // Adding 1e-6 keeps a product that floating point leaves just under a whole number from losing
    // a hundredth. For 0.12345 the product 1234.5 is cut to 1234, which gives "12" and a remainder
    // of 34, so "12.34%"; 0.5 gives 5000, no remainder and "50%".
    const long long hundredths = static_cast<long long>(std::floor(value * 10000 + 1e-6));
    std::string s = std::to_string(hundredths / 100);
    if (long long frac = hundredths % 100) {
        // For values of zero or more the remainder is 1 to 99, so two digits and the terminator
        // fit.
        char buf[4];
        std::snprintf(buf, sizeof buf, "%02lld", frac);
        std::string f = buf;
        // One removal is enough, since a remainder of 0 never gets here: 50 becomes "5", while 5
        // is padded to "05" and stays, as in "12.05%".
        if (f.back() == '0') f.pop_back();
        s += "." + f;
    }
    return s + "%";
}

void DialogManager::AddNormal(NormalInfo info) {
    auto* d = Take<NormalDialogUIController>(normalPool);
    d->SetData(std::move(info));
    Open(d);
}

void DialogManager::AddInput(InputInfo info) {
    auto* d = Take<InputDialogUIController>(inputPool);
    d->SetData(std::move(info));
    Open(d);
}

void DialogManager::AddBBS(NormalInfo info) {
    // One controller serves all notices, unlike the pooled dialogs. A new one is made only when
    // there is none yet or the last one was disposed.
    if (!bbs_ || bbs_->isDispose()) bbs_ = BaseController::CreateK<BBSDialogUIController>();
    auto* d = static_cast<BBSDialogUIController*>(bbs_.Get());
    d->SetData(std::move(info));
    if (StateManager* nav = StateManager::Instance())
        if (UState* cur = nav->CurState()) cur->AddChild(d);
}

void DialogManager::AppearWait(const std::string& content) {
    if (!wait_) wait_ = EventEditor::UI_WaitPopup::CreateInstance();
    if (!wait_) return;
    // Added only when it has no parent, so a repeated call while the overlay shows just changes
    // its text.
    if (!wait_->Parent()) UIRoot::PopupRoot()->AddChild(wait_);
    wait_->m_title->SetText(content);
}

void DialogManager::DisappearWait() {
    if (wait_) wait_->RemoveFromParent();
}

void DialogManager::AddProgress(const std::string& content, double value) {
    if (!progress_) progress_ = EventEditor::UI_ProgressPopup::CreateInstance();
    if (!progress_) return;
    if (!progress_->Parent()) UIRoot::PopupRoot()->AddChild(progress_);
    // An empty text keeps the earlier title and a negative value keeps the earlier bar, so a
    // caller can update either one alone.
    if (!content.empty()) progress_->m_title->SetText(content);
    if (value >= 0) {
        // The bar counts in percent while the value is a fraction: 0.125 sets the bar to 12.5 and
        // the text to "12.5%".
        progress_->m_progress->SetValue(value * 100);
        progress_->m_progress->m_text->SetText(ProgressText(value));
    }
}

void DialogManager::RemoveProcess() {
    if (progress_) progress_->RemoveFromParent();
}

// ---------------------------------------------------------------- confirm

void NormalDialogUIController::OnInit() {
    uiType = UIType::Pop;
    view = EventEditor::UI_DialogPopup::CreateInstance();
    mview = view;
    if (view) {
        // Listeners are added here and not in OnEnter, which can run again for the same dialog and
        // would register them twice.
        Listen(view->m_cancelBtn, ui::Events::kClick, [this] { ClickReturn(); });
        Listen(view->m_confirmBtn, ui::Events::kClick, [this] { ClickConfirm(); });
    }
    BaseController::OnInit();
}

// A dialog that re-enters with its screen (after a screen above it closed)
// finds no data: it keeps the question and the actions it was opened with, so
// its buttons still do what they say. The actions go when it closes.

void NormalDialogUIController::OnEnter() {
    if (auto* info = data.Get<DialogManager::NormalInfo>("NormalDialogUIController")) {
        model = *info;
        if (view) {
            // A long question gets a taller text field.
            const std::size_t units = Utf::Utf8ToUtf16(info->tittle).size();
            // The length is in UTF-16 units, so a Chinese character of three UTF-8 bytes usually
            // counts as one. Up to 70 units the field is 130 high; 90 units give 90 / 18 * 40 =
            // 200.
            const float h = units > 70 ? float(units) / 18 * 40 : 130;
            // Set for short questions too, because a reused dialog still has the height of its
            // previous question.
            view->m_title->SetSize(view->m_title->Width(), h);
            view->m_title->SetText(info->tittle);
        }
    }
    BaseController::OnEnter();
}

void NormalDialogUIController::ClickConfirm() {
    // Emptying the model first means a second click, even one arriving during the callback, finds
    // nothing to run. The local copy keeps the function alive while it executes.
    const auto closing = std::exchange(model, std::nullopt);
    if (closing && closing->confirm) closing->confirm();
    RemoveFromParent(false);
}

// A click on the background also ends here through ClickFixBG, so it counts as a cancel.
void NormalDialogUIController::ClickReturn() {
    const auto closing = std::exchange(model, std::nullopt);
    if (closing && closing->cancel) closing->cancel();
    RemoveFromParent(false);
}

// ---------------------------------------------------------------- input

void InputDialogUIController::OnInit() {
    uiType = UIType::Pop;
    view = EventEditor::UI_InputDialog::CreateInstance();
    mview = view;
    if (view) {
        Listen(view->m_confirmBtn, ui::Events::kClick, [this] { ClickConfirm(); });
        // Submitting from the text field takes the same path as the button, including the chance
        // of being refused.
        Listen(view->m_nameInput, ui::Events::kSubmit, [this] { ClickConfirm(); });
    }
    BaseController::OnInit();
}

void InputDialogUIController::OnEnter() {
    // On a re-entry without data the field is left alone, so text already typed stays.
    if (auto* info = data.Get<DialogManager::InputInfo>("InputDialogUIController")) {
        model = *info;
        if (view) {
            view->m_title->SetText(info->tittle);
            view->m_nameInput->SetText(info->content);
        }
    }
    BaseController::OnEnter();
    if (view) view->m_nameInput->RequestFocus();
}

void InputDialogUIController::ClickConfirm() {
    if (model && model->confirm) {
        const std::string text = view ? view->m_nameInput->Text() : "";
        // The model is still in place at this point, unlike in the other dialogs: when the
        // callback returns false, the dialog stays open with its text and can be confirmed again.
        // With no callback, confirming simply closes it.
        if (!model->confirm(text)) return;
    }
    model.reset();
    RemoveFromParent(false);
}

void InputDialogUIController::ClickReturn() {
    const auto closing = std::exchange(model, std::nullopt);
    if (closing && closing->cancel) closing->cancel();
    RemoveFromParent(false);
}

// ---------------------------------------------------------------- notice

void BBSDialogUIController::OnInit() {
    uiType = UIType::Pop;
    view = EventEditor::UI_BBSPopup::CreateInstance();
    mview = view;
    if (view) {
        Listen(view->m_confirmBtn, ui::Events::kClick, [this] { ClickConfirm(); });
        // Bound as a method because ClickLink needs the event context, which Listen would drop.
        view->m_title->AddListener(
            ui::Events::kClickLink,
            ui::EventCallback::Method(this, &BBSDialogUIController::ClickLink));
    }
    BaseController::OnInit();
}

void BBSDialogUIController::OnEnter() {
    if (auto* info = data.Get<DialogManager::NormalInfo>("BBSDialogUIController")) {
        model = *info;
        if (view) {
            view->m_title->SetText(info->tittle);
            view->m_top->SetText(info->top);
        }
    }
    BaseController::OnEnter();
}

void BBSDialogUIController::ClickLink(ui::EventContext& ctx) {
    // The pointer form of any_cast gives null instead of throwing, so an event without a string is
    // ignored. Following a link leaves the notice open.
    const std::string* target = std::any_cast<std::string>(&ctx.data);
    if (!target) return;
    engine::Log::Info(*target);
    // Only web addresses go to the browser; the opener refuses anything else.
    engine::OpenUrl(*target);
}

void BBSDialogUIController::ClickConfirm() {
    const auto closing = std::exchange(model, std::nullopt);
    if (closing && closing->confirm) closing->confirm();
    RemoveFromParent(false);
}

void BBSDialogUIController::ClickReturn() {
    const auto closing = std::exchange(model, std::nullopt);
    if (closing && closing->cancel) closing->cancel();
    RemoveFromParent(false);
}

// ---------------------------------------------------------------- progress as a state

void ProgressDiaUIController::OnInit() {
    uiType = UIType::Fix;
    // This view belongs to the state alone; ShowProgress, HideProgress and isProcess work on the
    // manager's own view.
    view = EventEditor::UI_ProgressPopup::CreateInstance();
    mview = view;
    BaseController::OnInit();
}

void ProgressDiaUIController::OnEnter() {
    if (view) {
        if (auto* t = data.Get<std::string>("ProgressDiaUIController")) view->m_title->SetText(*t);
    }
    BaseController::OnEnter();
}
