/*
 * Supplies the sound-specific parts of the folder picker and two ways to open it, with a callback
 * or bound to a button. Previews play through the shared MusicManager and are skipped when there
 * is none.
 */
#include "editor/pickers/SelectAudioUIController.h"

#include "data/Config.h"
#include "data/EventConst.h"
#include "services/audio/MusicManager.h"
#include "services/bridges/GetGallery.h"

SelectAudioUIController* SelectAudioUIController::Open(const std::string& folder,
                                                       const std::string& current, Picked picked,
                                                       UState* parent) {
    auto* picker = CreateK<SelectAudioUIController>(
        SelectFile::Info{folder, current}, [picked = std::move(picked)](const ScreenData& result) {
            if (!picked) return;
            // A cancel leaves no string in the result and becomes nullopt, while picking the none
            // row gives an empty string.
            const auto* name = result.Holds<std::string>() ? result.Get<std::string>() : nullptr;
            picked(name ? std::optional<std::string>(*name) : std::nullopt);
        });
    return Attach(picker, parent);
}

SelectAudioUIController* SelectAudioUIController::AddUI(ui::Object* button,
                                                        const std::string& folder) {
    // The button may be destroyed while the picker is open, so it is held weakly and a late answer
    // is dropped. A title of NullStr normally matches no file, and LoadData then selects the none
    // row.
    std::weak_ptr<ui::Object> target;
    if (button) target = button->weak_from_this();
    return Open(folder, button ? button->Text() : std::string(),
                [target](std::optional<std::string> picked) {
                    auto b = target.lock();
                    if (!picked || !b) return;
                    if (picked->empty()) {
                        b->SetText(EventConst::NullStr);
                        b->data.reset();
                    } else {
                        b->SetText(*picked);
                        b->data = *picked;
                    }
                });
}

FolderPicker::Kind SelectAudioUIController::Describe() const {
    Kind kind;
    kind.title = EventConst::SelectAudio;
    kind.extensions.assign(Config::audioExt.begin(), Config::audioExt.end());
    kind.noRowToast = EventConst::PleaseChoiceAudio;
    return kind;
}

void SelectAudioUIController::OpenSystemPicker() {
    GetGallery::Audio(true);
}

void SelectAudioUIController::StartPreview(const std::string& file) {
    // Folder() already ends with "/", so the file name follows directly.
    if (MusicManager* music = MusicManager::Inst()) music->LoadPlayBg("file:///" + Folder() + file);
}

void SelectAudioUIController::EndPreview() {
    if (MusicManager* music = MusicManager::Inst()) music->StopBackGround();
}

void SelectAudioUIController::OnExit() {
    // The base class stops the hold timer first, so no new preview can start after the sound is
    // stopped.
    FolderPicker::OnExit();
    EndPreview();
}
