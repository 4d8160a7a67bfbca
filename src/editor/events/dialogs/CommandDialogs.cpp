#include "editor/events/dialogs/CommandDialogs.h"

#include "editor/events/dialogs/AttrUIController.h"
#include "editor/events/dialogs/AudioUIController.h"
#include "editor/events/dialogs/DecideUIController.h"
#include "editor/events/dialogs/DialogUIController.h"
#include "editor/events/dialogs/ImageUIController.h"
#include "editor/events/dialogs/JumpUIController.h"
#include "editor/events/dialogs/MoveUIController.h"
#include "editor/events/dialogs/OptionUIController.h"
#include "editor/events/dialogs/PictureUIController.h"
#include "editor/events/dialogs/ShopPopUIController.h"
#include "editor/events/dialogs/ShopUIController.h"
#include "editor/events/dialogs/SleepUIController.h"
#include "editor/events/dialogs/SysEveUIController.h"
#include "editor/events/dialogs/VariableUIController.h"
#include "editor/events/palette/EventOpUIController.h"

void CommandDialogs::RegisterAll() {
    // A dialog registered before the palette's first use (a test's stand-in)
    // keeps its entry.
    const auto before = EventOpUIController::types;
    // Each dialog joins with one line, under the command class it edits:
    //   EventOpUIController::RegisterDialog<DialogUIController>();
    // Registering again only sets the same entries, so this may run after the
    // palette's table was cleared.
    EventOpUIController::RegisterDialog<VariableUIController>();
    EventOpUIController::RegisterDialog<DecideUIController>();
    EventOpUIController::RegisterDialog<AttrUIController>();
    EventOpUIController::RegisterDialog<SysEveUIController>();
    EventOpUIController::RegisterDialog<AudioUIController>();
    EventOpUIController::RegisterDialog<ImageUIController>();
    // The dialogs that show the map being edited.
    EventOpUIController::RegisterDialog<MoveUIController>();
    EventOpUIController::RegisterDialog<JumpUIController>();
    EventOpUIController::RegisterDialog<PictureUIController>();
    // The text, choice, shop and more-command dialogs.
    EventOpUIController::RegisterDialog<DialogUIController>();
    EventOpUIController::RegisterDialog<OptionUIController>();
    EventOpUIController::RegisterDialog<ShopUIController>();
    EventOpUIController::RegisterDialog<SleepUIController>();
    BaseController::RegisterType<ShopPopUIController>();

    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i]) EventOpUIController::types[i] = before[i];
}
