#include "editor/database/pages/ItemIcon.h"

#include <memory>

#include "data/Config.h"
#if __has_include("editor/pickers/SelectIconUIController.h")
#define ITEM_PICKERS 1
#include "editor/pickers/SelectAudioUIController.h"
#include "editor/pickers/SelectIconUIController.h"
#endif
#include "services/images/SpriteExtend.h"

namespace ItemIcon {

void Show(ui::Loader* loader, int icon) {
    if (loader) IconSelect::SetIcon(*loader, icon);
}

void Pick(UState* page, int icon, ui::Loader* loader, std::function<void(int)> chosen) {
#ifdef ITEM_PICKERS
    std::weak_ptr<ui::Object> target;
    if (loader) target = loader->weak_from_this();
    SelectIconUIController::Open(
        icon,
        [target, chosen = std::move(chosen)](std::optional<int> picked) {
            if (!picked) return;
            if (chosen) chosen(*picked);
            if (auto shown = std::dynamic_pointer_cast<ui::Loader>(target.lock()))
                Show(shown.get(), *picked);
        },
        page);
#endif
}

}  // namespace ItemIcon

namespace ItemSound {

void Pick(ui::Object* button) {
#ifdef ITEM_PICKERS
    SelectAudioUIController::AddUI(button, Config::AudioEffLibFolder());
#endif
}

}  // namespace ItemSound
