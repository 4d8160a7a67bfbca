/*
 * Runs the animation page around one shared EffectManager, the canvas, which draws the preview and
 * holds the record under edit. ShowRecord loads a table record into it and StoreRecord copies the
 * edited one back. The frame editor and the settings page receive the same canvas, so their
 * changes come back through StoreRecord.
 */
#include "editor/database/pages/AniUIController.h"

#include "editor/database/AniEditUIController.h"
#include "editor/database/pages/AniPopUIController.h"
#include "engine/Log.h"
#include "frame/StateManager.h"
#include "ui/Event.h"
#include "ui/Image.h"

// Pushing leaves the calling page underneath, as EditClick wants; replacing puts the editor in the
// caller's place, which the settings page uses on confirmation.
bool AniUIController::OpenFrameEditor(const ScreenData& canvas, bool replace) {
    BaseController* editor = BaseController::CreateK<AniEditUIController>(canvas);
    StateManager* navigator = StateManager::Instance();
    if (replace)
        navigator->Replace(editor, true);
    else
        navigator->Push(editor);
    return true;
}

void AniUIController::InitForm(EventEditor::UI_AnimaPanel& panel) {
    wiring.Listen(panel.m_playBtn, ui::Events::kClick,
                  ui::EventCallback::Method(this, &AniUIController::PreviewClick));
    wiring.Listen(panel.m_editBtn, ui::Events::kClick,
                  ui::EventCallback::Method(this, &AniUIController::EditClick));
    effectmag = std::make_shared<EffectManager>();
    if (effectmag->rt())
        panel.m_perview->m_gra->SetHostedTexture(ui::TextureRegion::Whole(
            ui::Texture::FromEngine(effectmag->rt()->ColorTexture(), true)));
}

// Playback of the previous record ends before the new one is loaded, and the view restarts at
// frame 0.
void AniUIController::ShowRecord(EventEditor::UI_AnimaPanel&, AnimationModel& record) {
    if (!effectmag) return;
    if (effectmag->Playing()) effectmag->PlayEnd();
    record.CheckDate();
    effectmag->SetDate(record);
    effectmag->SetFrameIndex(0);
}

void AniUIController::StoreRecord(EventEditor::UI_AnimaPanel&, AnimationModel& record) {
    if (!effectmag) return;
    if (effectmag->Playing()) effectmag->PlayEnd();
    // The canvas record is the edited one: the frame editor and the settings
    // page changed it there. The name and id are the list editor's (a rename
    // reaches the list, not the canvas).
    std::optional<std::string> name = std::move(record.name);
    const int id = record.id;
    // Overwrites the name and id too, which is why both were set aside. After a rename from "A" to
    // "B" the canvas may still hold "A", yet the table keeps "B".
    record = effectmag->model();
    record.name = std::move(name);
    record.id = id;
}

// Starts the preview that OnExit stops, so it does not run on while another page covers this one.
void AniUIController::OnEnter() {
    if (effectmag) {
        effectmag->SetFrameIndex(0);
        effectmag->StartPreview();
    }
    DatabasePage::OnEnter();
}

void AniUIController::OnExit() {
    if (effectmag) effectmag->StopPreview();
    DatabasePage::OnExit();
}

void AniUIController::PreviewClick() {
    if (effectmag) effectmag->PreviewEffect();
}

void AniUIController::EditClick() {
    if (!effectmag) return;
    if (effectmag->Playing()) effectmag->PlayEnd();
    const auto& image = effectmag->model().image;
    // An animation without a sheet goes to the settings page first, which requires one and then
    // opens the frame editor itself.
    if (!image || image->empty()) {
        StateManager::Instance()->Push(
            BaseController::CreateK<AniPopUIController>(ScreenData(effectmag)));
        return;
    }
    OpenFrameEditor(ScreenData(effectmag));
}

void AniUIController::OnDispose() {
    if (view)
        view->m_perview->m_gra->SetHostedTexture({});
    // The frame writes the canvas record back and saves the table first.
    DatabasePage::OnDispose();
    // Must follow the base call: StoreRecord returns early without a canvas, so releasing it
    // sooner would lose the edits.
    if (effectmag) effectmag->Dispose();
    effectmag.reset();
}
