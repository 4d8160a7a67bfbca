#pragma once
// The one list of the command dialogs this build has, registered with the
// palette's table when the editor starts (and again, harmlessly, on the
// palette's first use, for hosts that skip start-up). A command kind whose dialog is not listed
// here is refused with a message when it would open, never a crash.
class CommandDialogs {
  public:
    // Registers every dialog below with EventOpUIController (idempotent).
    static void RegisterAll();
};
