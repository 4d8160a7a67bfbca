#include "editor/events/dialogs/CommandDialogs.h"

#include "editor/events/dialogs/AudioUIController.h"
#include "editor/events/dialogs/ImageUIController.h"
#include "editor/events/dialogs/SysEveUIController.h"
#include "editor/events/palette/EventOpUIController.h"

void CommandDialogs::RegisterAll() {
    // Each dialog joins with one line:
    //   EventOpUIController::RegisterDialog<DialogUIController>("DialogModel");
    EventOpUIController::RegisterDialog<SysEveUIController>("SysEveModel");
    EventOpUIController::RegisterDialog<AudioUIController>("AudioModel");
    EventOpUIController::RegisterDialog<ImageUIController>("PhotoModel");
}
