#include "editor/events/dialogs/CommandDialogs.h"

#include "editor/events/dialogs/JumpUIController.h"
#include "editor/events/dialogs/MoveUIController.h"
#include "editor/events/dialogs/PictureUIController.h"
#include "editor/events/palette/EventOpUIController.h"

void CommandDialogs::RegisterAll() {
    // Each dialog joins with one line:
    //   EventOpUIController::RegisterDialog<DialogUIController>("DialogModel");
    // The dialogs that show the map being edited.
    EventOpUIController::RegisterDialog<MoveUIController>("MoveModel");
    EventOpUIController::RegisterDialog<JumpUIController>("JumpModel");
    EventOpUIController::RegisterDialog<PictureUIController>("PictureModel");
}
