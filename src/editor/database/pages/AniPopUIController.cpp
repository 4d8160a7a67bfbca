/*
 * Edits an animation's sheet, sound, frame count, position and target figure on a copy of the
 * canvas record. OnEnter fills the widgets from that copy, the pickers change only the widgets and
 * the chosen cell, and ClickConfirm reads them back. The result then goes either to the frame
 * editor underneath as this page's data, or into the canvas before a frame editor is opened. Until
 * confirmation the canvas stays as it was.
 */
#include "editor/database/pages/AniPopUIController.h"

#include <algorithm>
#include <cmath>

#include "data/Config.h"
#include "data/EventConst.h"
#include "editor/database/pages/AniUIController.h"
#include "editor/pickers/SelectAudioUIController.h"
#include "editor/pickers/SelectCharUIController.h"
#include "editor/pickers/SelectImgUIController.h"
#include "frame/PopupManager.h"
#include "frame/StateManager.h"
#include "ui/Event.h"

namespace {

// What the figure button names: a sheet, or none ("无" shown).
std::string FigureText(const std::string& path) {
    // The shown text stands for an empty path, so SelectTarget and ClickConfirm turn it back into
    // an empty string when they read the button.
    return path.empty() ? EventConst::NullStr : path;
}

}  // namespace

void AniPopUIController::OnInit() {
    uiType = UIType::Normal;
    view = EventEditor::UI_AniSetPanel::CreateInstance();
    // If the panel cannot be created, an empty component stands in as mview and the wiring below
    // is skipped; the other methods check view for the same reason.
    mview =
        view ? std::static_pointer_cast<ui::Component>(view) : std::make_shared<ui::Component>();
    BaseController::OnInit();
    if (!view) return;
    view->m_audio->AddListener(
        ui::Events::kClick, ui::EventCallback::Method(this, &AniPopUIController::SelectAudio));
    view->m_aniimg->AddListener(
        ui::Events::kClick, ui::EventCallback::Method(this, &AniPopUIController::SelectImg));
    view->m_tarimg->AddListener(
        ui::Events::kClick, ui::EventCallback::Method(this, &AniPopUIController::SelectTarget));
    setTitle(EventConst::AnimationSet);
    // The bounds go in before OnEnter shows the first value.
    view->m_input->Init(kMinFrames, kMaxFrames);
}

void AniPopUIController::OnEnter() {
    // Entered again when a picker closes: only the opening hands the canvas over.
    if (data.Holds<EffectManager>()) {
        canvas_ = data;
        em = data.Get<EffectManager>();
    }
    // Entering with other data skips this block, which keeps the choices already made in the
    // widgets instead of reloading them from the canvas.
    if (em && canvas_.has_value() && data.Holds<EffectManager>()) {
        model = em->model();
        if (view) {
            view->m_aniimg->setApath(model.image);
            view->m_audio->setApath(model.audio);
            // A record with no frames shows 1 and one with 140 shows 100; confirming then resizes
            // the copy to the number shown.
            view->m_input->SetValue(static_cast<float>(
                std::clamp(static_cast<int>(model.frames.size()), kMinFrames, kMaxFrames)));
            view->m_tarimg->SetText(FigureText(em->tarpath));
            view->m_posdrop->SelectId(model.pos);
        }
        ind = em->tarindex;
    }
    BaseController::OnEnter();
}

void AniPopUIController::SelectImg() {
    if (!view) return;
    // The callback holds the button weakly, so a result arriving after the page is gone is
    // dropped. An empty result leaves the current sheet as it is.
    std::weak_ptr<ui::Object> target = view->m_aniimg->weak_from_this();
    SelectImgUIController::Open(
        Config::AnimationLibFolder(), view->m_aniimg->apath().value_or(""),
        [target](std::optional<std::string> picked) {
            auto button = std::dynamic_pointer_cast<EventEditor::UI_textBGLBtn>(target.lock());
            if (!picked || !button) return;
            button->setApath(*picked);
        },
        this);
}

void AniPopUIController::SelectAudio() {
    if (view)
        SelectAudioUIController::AddUI(view->m_audio, Config::AudioEffLibFolder());
}

void AniPopUIController::SelectTarget() {
    if (!view) return;
    std::string current = view->m_tarimg->Text();
    if (current == EventConst::NullStr) current.clear();
    AddChild(CreateK<SelectCharUIController>(
        SelectCharUIController::Info(Config::CharacterLibFolder(), current, ind, 0),
        [self = engine::Ref<AniPopUIController>(this)](const ScreenData& result) {
            AniPopUIController* page = self.Get();
            const auto* info = result.Holds<SelectCharUIController::Info>()
                                   ? result.Get<SelectCharUIController::Info>()
                                   : nullptr;
            if (!page || !info || !page->view) return;
            page->view->m_tarimg->SetText(FigureText(info->selectpath));
            // The cell belongs to the sheet just shown, so path and index are taken from the same
            // result. A result without an Info changes neither.
            page->ind = info->index;
        }));
}

void AniPopUIController::ClickConfirm() {
    if (!view || !em) return;
    // Checked before the copy is touched: without a sheet the page stays open and the model is
    // unchanged.
    const auto image = view->m_aniimg->apath();
    if (!image || image->empty()) {
        PopupManager::ShowMessage(EventConst::PleaseSelectImage);
        return;
    }
    model.image = image;
    model.audio = view->m_audio->apath();
    // A negative id means no entry is selected, and the record then keeps its former position
    // type.
    if (view->m_posdrop->SelectedId() >= 0)
        model.pos = view->m_posdrop->SelectedId();
    const int frames =
        std::clamp(static_cast<int>(std::trunc(view->m_input->value)), kMinFrames, kMaxFrames);
    // The fraction is cut before clamping, so 12.9 gives 12 and 0.5 gives 1. Going from 8 frames
    // to 12 appends four default frames; going from 12 to 8 drops the last four.
    model.frames.resize(static_cast<std::size_t>(frames));
    std::string figure = view->m_tarimg->Text();
    if (figure == EventConst::NullStr) figure.clear();
    // The figure is canvas state and not part of the record, so it is set here for both ways out
    // below.
    em->SetTarget(figure, ind);

    StateManager* navigator = StateManager::Instance();
    UStateStack* stack = navigator ? navigator->stack() : nullptr;
    // The page directly under this one, if there is one: with three on the stack, this is At(1).
    UState* below = stack && stack->Count() >= 2 ? stack->At(stack->Count() - 2) : nullptr;
    if (below && below->Object()->Name() == AniUIController::kFrameEditor) {
        // The result has to be in place before the page closes.
        data = model;
        RemoveFromParent(true);
        return;
    }
    // The frame editor receives this same canvas, so the record must be in it before the editor
    // opens.
    em->SetDate(model);
    // The frame editor takes this page's place (the page goes); without one
    // the settings still reach the canvas.
    if (!AniUIController::OpenFrameEditor(canvas_, true)) RemoveFromParent(true);
}

void AniPopUIController::OnDispose() {
    BaseController::OnDispose();
    view.reset();
    canvas_.reset();
    // Borrowed from the canvas that canvas_ kept alive, so it is cleared along with it.
    em = nullptr;
}
