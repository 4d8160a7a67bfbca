#include "editor/database/pages/ItemIcon.h"

#include <memory>

#include "data/Config.h"
#include "editor/pickers/SelectAudioUIController.h"
#include "editor/pickers/SelectIconUIController.h"
#include "engine/Graphics.h"
#include "services/images/SpriteExtend.h"

namespace ItemIcon {

void Show(ui::Loader* loader, int icon) {
    // Without a graphics context (a headless run) there is nothing to draw the
    // sheet with: asking for it would only warn once for every record shown.
    if (loader && engine::Graphics::Available()) IconSelect::SetIcon(*loader, icon);
}

void Pick(UState* page, int icon, ui::Loader* loader, std::function<void(int)> chosen) {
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
}

}  // namespace ItemIcon

namespace ItemSound {

void Pick(ui::Object* button) {
    SelectAudioUIController::AddUI(button, Config::AudioEffLibFolder());
}

}  // namespace ItemSound
