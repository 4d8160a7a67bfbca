#include "editor/events/dialogs/CommandDialogs.h"

#include "editor/events/dialogs/AudioUIController.h"
#include "editor/events/dialogs/ImageUIController.h"
#include "editor/events/dialogs/SysEveUIController.h"
#include "editor/events/palette/EventOpUIController.h"

void CommandDialogs::RegisterAll() {
    // Each dialog joins with one line:
    //   EventOpUIController::RegisterDialog<DialogUIController>("DialogModel");
    // Registering again only sets the same entries, so this may run after the
    // palette's table was cleared.
    EventOpUIController::RegisterDialog<SysEveUIController>("SysEveModel");
    EventOpUIController::RegisterDialog<AudioUIController>("AudioModel");
    EventOpUIController::RegisterDialog<ImageUIController>("PhotoModel");
}
