#include "editor/events/dialogs/CommandDialogs.h"

#include "editor/events/palette/EventOpUIController.h"

void CommandDialogs::RegisterAll() {
    // Each dialog joins with one line:
    //   EventOpUIController::RegisterDialog<DialogUIController>("DialogModel");
    // No command dialog is part of this build yet.
}
