/*
 * Adapts the shared folder picker to pictures: Describe supplies the title, extensions and paint
 * button, and the preview pair animates the held row's picture. Both preview methods work on the
 * same loader, whose scale tells whether a picture is showing.
 */
#include "editor/pickers/SelectImgUIController.h"

#include "data/Config.h"
#include "data/EventConst.h"
#include "engine/Tweens.h"
#include "frame/UiTween.h"
#include "services/bridges/GetGallery.h"
#include "ui/Loader.h"

SelectImgUIController* SelectImgUIController::Open(const std::string& folder,
                                                   const std::string& current, Picked picked,
                                                   UState* parent) {
    auto* picker = CreateK<SelectImgUIController>(
        SelectFile::Info{folder, current}, [picked = std::move(picked)](const ScreenData& result) {
            if (!picked) return;
            const auto* name = result.Holds<std::string>() ? result.Get<std::string>() : nullptr;
            // An empty string is still a result, the none row; nullopt means no name came back.
            picked(name ? std::optional<std::string>(*name) : std::nullopt);
        });
    return Attach(picker, parent);
}

FolderPicker::Kind SelectImgUIController::Describe() const {
    Kind kind;
    kind.title = EventConst::SelectImage;
    kind.extensions.assign(Config::imageExt.begin(), Config::imageExt.end());
    kind.noRowToast = EventConst::PleaseSelectImage;
    kind.paint = true;
    return kind;
}

void SelectImgUIController::OpenSystemPicker() {
    GetGallery::Gallery(true);
}

void SelectImgUIController::StartPreview(const std::string& file) {
    ui::Loader* loader = View() ? View()->m_imgLoader : nullptr;
    if (!loader) return;
    // The parts are joined as they are, so Folder() has to end with a separator.
    loader->SetUrl("file:///" + Folder() + file);
    // Starts from nothing, so the picture grows even if an earlier one was at full size.
    loader->SetScale(0, 0);
    frametween::Scale(loader, 1, 1, kGrowTime);
}

void SelectImgUIController::EndPreview() {
    ui::Loader* loader = View() ? View()->m_imgLoader : nullptr;
    // At scale 0 there is nothing to shrink, so no tween is started.
    if (!loader || (loader->ScaleX() == 0 && loader->ScaleY() == 0)) return;
    frametween::Scale(loader, 0, 0, kGrowTime);
}
