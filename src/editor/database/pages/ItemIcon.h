#pragma once
// What the goods, weapon and armor pages share beside their own fields: the
// item's icon in the page's loader with the icon picker behind it, and the
// sound buttons with the sound picker over the project's sound effects.
// Main thread only.
#include <functional>

#include "frame/UState.h"
#include "ui/Loader.h"
#include "ui/Object.h"

namespace ItemIcon {

// Icon `icon` of the project's item icon sheet (none for a negative one).
void Show(ui::Loader* loader, int icon);
// Opens the icon picker over `page` on `icon`; a chosen icon is handed to
// `chosen` (which stores it) and shown in the loader at once. A cancel
// changes nothing.
void Pick(UState* page, int icon, ui::Loader* loader, std::function<void(int)> chosen);

}  // namespace ItemIcon

namespace ItemSound {

// The sound picker bound to a link button: the chosen file (or none) goes
// onto the button, and into the record when the form is written back.
void Pick(ui::Object* button);

}  // namespace ItemSound
